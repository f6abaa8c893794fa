// The wave output on an SDL audio device. The callback plays the queued
// blocks in order. A block is done one buffer before SDL needs its last
// bytes: its rest, which the next buffer surely takes, is copied aside and
// the block given back, so the next sound is queued in time to follow it
// in that same buffer, with no silence between them. A close lets that rest
// play (the end of the sound); a reset drops it with the queue.
//
// Closing an SDL device blocks for about 50 ms on a sound server, so a close
// only ends the stream: the device stays open for the next sound of the same
// format, and is really closed at a format change, after GARNEL_AUDIO_IDLE_MS
// (default 2000) of silence, and at the end. A real close first lets SDL
// play what it already holds.
//
// With nothing to play the callback waits instead of handing SDL a buffer of
// silence: silence sent ahead would sound before the next sound, which then
// started up to a buffer late. Waiting, the server runs dry and starts the
// next sound the moment it is written.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cp1252.h"
#include "platform/sdl/audio.h"

namespace platform::sdl {
namespace {

std::atomic<int64_t> block_start_ns{0};
std::atomic<int64_t> first_block_ns{0};
std::atomic<int64_t> reset_ns{0};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

using SteadyClock = std::chrono::steady_clock;

int IdleMs() {
  const char* v = std::getenv("GARNEL_AUDIO_IDLE_MS");
  return v && *v ? std::max(0, std::atoi(v)) : 2000;
}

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
    std::lock_guard<std::mutex> lock(mutex_);
    if (stream_open_) return kWaveAllocated;
    if ((f.bits != 8 && f.bits != 16) || f.channels == 0 || f.channels > 8 || f.rate == 0) return kWaveBadFormat;
    std::string name;
    if (device_id >= 0) {
      if (device_id >= std::max(0, SDL_GetNumAudioDevices(0))) return kWaveBadDeviceId;
      name = SystemName(device_id);
    }
    if (dev_ &&
        (name != dev_name_ || f.rate != format_.rate || f.bits != format_.bits || f.channels != format_.channels))
      CloseDevice();
    if (!dev_) {
      int32_t r = OpenDevice(name, f);
      if (r != kWaveOk) return r;
    }
    stream_open_ = true;
    return kWaveOk;
  }

