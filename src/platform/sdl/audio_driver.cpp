// Choosing the SDL audio driver once for both audio devices.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/audio.h"

namespace platform::sdl {
namespace {

void Silent(void*, Uint8* out, int len) { SDL_memset(out, 0x80, static_cast<size_t>(len)); }

// A machine without a sound card often lists a driver whose devices never
// open; only an open that works tells.
bool DeviceOpens() {
  SDL_AudioSpec want{};
  want.freq = 11025;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = 256;
  want.callback = Silent;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) return false;
  SDL_CloseAudioDevice(dev);
  return true;
}

bool Start() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && DeviceOpens()) return true;
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_AudioInit("dummy") == 0) {
    std::fprintf(stderr, "Nenhum dispositivo de som funciona: o som fica mudo.\n");
    return true;
  }
  std::fprintf(stderr, "O som não pode ser iniciado: %s\n", SDL_GetError());
  return false;
}

}  // namespace

bool AudioReady() {
  static const bool ready = Start();
  return ready;
}

}  // namespace platform::sdl
