// The real backend: SDL events are the message source once the window is
// wanted; without a window (the speech tool) only other threads post, and
// the wait is on the queue itself.
#include "platform/backend.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/sdl_parts.h"
#include "platform/surface.h"

namespace platform {
namespace {

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
}

// Without a display SDL falls back to drivers that draw nowhere
// (offscreen): that is no window for the user, unless asked for by name.
bool ShowsOnAScreen() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  const char* d = SDL_GetCurrentVideoDriver();
  std::string driver = d ? d : "";
  if (driver == "x11" || driver == "wayland") return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return false;
}

class RealSource final : public Backend {
 public:
  bool Start(const Options& opts, std::string* error) override {
    main_thread_ = std::this_thread::get_id();
    // SIGINT and SIGTERM are the core's (stop_signals.cpp), with a window or
    // without: SDL would turn them into a quit event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!opts.want_window) return true;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_PING, "1");
    // The window's own framebuffer: a renderer would make SDL create the
    // window a second time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    bool started = false;
    if (HasDisplay()) {
      sdl::QuietStderr quiet;
      started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && ShowsOnAScreen();
    }
    if (!started) {
      // A display that is named but does not answer is no display either.
      const char* d = std::getenv("DISPLAY");
      if (error)
        *error = d && *d ? std::string("Nenhuma tela gráfica respondeu (DISPLAY=") + d + ")."
                         : std::string("Nenhuma tela gráfica foi encontrada (DISPLAY vazio).");
      return false;
    }
    wake_type_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    // The X server's own events: keys SDL does not know (XF86Switch_VT_n).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SetWindow(sdl::SdlWindow());
    SetClip(sdl::SdlClipboard());
    SetMessageBoxer(sdl::SdlMessageBox());
    video_ = true;
    return true;
  }

  void Poll() override {
    if (!video_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == wake_type_) continue;
      // The event after a key down tells AltGr from Alt by its text.
      SDL_Event next;
      bool has_next = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
      sdl::TranslateEvent(e, has_next ? &next : nullptr);
    }
  }

  void Wait() override {
    if (video_)
      SDL_WaitEvent(nullptr);
    else
      WaitForPost(-1);
  }

  void Wake() override {
    if (!video_ || std::this_thread::get_id() == main_thread_) return;
    SDL_Event e{};
    e.type = wake_type_;
    SDL_PushEvent(&e);
  }

  // The end of the program: the last sound is heard to its end, unless a
  // stop signal ends it, which cuts it.
  void Stop() override {
    if (SDL_WasInit(SDL_INIT_AUDIO) && StopSignal() == 0) sdl::ShutdownWaveOut();
  }

 private:
  std::atomic<bool> video_{false};
  uint32_t wake_type_ = 0;
  std::thread::id main_thread_;
};

}  // namespace

Backend* RealBackend() {
  static RealSource b;
  return &b;
}

}  // namespace platform
