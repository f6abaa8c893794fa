// A speech session on the private sound server's device, or headless on the
// virtual clock into wav_out, as the tests and benchmarks of real sound
// start one. Links the session (gn_router), which the rest of the test
// support does not need.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/gnwav.h"
#include "platform/platform.h"
#include "router/gnwin.h"

namespace testsupport {

// In a child process of its own (the backend is chosen once a process);
// ends it with exit code 3 when the platform cannot start. The first quiet
// block gets the new stream flowing: a null sink does not drain a new
// stream in real time for its first second or so (a sound card does).
inline void StartPulseSession(bool headless, const std::string& wav_out) {
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  platform::Options o;
  o.want_window = false;
  o.headless = headless;
  o.wav_out = wav_out;
  std::string error;
  if (!platform::Init(o, &error)) _exit(3);
  gnwin::StartSession(0, "");
  std::vector<uint8_t> quiet(5000, 128);
  gnwav::WavePlayBlock(quiet.data(), static_cast<uint32_t>(quiet.size()), 11025, 8, 1);
  while (gnwav::WaveBusy()) platform::WaitMessage();
}

}  // namespace testsupport
