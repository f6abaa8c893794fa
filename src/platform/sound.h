// The simple sound calls: a looping WAV image and the default beep.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

class SoundLoop {
 public:
  virtual ~SoundLoop() = default;
  // image: a whole WAV image (44-byte header and samples), played in a loop.
  virtual void PlayLoop(const uint8_t* image, size_t size) = 0;
  virtual void StopLoop() = 0;
  virtual void Beep() = 0;
};

SoundLoop& Sound();
void SetSound(SoundLoop* s);

}  // namespace platform
