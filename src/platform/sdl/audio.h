// The SDL audio devices of the real backend: the wave output and the
// simple sound, each on an SDL audio device of its own.
#pragma once
#include <cstdint>

#include "platform/sound.h"
#include "platform/wave_out.h"

namespace platform::sdl {

// Starts SDL's audio subsystem once (with or without a window). When no
// device of the chosen driver opens, falls back to the dummy driver, which
// plays in real time to nowhere. False when not even that works.
bool AudioReady();

WaveOut* AudioWaveOut();
// Steady-clock nanoseconds at which the callback began copying the block
// most recently started (for the latency benchmark).
int64_t LastBlockStartNs();
SoundLoop* AudioSoundLoop();

}  // namespace platform::sdl
