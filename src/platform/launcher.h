// Opening a program, a document or an address, as the shell's "open" did.
// Programs run with an argument vector and never through a shell, so no
// character of a name or an argument can change what runs.
#pragma once
#include <string>
#include <vector>

namespace platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Runs program (a path, used as it is, or a bare name looked up on PATH) with exactly
  // args after it, in the current directory. false, with the reason in
  // *error, when it cannot be started.
  virtual bool Run(const std::string& program, const std::vector<std::string>& args, std::string* error) = 0;
  // Opens a document or an address with the program the desktop
  // associates with it.
  virtual bool OpenDocument(const std::string& target, std::string* error) = 0;
};

// The current launcher: the recording one in headless runs, the real one
// otherwise, unless a test installed another.
Launcher& Launch();
void SetLauncher(Launcher* l);

// The real launcher (posix_spawnp; documents through xdg-open). A program
// that starts but ends with a failure is noted in the trace.
Launcher& RealLauncher();
// Waits until every program the real launcher started has ended (tests).
void WaitLaunched();

// What the headless launcher was asked to do, one entry each: the program
// (or document) first, then its arguments.
const std::vector<std::vector<std::string>>& Launched();
void ClearLaunched();

}  // namespace platform
