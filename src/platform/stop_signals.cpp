// SIGINT and SIGTERM end the program as a key ends a sound: at once, with
// the sound cut, the children ended and reaped and the terminal put back.
// The handler only notes the signal and writes to a pipe; a thread of its
// own turns that into a message, so that the main thread's next look at
// the queue ends the program (core.cpp). A second signal, or a main thread
// that does not look within a second, ends it the default way.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend.h"

namespace platform {
namespace {

volatile sig_atomic_t caught = 0;
int wake_fds[2] = {-1, -1};
std::atomic<bool> ending{false};

void OnStopSignal(int sig) {
  if (caught != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  int saved = errno;
  caught = sig;
  char b = 1;
  ssize_t ignored = write(wake_fds[1], &b, 1);
  (void)ignored;
  errno = saved;
}

void Watch() {
  char b = 0;
  while (read(wake_fds[0], &b, 1) < 0 && errno == EINTR) {
  }
  PostMessage({MsgType::Wake, 0, 0, 0});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (ending.load()) return;
  int sig = caught;
  signal(sig, SIG_DFL);
  kill(getpid(), sig);
}

}  // namespace

void CatchStopSignals() {
  static bool installed = false;
  if (installed) return;
  if (pipe2(wake_fds, O_CLOEXEC) != 0) return;
  installed = true;
  std::thread(Watch).detach();
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

int StopSignal() { return caught; }

void EndingOnSignal() { ending.store(true); }

}  // namespace platform
