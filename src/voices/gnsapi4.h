// The espeak-ng voices, in the place the system gives its SAPI 4 voices:
// espeak-ng hands its samples back and the wave player plays them, so that
// a key cuts them, the playback's stop_on_key holds and the capture device records them as
// every other sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace gnsapi4 {

struct Sapi4State {
  bool open = false;
  int32_t pending = 0;           // texts started and not finished
  bool audio_active = false;     // samples taken and not yet all played
  uint64_t generation = 0;       // notices of other generations are late ones
  std::vector<int16_t> samples;  // taken, not yet queued
  size_t next = 0;               // first sample not yet queued
  uint32_t rate = 22050;
  bool serving = false;  // the message handler is already at work
};

Sapi4State& Sapi4();

// voice 1 is the first Portuguese voice (0 means 1); speed in words per
// minute, pitch 0-99; 0 leaves either at espeak-ng's default.
bool Sapi4Open(int32_t voice, int32_t speed, int32_t pitch);
void Sapi4Speak(const std::string& text);
bool Sapi4Busy(int32_t flag);
void Sapi4Stop();
void Sapi4Close();

// A notice of espeak-ng, and after every message: queue samples, see a key.
void Sapi4Notice(uint32_t notice, uint64_t generation);
void Sapi4Serve();

// The Portuguese voices in the order the voice number counts them.
bool Sapi4Voices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason);

// The longest text handed over at once; longer ones go in pieces cut at a blank.
constexpr size_t kMaxText = 64000;
std::vector<std::string> SplitText(const std::string& text);

}  // namespace gnsapi4
