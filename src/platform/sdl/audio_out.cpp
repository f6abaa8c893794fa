// The wave output on an SDL audio device. The callback plays the queued
// blocks in order. A block counts as done one callback after its last byte
// was handed to SDL, when that buffer has been consumed: closing the device
// at "done" must not cut the end of the sound.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <vector>

#include "platform/cp1252.h"
#include "platform/sdl/audio.h"

namespace platform::sdl {
namespace {

std::atomic<int64_t> block_start_ns{0};

class SdlWaveOut final : public WaveOut {
 public:
  int32_t DeviceCount() override {
    if (!AudioReady()) return 0;
    return std::max(0, SDL_GetNumAudioDevices(0));
  }

  // The system names its devices in UTF-8 ("Áudio interno"); the
  // configuration's SAIDADEAUDIO is compared in code page 1252.
  std::string DeviceName(int32_t id) override { return Utf8ToCp1252(SystemName(id)); }

  int32_t Open(int32_t device_id, const WaveFormat& f) override {
    if (!AudioReady()) return kWaveNoDriver;
    if (dev_) return kWaveAllocated;
    if ((f.bits != 8 && f.bits != 16) || f.channels == 0 || f.channels > 8 || f.rate == 0) return kWaveBadFormat;
    std::string name;
    if (device_id >= 0) {
      if (device_id >= DeviceCount()) return kWaveBadDeviceId;
      name = SystemName(device_id);
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(f.rate);
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(f.channels);
    // A short buffer keeps a key's cut short.
    want.samples = f.rate <= 16537 ? 256 : 512;
    want.callback = &SdlWaveOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(device_id >= 0 ? name.c_str() : nullptr, 0, &want, &have, 0);
    if (dev == 0) return kWaveError;
    dev_ = dev;
    silence_ = have.silence;
    SDL_PauseAudioDevice(dev_, 0);
    return kWaveOk;
  }

  int32_t Prepare(WaveBlock* b) override {
    if (!dev_) return kWaveInvalidHandle;
    if (!b->data && b->length) return kWaveError;
    b->prepared = true;
    return kWaveOk;
  }

  int32_t Write(WaveBlock* b) override {
    if (!dev_) return kWaveInvalidHandle;
    if (!b->prepared) return kWaveUnprepared;
    SDL_LockAudioDevice(dev_);
    queue_.push_back(b);
    SDL_UnlockAudioDevice(dev_);
    return kWaveOk;
  }

  int32_t Unprepare(WaveBlock* b) override {
    bool queued = false;
    if (dev_) SDL_LockAudioDevice(dev_);
    queued = std::find(queue_.begin(), queue_.end(), b) != queue_.end() ||
             std::find(finished_.begin(), finished_.end(), b) != finished_.end();
    if (dev_) SDL_UnlockAudioDevice(dev_);
    if (queued) return kWaveStillPlaying;
    b->prepared = false;
    return kWaveOk;
  }

  int32_t Reset() override {
    if (!dev_) return kWaveInvalidHandle;
    SDL_LockAudioDevice(dev_);
    std::vector<WaveBlock*> dropped = TakeAll();
    SDL_UnlockAudioDevice(dev_);
    for (WaveBlock* b : dropped) Done(b);
    return kWaveOk;
  }

  int32_t Close() override {
    if (!dev_) return kWaveInvalidHandle;
    SDL_CloseAudioDevice(dev_);  // waits for a running callback
    dev_ = 0;
    for (WaveBlock* b : TakeAll()) Done(b);
    return kWaveOk;
  }

 private:
  std::string SystemName(int32_t id) {
    if (!AudioReady()) return {};
    const char* n = SDL_GetAudioDeviceName(id, 0);
    return n ? n : "";
  }

  std::vector<WaveBlock*> TakeAll() {
    std::vector<WaveBlock*> all(finished_.begin(), finished_.end());
    all.insert(all.end(), queue_.begin(), queue_.end());
    finished_.clear();
    queue_.clear();
    offset_ = 0;
    return all;
  }

  static void Done(WaveBlock* b) { PostMessage({MsgType::WaveDone, b->id, 0, 0}); }

  static void Callback(void* self, Uint8* out, int len) { static_cast<SdlWaveOut*>(self)->Fill(out, len); }

  // On SDL's audio thread, with the device locked.
  void Fill(Uint8* out, int len) {
    for (WaveBlock* b : finished_) Done(b);
    finished_.clear();
    size_t want = static_cast<size_t>(len);
    while (want > 0 && !queue_.empty()) {
      WaveBlock* b = queue_.front();
      if (offset_ == 0)
        block_start_ns.store(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count(),
            std::memory_order_relaxed);
      size_t n = std::min<size_t>(want, b->length - offset_);
      SDL_memcpy(out, b->data + offset_, n);
      out += n;
      want -= n;
      offset_ += n;
      if (offset_ >= b->length) {
        finished_.push_back(b);
        queue_.pop_front();
        offset_ = 0;
      }
    }
    if (want > 0) SDL_memset(out, silence_, want);
  }

  SDL_AudioDeviceID dev_ = 0;
  Uint8 silence_ = 0x80;
  std::deque<WaveBlock*> queue_;
  std::vector<WaveBlock*> finished_;
  size_t offset_ = 0;
};

}  // namespace

int64_t LastBlockStartNs() { return block_start_ns.load(std::memory_order_relaxed); }

WaveOut* AudioWaveOut() {
  static SdlWaveOut out;
  return &out;
}

}  // namespace platform::sdl
