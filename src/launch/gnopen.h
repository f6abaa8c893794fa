// Opening what a word of text names: a web address in the configured
// browser, a program file by running it, any other file with the program
// configured for its type or else with the desktop's own choice.
#pragma once
#include <functional>
#include <string>

namespace gnopen {

// Nothing is said when it fails; the trace notes it.
void OpenTarget(const std::string& text);

// What a text opens, decided before anything runs.
struct Target {
  bool document = false;  // true: handed to the desktop, no program of ours
  std::string program;    // the program (or the document / address itself)
  std::string argument;   // empty: no argument
};

// program_for gives the program of a file type ("TXT", "HTM" for web
// addresses; empty when none); cwd is the current directory, without a
// trailing separator.
Target ResolveTarget(const std::string& text, const std::string& cwd,
                     const std::function<std::string(const std::string&)>& program_for);

}  // namespace gnopen
