// Starting a child process without a shell (an argument vector, so no
// character of an argument can change what runs) and reading what it
// writes within a time limit.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using ProcessClock = std::chrono::steady_clock;

// A started child: its id and the parent's ends of the streams it was
// given (-1 for a stream it was not given).
struct ChildProcess {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
};

// What a child's standard stream is joined to.
enum class ChildStream {
  kInherit,  // the parent's own
  kNull,     // /dev/null
  kPipe,     // a pipe to the parent (for the input: a socket pair, so that a
             // write to a child that ended fails instead of raising SIGPIPE)
};

struct SpawnOptions {
  ChildStream in = ChildStream::kNull, out = ChildStream::kPipe, err = ChildStream::kNull;
};

// Starts argv[0] (a name with a slash used as it is, a bare one looked up
// on PATH) with argv[1..] as its arguments. The parent's ends are close-on-
// exec. false, with the system's reason in *error, when it cannot start.
bool SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& opts, ChildProcess* child,
                  std::string* error);
// Forks a child that runs body (which must not return: it ends with _exit)
// with the write end of a pipe whose read end becomes child->out.
bool ForkProcess(const std::function<void(int out_fd)>& body, ChildProcess* child, std::string* error);

// Reads fd to its end, or until deadline; false when the deadline came
// first (what was read is kept).
bool ReadUntilEnd(int fd, std::string* out, ProcessClock::time_point deadline);
// Waits for the child to end and returns its wait status.
int WaitChild(pid_t pid);
// Waits until deadline; when the child is still running then it is killed
// and reaped, and the result is false. *status is the wait status.
bool WaitChildUntil(pid_t pid, ProcessClock::time_point deadline, int* status);
// Ends the child at once and reaps it.
void KillChild(pid_t pid);
// The exit code of a wait status; 128 + the signal for a killed child.
int ExitCode(int status);

struct ProgramOutput {
  bool started = false;
  bool in_time = false;  // it ended (and its output did) within the limit
  int status = 0;        // its wait status
  std::string out;       // its standard output, up to the limit
};
// Runs a program with no input and its standard error discarded, and
// collects its standard output; past the limit it is killed.
ProgramOutput RunForOutput(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace platform
