#include <unistd.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/braille.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/trace.h"
#include "platform/wave_out.h"

namespace platform {
namespace {

struct Core {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Message> queue;
  bool headless = false;
  bool terminal = false;
  bool console = true;
  Backend* backend = nullptr;
  std::vector<std::function<void()>> exit_hooks;
  uint32_t key_mods = 0;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  bool exiting = false;
  int signal = 0;  // the program ends on this signal
  std::function<void(int)> exit_handler;
  std::function<void()> idle_hook;
};

Core& TheCore() {
  static Core c;
  return c;
}

bool StandardFilesAreTerminal() { return isatty(0) && isatty(1); }

// The window when a display answers, else the terminal when standard input
// and output are one; --window and --terminal force one.
bool StartBackend(const Options& opts, std::string* error) {
  Core& c = TheCore();
  if (opts.headless) {
    c.backend = HeadlessBackend();
    return c.backend->Start(opts, error);
  }
  // A run that wants no window tries RealBackend first, whatever display was asked for. Its error
  // goes to a local string, because falling back to the terminal turns that failure into a normal
  // start.
  if (!opts.want_window || opts.display != Display::Terminal) {
    c.backend = RealBackend();
    std::string window_error;
    if (c.backend->Start(opts, &window_error)) return true;
    if (opts.display == Display::Window || !StandardFilesAreTerminal()) {
      if (error) {
        *error = window_error;
        *error += opts.display == Display::Window
                      ? " Use --terminal para mostrar a tela no terminal, ou --headless para rodar sem tela."
                      : " A entrada e a saída também não são um terminal onde desenhar a tela: rode o programa "
                        "num terminal, ou use --headless.";
      }
      c.backend = nullptr;
      return false;
    }
  }
  c.backend = TerminalBackend();
  // Set before Start and taken back on failure, so InTerminal is true only while the terminal
  // backend is starting or in use.
  c.terminal = true;
  if (c.backend->Start(opts, error)) return true;
  c.backend = nullptr;
  c.terminal = false;
  return false;
}

}  // namespace

bool Init(const Options& opts, std::string* error) {
  Core& c = TheCore();
  {
    // A clean start: nothing queued, no modifier held, the clock at 0. The
    // exit hooks stay: the modules set them once a process.
    std::lock_guard<std::mutex> lock(c.mu);
    c.queue.clear();
    c.key_mods = 0;
  }
  ForgetSettingWarnings();
  c.start = std::chrono::steady_clock::now();
  c.exiting = false;
  c.headless = opts.headless;
  c.console = opts.want_window;
  if (!opts.trace_path.empty() && !TraceOpen(opts.trace_path)) {
    if (error) *error = "Não foi possível criar o arquivo de rastro " + opts.trace_path;
    return false;
  }
  if (!StartBackend(opts, error)) return false;
  // After the backend: these two replace the terminal's own handlers.
  CatchStopSignals();
  // Which console the user got: tests of the choice read it.
  if (!opts.headless && opts.want_window) TraceLine(c.terminal ? "console terminal" : "console window");
  return InstallAudioDevices(opts, error);
}

bool Headless() { return TheCore().headless; }
bool InTerminal() { return TheCore().terminal; }
bool ConsoleShown() { return TheCore().console; }

namespace {

// Ctrl+Alt+F-keys switch virtual terminals on many desktops and never
// arrive: Ctrl+Shift with the same F-key stands in for the ones the program
// uses (F9 the screen review, F11 and F12 the Braille mode).
Message DesktopChord(Message m) {
  bool key = m.type == MsgType::KeyDown || m.type == MsgType::KeyUp;
  bool fkey = m.wparam == VK_F9 || m.wparam == VK_F11 || m.wparam == VK_F12;
  // The mask ignores other modifier bits: Ctrl+Shift+F9 becomes Ctrl+Alt+F9, while
  // Ctrl+Alt+Shift+F9 stays as it is. Key-up is changed like key-down, so both halves of a press
  // match.
  if (key && fkey && (m.mods & (ModCtrl | ModAlt | ModShift)) == (ModCtrl | ModShift))
    m.mods = (m.mods & ~static_cast<uint32_t>(ModShift)) | ModAlt;
  return m;
}

}  // namespace

namespace {

// A stop signal ends the program at the main thread's next look at the
// queue: the sound cut where it is, the exit hooks run (the synthesizer's
// children are ended and reaped), and the process killed by the signal
// itself, so that its parent sees why (the shell shows 130 or 143).
void CheckStopSignal() {
  Core& c = TheCore();
  int sig = StopSignal();
  if (sig == 0 || c.exiting) return;
  EndingOnSignal();
  c.signal = sig;
  WaveDevice().Silence();
  WaveDevice().Reset();
  Exit(128 + sig);
}

}  // namespace

void PostMessage(const Message& given) {
  Core& c = TheCore();
  Message m = DesktopChord(given);
  {
    std::lock_guard<std::mutex> lock(c.mu);
    c.queue.push_back(m);
  }
  c.cv.notify_all();
  // cv reaches a thread in WaitForPost, and Wake reaches a backend blocked on something else. Both
  // come after the lock is released: mu is not recursive, so a backend calling QueueEmpty from
  // Wake would otherwise deadlock.
  if (c.backend) c.backend->Wake();
}

bool PeekMessage(Message& out) {
  Core& c = TheCore();
  CheckStopSignal();
  if (c.backend) c.backend->Poll();
  std::lock_guard<std::mutex> lock(c.mu);
  if (c.queue.empty()) return false;
  out = c.queue.front();
  c.queue.pop_front();
  if ((out.type >= MsgType::KeyDown && out.type <= MsgType::SysChar) || out.type == MsgType::BrailleKey)
    c.key_mods = out.mods;
  return true;
}

uint32_t KeyMods() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> lock(c.mu);
  return c.key_mods;
}