  // The first open, at start-up, tells whether any device works; its device
  // then waits for the first sound instead of costing a close.
  bool Probe() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dev_ && OpenDevice("", WaveFormat{}) != kWaveOk) return false;
    if (IdleMs() == 0)
      CloseDevice();
    else
      MarkIdle();
    return true;
  }

  int32_t Prepare(WaveBlock* b) override {
    if (!stream_open_) return kWaveInvalidHandle;
    if (!b->data && b->length) return kWaveError;
    b->prepared = true;
    return kWaveOk;
  }

  int32_t Write(WaveBlock* b) override {
    if (!stream_open_) return kWaveInvalidHandle;
    if (!b->prepared) return kWaveUnprepared;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      queue_.push_back(b);
    }
    more_.notify_one();
    return kWaveOk;
  }

  int32_t Unprepare(WaveBlock* b) override {
    std::lock_guard<std::mutex> lock(mutex_);
    bool queued = false;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      queued = std::find(queue_.begin(), queue_.end(), b) != queue_.end();
    }
    if (queued) return kWaveStillPlaying;
    b->prepared = false;
    return kWaveOk;
  }

  int32_t Reset() override {
    if (!stream_open_) return kWaveInvalidHandle;
    reset_ns.store(NowNs(), std::memory_order_relaxed);
    std::vector<WaveBlock*> dropped;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      dropped = TakeAll();
      DropRest();
    }
    for (WaveBlock* b : dropped) Done(b);
    return kWaveOk;
  }

  int32_t Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stream_open_) return kWaveInvalidHandle;
    stream_open_ = false;
    std::vector<WaveBlock*> dropped;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      dropped = TakeAll();
    }
    for (WaveBlock* b : dropped) Done(b);
    if (IdleMs() == 0)
      CloseDevice();
    else
      MarkIdle();
    return kWaveOk;
  }

  void Silence() override {
    std::lock_guard<std::mutex> q(queue_mutex_);
    DropRest();
  }

  // At the end of the program: what SDL holds is played, then the device goes.
  void Shutdown() {
    std::lock_guard<std::mutex> lock(mutex_);
    stream_open_ = false;
    CloseDevice();
  }

 private:
  std::string SystemName(int32_t id) {
    if (!AudioReady()) return {};
    const char* n = SDL_GetAudioDeviceName(id, 0);
    return n ? n : "";
  }

  // With mutex_ held.
  int32_t OpenDevice(const std::string& name, const WaveFormat& f) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(f.rate);
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(f.channels);
    // A short buffer keeps a key's cut short (23 ms at 11025 Hz); a
    // shorter one let a busy machine's sound server run dry mid-word.
    want.samples = f.rate <= 16537 ? 256 : 512;
    want.callback = &SdlWaveOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (dev == 0) return kWaveError;
    dev_ = dev;
    dev_name_ = name;
    format_ = f;
    silence_ = have.silence;
    period_ms_ = 1 + static_cast<int>(have.samples * 1000 / std::max(1, have.freq));
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      rest_.assign(have.size, silence_);
      rest_len_ = 0;
      closing_ = false;
    }
    SDL_PauseAudioDevice(dev_, 0);
    if (!reaper_started_) {
      reaper_started_ = true;
      std::thread([this] { Reap(); }).detach();
    }
    return kWaveOk;
  }

  // With mutex_ held. SDL's own buffer is played out first (two periods:
  // the one being copied and the one sounding), and the rest of a block
  // already given back before it.
  void CloseDevice() {
    if (!dev_) return;
    bool rest = false;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      rest = rest_len_ > 0;
      closing_ = true;  // a waiting callback gives SDL silence and returns
    }
    more_.notify_one();
    SDL_Delay(static_cast<Uint32>((rest ? 3 : 2) * period_ms_));
    SDL_CloseAudioDevice(dev_);  // waits for a running callback
    dev_ = 0;
    std::vector<WaveBlock*> dropped;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      dropped = TakeAll();
    }
    for (WaveBlock* b : dropped) Done(b);
  }

  void MarkIdle() {
    idle_since_ = SteadyClock::now();
    wake_.notify_one();
  }

  // Closes a device left idle; on a thread of its own, so that no wait of
  // the main thread pays for it.
  void Reap() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait_for(lock, std::chrono::milliseconds(250));
      if (dev_ && !stream_open_ && SteadyClock::now() - idle_since_ >= std::chrono::milliseconds(IdleMs()))
        CloseDevice();
    }
  }

  // With queue_mutex_ held.
  void DropRest() {
    rest_len_ = 0;
    rest_starts_block_ = false;
  }

  std::vector<WaveBlock*> TakeAll() {
    std::vector<WaveBlock*> all(queue_.begin(), queue_.end());
    queue_.clear();
    offset_ = 0;
    return all;
  }

  static void Done(WaveBlock* b) { PostMessage({MsgType::WaveDone, b->id, 0, 0}); }

  static void Callback(void* self, Uint8* out, int len) { static_cast<SdlWaveOut*>(self)->Fill(out, len); }

  // On SDL's audio thread, with the device locked.
  void Fill(Uint8* out, int len) {
    std::unique_lock<std::mutex> q(queue_mutex_);
    // Bounded, since SDL's own threads may need the device meanwhile (a
    // device unplugged waits for this lock); then one buffer of silence goes
    // and the wait starts again. A sound that comes during that buffer starts
    // after it: once a second at most, so seldom.
    more_.wait_for(q, std::chrono::seconds(1), [this] { return closing_ || rest_len_ > 0 || !queue_.empty(); });
    size_t want = static_cast<size_t>(len);
    size_t n = std::min(want, rest_len_);
    if (n > 0) {
      if (rest_starts_block_) MarkBlockStart();
      SDL_memcpy(out, rest_.data(), n);
      SDL_memmove(rest_.data(), rest_.data() + n, rest_len_ - n);
      rest_len_ -= n;
      rest_starts_block_ = false;
      out += n;
      want -= n;
    }
    while (want > 0 && !queue_.empty()) {
      WaveBlock* b = queue_.front();
      if (offset_ == 0) MarkBlockStart();
      n = std::min<size_t>(want, b->length - offset_);
      SDL_memcpy(out, b->data + offset_, n);
      out += n;
      want -= n;
      offset_ += n;
      if (offset_ >= b->length) {
        queue_.pop_front();
        offset_ = 0;
        Done(b);
      }
    }
    if (want > 0) SDL_memset(out, silence_, want);
    // Blocks that end within the next buffer are done now.
    while (!queue_.empty()) {
      WaveBlock* b = queue_.front();
      size_t left = b->length - offset_;
      if (rest_len_ + left > rest_.size()) break;
      if (offset_ == 0 && rest_len_ == 0) rest_starts_block_ = true;
      SDL_memcpy(rest_.data() + rest_len_, b->data + offset_, left);
      rest_len_ += left;
      queue_.pop_front();
      offset_ = 0;
      Done(b);
    }
  }

  static void MarkBlockStart() {
    int64_t now = NowNs();
    block_start_ns.store(now, std::memory_order_relaxed);
    int64_t none = 0;
    first_block_ns.compare_exchange_strong(none, now, std::memory_order_relaxed);
  }

  std::mutex mutex_;  // the device's opening and closing, against the idle closer
  std::condition_variable wake_;
  bool reaper_started_ = false;
  SDL_AudioDeviceID dev_ = 0;
  std::string dev_name_;
  WaveFormat format_;
  bool stream_open_ = false;  // opened by the player and not closed since
  SteadyClock::time_point idle_since_;
  int period_ms_ = 12;
  Uint8 silence_ = 0x80;
  // The queue and the rest below, between the player and the callback.
  std::mutex queue_mutex_;
  std::condition_variable more_;  // something to play, or the device closing
  bool closing_ = false;
  std::deque<WaveBlock*> queue_;
  size_t offset_ = 0;
  // The rest of blocks already done, played first by the next buffer; as
  // long as one buffer, allocated at the device's open.
  std::vector<Uint8> rest_;
  size_t rest_len_ = 0;
  bool rest_starts_block_ = false;
};

// Never destroyed: its idle closer may still be waiting when the program ends.
SdlWaveOut& Out() {
  static SdlWaveOut* out = new SdlWaveOut;
  return *out;
}

}  // namespace

int64_t LastBlockStartNs() { return block_start_ns.load(std::memory_order_relaxed); }
int64_t FirstBlockStartNs() { return first_block_ns.load(std::memory_order_relaxed); }
void ForgetFirstBlock() { first_block_ns.store(0, std::memory_order_relaxed); }
int64_t LastResetNs() { return reset_ns.load(std::memory_order_relaxed); }

WaveOut* AudioWaveOut() { return &Out(); }
bool ProbeWaveOut() { return Out().Probe(); }
void ShutdownWaveOut() { Out().Shutdown(); }

}  // namespace platform::sdl
