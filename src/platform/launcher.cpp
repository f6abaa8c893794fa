/*
 * Starts programs and documents as child processes, or just records the requests in headless runs.
 * Launch picks the launcher on every call: an installed one first, then the recorder when
 * headless, else the spawner. The spawner returns once the child has started, and a detached
 * thread per child waits for its end and lowers the running count that WaitLaunched blocks on.
 */
#include "platform/launcher.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/cp1252.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/trace.h"

namespace platform {
namespace {

class SpawnLauncher final : public Launcher {
 public:
  bool Run(const std::string& program, const std::vector<std::string>& args, std::string* error) override {
    std::vector<std::string> argv;
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, error);
  }

  bool OpenDocument(const std::string& target, std::string* error) override {
    return Spawn({"xdg-open", target}, error);
  }

  void WaitAll() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return running_ == 0; });
  }

 private:
  bool Spawn(std::vector<std::string> argv, std::string* error) {
    // Names and arguments are code page 1252 inside; the system's are UTF-8.
    std::vector<std::string> utf8;
    for (const std::string& a : argv) utf8.push_back(SystemPath(a));
    ChildProcess child;
    SpawnOptions inherit{ChildStream::kInherit, ChildStream::kInherit, ChildStream::kInherit};
    if (!SpawnProcess(utf8, inherit, &child, error)) return false;
    pid_t pid = child.pid;
    {
      // Counted before the thread exists, so a WaitAll right after a successful Run cannot see 0
      // while this child still runs. A failed start has returned above and is not counted.
      std::lock_guard<std::mutex> lock(mu_);
      ++running_;
    }
    // The child is reaped by a thread of its own, so that it leaves no
    // zombie and a failure it reports still reaches the trace.
    std::string name = argv[0];
    std::thread([this, pid, name] {
      int code = ExitCode(WaitChild(pid));
      if (code != 0) TraceLine("open failed " + TraceString(name) + " status " + std::to_string(code));
      std::lock_guard<std::mutex> lock(mu_);
      --running_;
      cv_.notify_all();
    }).detach();
    return true;
  }

  std::mutex mu_;
  std::condition_variable cv_;
  int running_ = 0;
};

std::vector<std::vector<std::string>> launched;

class RecordingLauncher final : public Launcher {
 public:
  bool Run(const std::string& program, const std::vector<std::string>& args, std::string*) override {
    std::vector<std::string> entry{program};
    entry.insert(entry.end(), args.begin(), args.end());
    launched.push_back(entry);
    return true;
  }
  bool OpenDocument(const std::string& target, std::string*) override {
    // One element only: Run("a", {"b"}) records {"a", "b"}, OpenDocument("d") records {"d"}.
    launched.push_back({target});
    return true;
  }
};

SpawnLauncher& Spawner() {
  static SpawnLauncher l;
  return l;
}

RecordingLauncher recorder;
Launcher* installed = nullptr;

}  // namespace

Launcher& Launch() {
  if (installed) return *installed;
  if (Headless()) return recorder;
  return Spawner();
}

// The pointer is kept, not owned: l must outlive its use here. Null brings back the choice between
// recorder and spawner.
void SetLauncher(Launcher* l) { installed = l; }
Launcher& RealLauncher() { return Spawner(); }
void WaitLaunched() { Spawner().WaitAll(); }
const std::vector<std::vector<std::string>>& Launched() { return launched; }
void ClearLaunched() { launched.clear(); }

}  // namespace platform