bool QueueEmpty() {
  Core& c = TheCore();
  std::lock_guard<std::mutex> lock(c.mu);
  return c.queue.empty();
}

// Returning does not prove that a message came: the timeout may have run out. The predicates keep
// a spurious wake-up from ending the wait early.
void WaitForPost(int timeout_ms) {
  Core& c = TheCore();
  std::unique_lock<std::mutex> lock(c.mu);
  if (!c.queue.empty()) return;
  if (timeout_ms < 0)
    c.cv.wait(lock, [&] { return !c.queue.empty(); });
  else
    c.cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !c.queue.empty(); });
}

void SetIdleHook(std::function<void()> hook) { TheCore().idle_hook = std::move(hook); }

void WaitMessage() {
  Core& c = TheCore();
  CheckStopSignal();
  if (c.backend) c.backend->Poll();
  if (!QueueEmpty()) return;
  if (c.idle_hook) c.idle_hook();
  if (c.backend) c.backend->Wait();
  CheckStopSignal();
}

uint64_t TickMs() {
  Core& c = TheCore();
  if (c.headless) return headless::Now();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - c.start).count());
}

void Sleep(uint32_t ms) {
  Core& c = TheCore();
  if (c.idle_hook) c.idle_hook();
  if (c.headless) {
    headless::AdvanceTo(headless::Now() + ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LocalTime Now() {
  Core& c = TheCore();
  std::tm tm{};
  int ms = 0;
  if (c.headless) {
    // Start time plus virtual time, in milliseconds: a sum of 61500 gives 61 whole seconds for the
    // calendar fields and 500 for ms.
    int64_t wall_ms = headless::WallClockMsAtStart() + static_cast<int64_t>(headless::Now());
    time_t t = static_cast<time_t>(wall_ms / 1000);
    gmtime_r(&t, &tm);  // the script's clock is already local time
    ms = static_cast<int>(wall_ms % 1000);
  } else {
    auto now = std::chrono::system_clock::now();
    time_t t = std::chrono::system_clock::to_time_t(now);
    localtime_r(&t, &tm);
    ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  }
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and January as 1.
  // The weekday keeps 0 for Sunday.
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}

void SetExitHook(std::function<void()> hook) { TheCore().exit_hooks.push_back(std::move(hook)); }

void SetExitHandler(std::function<void(int)> handler) { TheCore().exit_handler = std::move(handler); }

void Exit(int code) {
  Core& c = TheCore();
  if (!c.exiting) {
    c.exiting = true;
    for (auto& h : c.exit_hooks) h();
    TraceLine("exit " + std::to_string(code));
    TraceClose();
    CloseBraille();
    if (c.backend) c.backend->Stop();
  }
  if (c.exit_handler) c.exit_handler(code);
  if (c.signal != 0) {
    std::signal(c.signal, SIG_DFL);
    std::raise(c.signal);
  }
  std::_Exit(code);
}

std::string DataRoot() {
  const char* env = std::getenv("GARNEL_DATA_ROOT");
  if (env && *env) return env;
  // The data root sits at the same place from bin/ in a build tree and in
  // an installation, wherever either was put or moved.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc (a bare chroot): the usual place of an installed program.
  std::filesystem::path bin = ec ? std::filesystem::path("/usr/bin") : exe.parent_path();
  std::filesystem::path installed = (bin / GARNEL_DATA_FROM_BIN).lexically_normal();
  std::filesystem::path built = (bin / ".." / "share" / "garnel").lexically_normal();
  if (!std::filesystem::is_directory(installed, ec) && std::filesystem::is_directory(built, ec)) return built.string();
  return installed.string();
}

std::string DataSourcesNote(const std::string& root) { return root + "/som/.voicebuild-data"; }

std::string DataRootSources() {
  std::ifstream in(DataSourcesNote(DataRoot()));
  std::string dir;
  if (!std::getline(in, dir) || dir.empty()) return "";
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : "";
}

}  // namespace platform
