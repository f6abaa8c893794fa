// The SDL audio devices of the real backend: the wave output and the
// simple sound, each on an SDL audio device of its own.
#pragma once
#include <cstdint>

#include "platform/sound.h"
#include "platform/wave_out.h"

namespace platform::sdl {

// Standard error sent to nowhere for a scope: the libraries under SDL
// (ALSA, Wayland) write their own complaints there while SDL looks for a
// device or a display; the user gets the program's one line instead.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// False once the wave output has fallen back to the dummy driver: no
// sound device works, what plays goes nowhere.
bool AudioHeard();

// Starts SDL's audio subsystem once (with or without a window). When no
// device of the chosen driver opens, falls back to the dummy driver, which
// plays in real time to nowhere. False when not even that works.
bool AudioReady();

WaveOut* AudioWaveOut();
// Opens the wave output's device for clip sound and leaves it waiting for
// the first sound; false when no device opens.
bool ProbeWaveOut();
// Plays out what the device holds and closes it (the program's end).
void ShutdownWaveOut();
// Steady-clock nanoseconds at which the callback began copying the block
// most recently started (for the latency benchmark).
int64_t LastBlockStartNs();
// The same for the first block played since the start or since
// ForgetFirstBlock, and the time of the last reset (a key's cut), for the
// tests on a real sound server.
int64_t FirstBlockStartNs();
void ForgetFirstBlock();
int64_t LastResetNs();
SoundLoop* AudioSoundLoop();

}  // namespace platform::sdl
