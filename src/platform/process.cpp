/*
 * Starts children with posix_spawnp or fork, reads a descriptor against a steady-clock deadline,
 * and reaps children with waitpid. SpawnProcess makes the streams, has the child's ends put on
 * descriptors 0 to 2 and keeps the parent's ends in ChildProcess. RunForOutput chains the steps:
 * spawn, read to the end, close, then wait or kill. Whoever starts a child otherwise must close
 * its descriptors and reap it.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

void CloseAll(std::initializer_list<int> fds) {
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

// The two ends of a stream: [0] the parent's, [1] the child's.
bool MakeStream(ChildStream kind, bool input, int ends[2]) {
  // An end left at -1 stands for a stream that is not piped, and CloseAll passes over it.
  ends[0] = ends[1] = -1;
  if (kind != ChildStream::kPipe) return true;
  if (input) {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
    ends[0] = sv[0];
    ends[1] = sv[1];
    return true;
  }
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return false;
  ends[0] = p[0];
  ends[1] = p[1];
  return true;
}

// kInherit matches neither case, so the child keeps the parent's descriptor. The copy made by dup2
// does not carry close-on-exec and so outlives the exec, while the original ends close there.
void Join(posix_spawn_file_actions_t* fa, ChildStream kind, int child_end, int fd) {
  if (kind == ChildStream::kPipe) posix_spawn_file_actions_adddup2(fa, child_end, fd);
  if (kind == ChildStream::kNull)
    posix_spawn_file_actions_addopen(fa, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
}

}  // namespace

bool SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& opts, ChildProcess* child,
                  std::string* error) {
  *child = ChildProcess{};
  if (argv.empty()) {
    if (error) *error = std::strerror(EINVAL);
    return false;
  }
  int in[2], out[2], err[2];
  bool made = MakeStream(opts.in, true, in);
  made = made && MakeStream(opts.out, false, out);
  made = made && MakeStream(opts.err, false, err);
  if (!made) {
    int e = errno;
    CloseAll({in[0], in[1], out[0], out[1], err[0], err[1]});
    if (error) *error = std::strerror(e);
    return false;
  }
  // cargv points into these copies, so args must stay alive and unchanged until the spawn returns.
  std::vector<std::string> args = argv;
  std::vector<char*> cargv;
  for (std::string& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  Join(&fa, opts.in, in[1], 0);
  Join(&fa, opts.out, out[1], 1);
  Join(&fa, opts.err, err[1], 2);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, cargv[0], &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // If the parent kept the write end of the child's output, reading would never reach the end,
  // even after the child is gone.
  CloseAll({in[1], out[1], err[1]});
  if (rc != 0) {
    CloseAll({in[0], out[0], err[0]});
    if (error) *error = std::strerror(rc);
    return false;
  }
  *child = ChildProcess{pid, in[0], out[0], err[0]};
  return true;
}

bool ForkProcess(const std::function<void(int out_fd)>& body, ChildProcess* child, std::string* error) {
  *child = ChildProcess{};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  child->pid = pid;
  child->out = fds[0];
  return true;
}

bool ReadUntilEnd(int fd, std::string* out, ProcessClock::time_point deadline) {
  char buf[4096];
  for (;;) {
    // Worked out anew on each turn, so a child that writes in small pieces cannot stretch the
    // deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProcessClock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    // A failed poll or read also gives true: the result tells only that the deadline did not come
    // first.
    if (r < 0) return true;
    if (r == 0) return false;
    ssize_t k = ::read(fd, buf, sizeof buf);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return true;
    out->append(buf, static_cast<size_t>(k));
  }
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool WaitChildUntil(pid_t pid, ProcessClock::time_point deadline, int* status) {
  *status = 0;
  for (;;) {
    pid_t w = ::waitpid(pid, status, WNOHANG);
    if (w == pid) return true;
    // Not ours (or reaped already): nothing left to wait for.
    if (w < 0 && errno != EINTR) return true;
    // Checked after waitpid, so a child that has already ended counts as in time even when the
    // deadline is past.
    if (ProcessClock::now() > deadline) {
      ::kill(pid, SIGKILL);
      *status = WaitChild(pid);
      return false;
    }
    ::usleep(500);
  }
}

void KillChild(pid_t pid) {
  // kill with 0 or -1 would signal a whole group of processes, and -1 is the pid of a ChildProcess
  // never started.
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  WaitChild(pid);
}

// Exit code 3 gives 3; a child ended by SIGKILL (9) gives 137.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

ProgramOutput RunForOutput(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  ProgramOutput r;
  ChildProcess c;
  if (!SpawnProcess(argv, {}, &c, nullptr)) return r;
  r.started = true;
  // One deadline covers both reading and waiting: with a limit of 1000 ms, output that ends after
  // 700 leaves about 300 for the exit.
  auto deadline = ProcessClock::now() + limit;
  bool ended = ReadUntilEnd(c.out, &r.out, deadline);
  ::close(c.out);
  if (ended) {
    r.in_time = WaitChildUntil(c.pid, deadline, &r.status);
  } else {
    ::kill(c.pid, SIGKILL);
    r.status = WaitChild(c.pid);
  }
  return r;
}

}  // namespace platform
