// The simple sound on a second SDL audio device: a WAV image in a loop and
// the default beep, mixed. The device is 8-bit mono at 11025 Hz, the format
// of the system's own tones; other images are converted when they start.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/audio.h"
#include "platform/wavhdr.h"

namespace platform::sdl {
namespace {

constexpr int kRate = 11025;

// One image's samples as 8-bit mono at kRate (nearest sample).
std::vector<uint8_t> Convert(const uint8_t* image, size_t size) {
  std::vector<uint8_t> out;
  if (size < static_cast<size_t>(kWaveHeaderSize)) return out;
  uint32_t rate = ReadLe32(image + 24);
  uint16_t bits = ReadLe16(image + 34);
  uint16_t channels = ReadLe16(image + 22);
  uint32_t frame = (bits / 8u) * channels;
  if (rate == 0 || frame == 0 || (bits != 8 && bits != 16)) return out;
  size_t bytes = std::min<size_t>(ReadLe32(image + 40), size - kWaveHeaderSize);
  size_t frames = bytes / frame;
  const uint8_t* p = image + kWaveHeaderSize;
  size_t n = static_cast<size_t>(static_cast<uint64_t>(frames) * kRate / rate);
  out.resize(n);
  for (size_t j = 0; j < n; ++j) {
    const uint8_t* s = p + (static_cast<uint64_t>(j) * rate / kRate) * frame;
    out[j] = bits == 8 ? s[0] : static_cast<uint8_t>(s[1] ^ 0x80);
  }
  return out;
}

class SdlSound final : public SoundLoop {
 public:
  void PlayLoop(const uint8_t* image, size_t size) override {
    std::vector<uint8_t> samples = Convert(image, size);
    if (!Ready()) return;
    SDL_LockAudioDevice(dev_);
    loop_.swap(samples);
    loop_pos_ = 0;
    SDL_UnlockAudioDevice(dev_);
  }

  void StopLoop() override {
    if (!dev_) return;
    SDL_LockAudioDevice(dev_);
    loop_.clear();
    SDL_UnlockAudioDevice(dev_);
  }

  void Beep() override {
    if (!Ready()) return;
    SDL_LockAudioDevice(dev_);
    beep_left_ = kRate / 5;
    beep_pos_ = 0;
    SDL_UnlockAudioDevice(dev_);
  }

 private:
  bool Ready() {
    if (dev_) return true;
    if (!AudioReady()) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_U8;
    want.channels = 1;
    want.samples = 256;
    want.callback = &SdlSound::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev_) SDL_PauseAudioDevice(dev_, 0);
    return dev_ != 0;
  }

  static void Callback(void* self, Uint8* out, int len) { static_cast<SdlSound*>(self)->Fill(out, len); }

  void Fill(Uint8* out, int len) {
    for (int i = 0; i < len; ++i) {
      int v = 0;
      if (!loop_.empty()) {
        v += loop_[loop_pos_] - 128;
        loop_pos_ = (loop_pos_ + 1) % loop_.size();
      }
      if (beep_left_ > 0) {
        // 800 Hz, fading out over its 200 ms.
        double t = static_cast<double>(beep_pos_++) / kRate;
        double level = 40.0 * beep_left_ / (kRate / 5);
        v += static_cast<int>(std::lround(level * std::sin(2 * std::numbers::pi * 800 * t)));
        --beep_left_;
      }
      out[i] = static_cast<Uint8>(std::clamp(v + 128, 0, 255));
    }
  }

  SDL_AudioDeviceID dev_ = 0;
  std::vector<uint8_t> loop_;
  size_t loop_pos_ = 0;
  int beep_left_ = 0;
  int beep_pos_ = 0;
};

}  // namespace

SoundLoop* AudioSoundLoop() {
  static SdlSound s;
  return &s;
}

}  // namespace platform::sdl
