// The message queue, the clock and the choice of backend.
//
// One main thread serves one queue. Backend threads (audio callback, speech
// engines) only post to it. Every wait of the system ends up in WaitMessage.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class MsgType : uint16_t {
  None,
  KeyDown,     // wparam = virtual-key code
  SysKeyDown,  // Alt held without Ctrl, or F10
  KeyUp,
  SysKeyUp,
  Char,      // wparam = code page 1252 byte
  SysChar,   // a character typed with Alt held
  WaveDone,  // wparam = block id given to the wave device
  Wake,      // wparam = 1123 or 2980: only wakes a wait
  Close,     // the user closes the window
  Quit,      // the window is gone: the program ends
  FocusGained,
  FocusLost,
  Paint,
  MouseDown,  // wparam = button (3 = right), lparam = x | y << 16
  MouseUp,
  MouseMove,
  Engine,  // a speech engine's notice: wparam = EngineNotice, lparam = channel (speech_engines.h)
  BrailleKey,  // a key of the Braille display: wparam = BrailleKeyKind, lparam its argument (braille.h)
};

// Modifier state at the time of the message (Windows reads it with GetKeyState).
enum Mods : uint32_t {
  ModNone = 0,
  ModCtrl = 1,
  ModAlt = 2,
  ModShift = 4,
  ModCapsLock = 8,
};

struct Message {
  MsgType type = MsgType::None;
  uint32_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t mods = 0;
};

// Where the console is shown.
enum class Display {
  Auto,      // the window when a display answers, else the terminal
  Window,    // the window only
  Terminal,  // the terminal the program runs in
};

struct Options {
  bool headless = false;
  Display display = Display::Auto;
  std::string script_path;  // headless: the script to run
  std::string trace_path;   // any backend: where the trace goes
  std::string wav_out;      // headless: everything played, as one WAV file
  bool want_window = true;  // false for tools that only speak
  bool capture_log = false;  // headless: keep every device call and block for in-process tests
};

// Starts the chosen backend, from a clean start each time it is called: an
// empty queue and, headless, the virtual clock at 0. Returns false (with a
// Portuguese message in *error) when the real backend cannot start, e.g.
// without a display.
bool Init(const Options& opts, std::string* error);
bool Headless();
// The console draws in the terminal the program runs in.
bool InTerminal();
// Says a failure met before the backend could start, with espeak-ng on
// the sound device, and writes it to the trace ("say"). Returns at once:
// the voice goes on in a child process of its own.
void SpeakFailure(const std::string& utf8);
// The program shows a console (window, terminal, or the headless screen);
// false for tools that only speak.
bool ConsoleShown();

// Thread-safe; wakes the main thread's wait.
void PostMessage(const Message& m);
// Removes the next message; false when none is waiting. Lets the backend
// turn its pending events into messages first.
bool PeekMessage(Message& out);
// Blocks until a message is waiting (headless: advances virtual time to the
// next scheduled event, or ends the run when nothing is left to happen).
void WaitMessage();

// Called whenever the main thread is about to wait (WaitMessage with
// nothing queued, Sleep): what the user sees beside the screen (the Braille
// display) is brought up to date then, once a burst of work is over.
void SetIdleHook(std::function<void()> hook);

// Modifier state as of the last key or character message taken from the
// queue (what GetKeyState answers on Windows).
uint32_t KeyMods();

// Milliseconds since start (virtual in headless runs).
uint64_t TickMs();
// Lets ms pass. Headless: scheduled events inside the span happen in order.
void Sleep(uint32_t ms);

struct LocalTime {
  int year, month, day, weekday;  // weekday 0 = Sunday
  int hour, minute, second, millisecond;
};
LocalTime Now();

// Ends the process: the final screen rows and "exit CODE" go to the trace.
[[noreturn]] void Exit(int code);
// Called at Exit before the trace is closed (the console writes its rows).
void SetExitHook(std::function<void()> hook);
// Tests that run a whole program in their own process: called at Exit once
// the trace is closed, in place of ending the process. It must not return
// (it throws); if it does, the process ends all the same.
void SetExitHandler(std::function<void(int)> handler);

// The data root of the installation: where the built-in default
// directories point. GARNEL_DATA_ROOT in the environment overrides it;
// else share/garnel beside the program's bin/ folder (found from
// /proc/self/exe), whether the program is installed or in its build tree.
std::string DataRoot();
// The file in which the voice builder notes, in a data root it filled, the
// folder of hand-written data it read (a build tree's; not installed).
std::string DataSourcesNote(const std::string& root);
// That folder for DataRoot(), when the note names one that exists; else
// empty (an installed copy, whose data is not made again where it is).
std::string DataRootSources();

}  // namespace platform

namespace platform {
// The script's dump command (and a trace at any time) shows the screen.
void SetDumpHook(std::function<void()> hook);
void RunDumpHook();
}  // namespace platform
