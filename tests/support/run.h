// Runs the real programs headless on the virtual clock and reads their
// traces; parses the scripted case files.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct Run {
  int exit_code = -1;
  std::vector<std::string> trace;  // one event a line
  std::string stdout_text, stderr_text;
};

struct RunOptions {
  std::string program = "tavrim18";          // in the build's bin/
  std::vector<std::string> args;             // after --headless/--script/--trace; {trace}, {script} replaced
  std::string script;                        // script text (tavrim18 only)
  std::map<std::string, std::string> files;  // relative path -> content, in the run's folder
  std::string ini;                           // GARNEL.INI of the system directory; empty: the default
  bool no_ini = false;                       // no GARNEL.INI in the system directory at all
  std::string data_root;                     // empty: the build's data root
  std::map<std::string, std::string> env;    // more environment, or in place of the defaults; {bin} is the
                                             // build's bin/, {dir} the run's folder
  std::string input;                         // standard input (empty: /dev/null)
  bool headless = true;
  bool add_trace = true;
  bool fixed_clock = true;  // WithFixedClock on the script; false: the machine's time
  double timeout_s = 120;
};

// A headless run starts at the machine's time; a test's runs start at this
// one, so their traces stay the same: the script gets a clock line first
// unless it sets its clock before its first wait.
inline constexpr char kFixedClock[] = "2024-01-01 12:00:00";
std::string WithFixedClock(const std::string& script);

// A fresh folder under the test's temporary directory.
std::string TempDir(const std::string& tag);
Run RunProgram(const RunOptions& opts);

// The same in two steps, for a test that acts on the running program.
struct Started {
  int pid = 0;  // 0: it did not start (spawn_error says why)
  std::string dir, trace, out, err, spawn_error;
};
Started StartProgram(const RunOptions& opts);
// Waits for it (killing it after timeout_s) and reads what it left.
Run FinishProgram(const Started& started, double timeout_s);

// Keeps the lines whose first word is one of kinds (all when empty).
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& kinds);

// A case file: "@only KIND..." and "@ini" / "@file NAME" blocks, the
// script, a line "---", then the expected trace lines.
struct Case {
  std::string name;
  std::vector<std::string> only;
  std::string script;
  std::string ini;
  bool no_ini = false;  // "@noini": the system directory holds no GARNEL.INI
  std::map<std::string, std::string> files;
  std::vector<std::string> expected;
  std::string program = "tavrim18";
  std::vector<std::string> args;           // {trace} and {script} stand for the run's files
  std::map<std::string, std::string> env;  // "@env NAME=VALUE"
};
// An expected line ending in " *" matches any line that begins with the rest.
bool LinesMatch(const std::vector<std::string>& got, const std::vector<std::string>& expected);
bool ParseCase(const std::string& path, Case* c, std::string* error);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
std::string Bin(const std::string& program);

}  // namespace testsupport
