// The terminal backend: raw mode on the terminal the program runs in, keys
// read from it and decoded with terminfo, the screen drawn by the terminal
// surface. The terminal is put back as it was on every way out: a normal
// end, a signal, a crash.
#include "platform/backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/keys.h"
#include "platform/terminal/terminal.h"

namespace platform {
namespace {

using terminal::TermKey;

constexpr int kIn = 0, kOut = 1;
// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceWaitMs = 50;

// What the signal handlers need, fixed before any of them can run.
struct Restore {
  struct termios saved {};
  char text[512] = {};
  size_t size = 0;
  std::atomic<bool> active{false};
  // Standard error while the screen is drawn: held in a file of its own
  // (what is written there would break the picture) and shown after.
  int saved_err = -1, held_err = -1;
};
Restore restore;
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0, resumed = 0;

// Only calls that are safe in a signal handler.
void PutBack() {
  if (!restore.active.exchange(false)) return;
  ssize_t ignored = ::write(kOut, restore.text, restore.size);
  (void)ignored;
  tcsetattr(kIn, TCSAFLUSH, &restore.saved);
  if (restore.saved_err < 0) return;
  dup2(restore.saved_err, 2);
  char buf[4096];
  ssize_t n;
  lseek(restore.held_err, 0, SEEK_SET);
  while ((n = ::read(restore.held_err, buf, sizeof buf)) > 0) ignored = ::write(2, buf, static_cast<size_t>(n));
}

void HoldStandardError() {
  if (!isatty(2)) return;
  int held = memfd_create("garnel-stderr", MFD_CLOEXEC);
  int saved = held >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
  if (held < 0 || saved < 0 || dup2(held, 2) < 0) {
    if (held >= 0) close(held);
    if (saved >= 0) close(saved);
    return;
  }
  restore.saved_err = saved;
  restore.held_err = held;
}

void WakeMain() {
  if (wake_pipe[1] < 0) return;
  char b = 1;
  ssize_t ignored = ::write(wake_pipe[1], &b, 1);
  (void)ignored;
}

void OnFatal(int sig) {
  PutBack();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void OnResize(int) {
  resized = 1;
  WakeMain();
}

void OnResume(int) {
  resumed = 1;
  WakeMain();
}

void CatchStop();

// A stop from outside (kill -TSTP): the terminal is given back as it was
// before the program stops, so the shell finds it usable; SIGCONT takes it
// again (OnResume). A program no shell can continue (an orphaned process
// group) is not stopped by the system: it takes the terminal back at once.
void OnStop(int) {
  int saved_errno = errno;
  if (restore.active) {
    ssize_t ignored = ::write(kOut, restore.text, restore.size);
    (void)ignored;
    tcsetattr(kIn, TCSADRAIN, &restore.saved);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, nullptr);
  raise(SIGTSTP);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);  // stopped here until SIGCONT
  CatchStop();
  resumed = 1;
  WakeMain();
  errno = saved_errno;
}

void CatchStop() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
}

bool RawMode() {
  struct termios raw = restore.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(kIn, TCSAFLUSH, &raw) == 0;
}

void TerminalSize(int* cols, int* rows) {
  struct winsize ws {};
  *cols = 80;
  *rows = 24;
  if (ioctl(kOut, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col;
    *rows = ws.ws_row;
  } else {
    if (int c = terminal::NumCap("cols"); c > 0) *cols = c;
    if (int r = terminal::NumCap("lines"); r > 0) *rows = r;
  }
}

void Post(const TermKey& k) { PostKeyDown(k.vk, k.ch, k.mods); }

class TerminalSource final : public Backend {
 public:
  bool Start(const Options&, std::string* error) override {
    main_thread_ = std::this_thread::get_id();
    const char* term = std::getenv("TERM");
    std::string name = term && *term ? term : "";
    if (!isatty(kIn) || !isatty(kOut) || name.empty() || name == "dumb") {
      if (error) *error = "A entrada e a saída deste programa não são um terminal que ele saiba desenhar.";
      return false;
    }
    // The keys of the terminal at hand first, then the other usual forms
    // (xterm, VT220, the Linux console), so that either reaches the program.
    decoder_.LoadTerminals({name, "xterm", "vt220", "linux"}, kOut);
    if (!terminal::LoadTerminfo(name, kOut) || terminal::Cap("cup").empty()) {
      if (error) *error = "O terminal " + name + " não é conhecido ou não sabe mover o cursor (TERM).";
      return false;
    }
    if (tcgetattr(kIn, &restore.saved) != 0 || pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      if (error) *error = "Não foi possível preparar o terminal.";
      return false;
    }
    decoder_.SetUtf8(terminal::Utf8Locale());
    std::string leave = terminal::Cap("sgr0") + terminal::Cap("cnorm") + terminal::Cap("rmkx") + terminal::Cap("rmcup");
    // Without a screen of its own (the Linux console) the picture is wiped.
    if (terminal::Cap("smcup").empty()) leave += terminal::Cap("clear");
    if (leave.size() >= sizeof restore.text) leave.resize(sizeof restore.text - 1);
    std::memcpy(restore.text, leave.data(), leave.size());
    restore.size = leave.size();

    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      struct sigaction sa {};
      sa.sa_handler = OnFatal;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESETHAND;
      sigaction(sig, &sa, nullptr);
    }
    struct sigaction sa {};
    sa.sa_handler = OnResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = OnResume;
    sigaction(SIGCONT, &sa, nullptr);
    CatchStop();
    std::atexit(PutBack);

    if (!RawMode()) {
      if (error) *error = "Não foi possível pôr o terminal em modo de teclas.";
      return false;
    }
    std::string enter = terminal::Cap("smcup") + terminal::Cap("smkx") + terminal::Cap("civis");
    ssize_t ignored = ::write(kOut, enter.data(), enter.size());
    (void)ignored;
    HoldStandardError();
    restore.active = true;
    int cols, rows;
    TerminalSize(&cols, &rows);
    terminal::SetSurfaceOutput(kOut, cols, rows);
    SetWindow(terminal::TerminalSurface());
    // The terminal has the keyboard: the caret shows while a key is awaited.
    PostMessage({MsgType::FocusGained, 0, 0, 0});
    return true;
  }

  void Poll() override {
    if (resumed) {
      resumed = 0;
      // A program continued in the background stops again here (SIGTTOU)
      // until it is brought to the foreground.
      RawMode();
      std::string enter = terminal::Cap("smcup") + terminal::Cap("smkx");
      ssize_t ignored = ::write(kOut, enter.data(), enter.size());
      (void)ignored;
      Repaint();
    }
    if (resized) {
      resized = 0;
      int cols, rows;
      TerminalSize(&cols, &rows);
      terminal::SetSurfaceOutput(kOut, cols, rows);
      Repaint();
    }
    std::vector<TermKey> keys;
    bool was_pending = decoder_.Pending();
    for (;;) {
      struct pollfd p {
        kIn, POLLIN, 0
      };
      if (poll(&p, 1, 0) <= 0) break;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // The terminal is gone: as if the user closed the window.
        if (!closed_) PostMessage({MsgType::Close, 0, 0, 0});
        closed_ = true;
        break;
      }
      char buf[256];
      ssize_t n = ::read(kIn, buf, sizeof buf);
      if (n <= 0) {
        if (n == 0 && !closed_) PostMessage({MsgType::Close, 0, 0, 0});
        closed_ = n == 0 || closed_;
        break;
      }
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), &keys);
    }
    // The wait for the rest of a sequence counts from its first byte.
    if (!was_pending && decoder_.Pending()) pending_since_ = TickMs();
    if (decoder_.Pending() && TickMs() - pending_since_ >= kSequenceWaitMs) decoder_.Flush(&keys);
    for (const TermKey& k : keys) Post(k);
  }

  void Wait() override {
    struct pollfd p[2] = {{kIn, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    int timeout = decoder_.Pending() ? kSequenceWaitMs : -1;
    if (closed_) p[0].fd = -1;
    if (poll(p, 2, timeout) == 0 && decoder_.Pending()) {
      std::vector<TermKey> keys;
      decoder_.Flush(&keys);
      for (const TermKey& k : keys) Post(k);
    }
    char drain[64];
    while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }

  void Wake() override {
    if (std::this_thread::get_id() != main_thread_) WakeMain();
  }

  void Stop() override { PutBack(); }

 private:
  void Repaint() {
    terminal::InvalidateTerminal();
    PostMessage({MsgType::Paint, 0, static_cast<intptr_t>(PackPoint(80, 25)), 0});
  }

  terminal::KeyDecoder decoder_;
  std::thread::id main_thread_;
  uint64_t pending_since_ = 0;
  bool closed_ = false;
};

}  // namespace

Backend* TerminalBackend() {
  static TerminalSource b;
  return &b;
}

}  // namespace platform
