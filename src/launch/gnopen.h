// Opening what a word of text names: a web address in the configured
// browser, a program file by running it, any other file with the program
// configured for its type or else with the desktop's own choice.
#pragma once
#include <functional>
#include <string>

namespace gnopen {

// A program or document that cannot be started is said ("Não foi possível
// abrir" and the text) and noted in the trace.
void OpenTarget(const std::string& text);

// The name a word of typed text gives, without the signs that usually wrap
// it ("(*-.<=>[_{ before, the same and the closing brackets of the opening
// ones taken after). A word naming a relative path stays relative: signs
// before a / or \ or a drive, other than opening quotes and brackets, are
// part of the name (-/x.exe, ._/etc/x.txt). Empty when nothing is left.
std::string WordToOpen(const std::string& word);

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
