// Choosing the SDL audio driver once for both audio devices.
#include <SDL.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/audio.h"

namespace platform::sdl {
namespace {

bool heard = true;

bool Start() {
  {
    QuietStderr quiet;
    // A machine without a sound card often lists a driver whose devices
    // never open; only an open that works tells.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && ProbeWaveOut()) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  heard = false;
  if (SDL_AudioInit("dummy") == 0) {
    std::fprintf(stderr, "%s: nenhum dispositivo de som funciona: o som fica mudo.\n", program_invocation_short_name);
    return true;
  }
  std::fprintf(stderr, "%s: o som não pode ser iniciado: %s\n", program_invocation_short_name, SDL_GetError());
  return false;
}

}  // namespace

QuietStderr::QuietStderr() : saved_(dup(2)) {
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) dup2(null, 2);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ >= 0) {
    dup2(saved_, 2);
    close(saved_);
  }
}

bool AudioHeard() { return AudioReady() && heard; }

bool AudioReady() {
  static const bool ready = Start();
  return ready;
}

}  // namespace platform::sdl
