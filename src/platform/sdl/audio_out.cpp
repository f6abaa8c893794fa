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
// play what it already holds; only the end of the program waits for the
// close itself. At a format change the old device is closed by the closer
// thread while the new one already plays, so the next sound never waits
// for it.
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
#include <utility>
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
    std::unique_lock<std::mutex> lock(mutex_);
    if (stream_open_) return kWaveAllocated;
    if ((f.bits != 8 && f.bits != 16) || f.channels == 0 || f.channels > 8 || f.rate == 0) return kWaveBadFormat;
    std::string name;
    if (device_id >= 0) {
      if (device_id >= std::max(0, SDL_GetNumAudioDevices(0))) return kWaveBadDeviceId;
      name = SystemName(device_id);
    }
    if (dev_ &&
        (name != dev_name_ || f.rate != format_.rate || f.bits != format_.bits || f.channels != format_.channels))
      RetireDevice();
    if (!dev_) {
      int32_t r = OpenDevice(lock, name, f);
      if (r != kWaveOk) return r;
    }
    stream_open_ = true;
    return kWaveOk;
  }

  // The first open, at start-up, tells whether any device works; its device
  // then waits for the first sound instead of costing a close.
  bool Probe() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!dev_ && OpenDevice(lock, "", WaveFormat{}) != kWaveOk) return false;
    if (IdleMs() == 0)
      CloseNow(lock);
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
    more_.notify_all();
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
    std::unique_lock<std::mutex> lock(mutex_);
    if (!stream_open_) return kWaveInvalidHandle;
    stream_open_ = false;
    std::vector<WaveBlock*> dropped;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      dropped = TakeAll();
    }
    for (WaveBlock* b : dropped) Done(b);
    if (IdleMs() == 0)
      CloseNow(lock);
    else
      MarkIdle();
    return kWaveOk;
  }

  void Silence() override {
    std::lock_guard<std::mutex> q(queue_mutex_);
    DropRest();
  }

  // At the end of the program: what SDL holds is played, then every device
  // goes, the ones the closer is still closing included.
  void Shutdown() {
    std::unique_lock<std::mutex> lock(mutex_);
    stream_open_ = false;
    CloseNow(lock);
  }

 private:
  // One SDL device, as its callback sees it. A retired device plays
  // silence until the closer has closed it.
  struct Device {
    SdlWaveOut* out = nullptr;
    SDL_AudioDeviceID id = 0;
    Uint8 silence = 0x80;
    bool retired = false;  // under queue_mutex_
  };

  std::string SystemName(int32_t id) {
    if (!AudioReady()) return {};
    const char* n = SDL_GetAudioDeviceName(id, 0);
    return n ? n : "";
  }

  // With mutex_ held (by lock). Drivers of one device only (dummy, disk)
  // open no second one while the old is still closing: then the old goes
  // first, and this open waits for it.
  int32_t OpenDevice(std::unique_lock<std::mutex>& lock, const std::string& name, const WaveFormat& f) {
    int32_t r = TryOpenDevice(name, f);
    if (r == kWaveOk || (retired_.empty() && closing_now_ == 0)) return r;
    CloseRetired(lock);
    return TryOpenDevice(name, f);
  }

  int32_t TryOpenDevice(const std::string& name, const WaveFormat& f) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(f.rate);
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(f.channels);
    // A short buffer keeps a key's cut short (23 ms at 11025 Hz); a
    // shorter one let a busy machine's sound server run dry mid-word.
    want.samples = f.rate <= 16537 ? 256 : 512;
    want.callback = &SdlWaveOut::Callback;
    auto* device = new Device{this, 0, 0x80, false};
    want.userdata = device;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (dev == 0) {
      delete device;
      return kWaveError;
    }
    device->id = dev;
    device->silence = have.silence;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      current_ = device;
      rest_.assign(have.size, have.silence);
      rest_len_ = 0;
      last_sound_ns_ = 0;
    }
    dev_ = dev;
    dev_name_ = name;
    format_ = f;
    period_ms_ = 1 + static_cast<int>(have.samples * 1000 / std::max(1, have.freq));
    SDL_PauseAudioDevice(dev_, 0);
    if (!reaper_started_) {
      reaper_started_ = true;
      std::thread([this] { Reap(); }).detach();
    }
    return kWaveOk;
  }

  // With mutex_ held. The device is handed to the closer once the sound it
  // was given has been heard: SDL's own buffer (the one being copied and
  // the one sounding), and the rest of a block already given back before
  // it. A device that has been quiet that long goes at once.
  void RetireDevice() {
    if (!dev_) return;
    int64_t until = 0;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      if (last_sound_ns_ > 0 || rest_len_ > 0) {
        int64_t from = rest_len_ > 0 ? NowNs() : last_sound_ns_;
        until = from + int64_t{(rest_len_ > 0 ? 3 : 2) * period_ms_} * 1'000'000;
      }
    }
    if (int64_t left = until - NowNs(); left > 0) SDL_Delay(static_cast<Uint32>(left / 1'000'000 + 1));
    std::vector<WaveBlock*> dropped;
    {
      std::lock_guard<std::mutex> q(queue_mutex_);
      current_->retired = true;  // a waiting callback gives SDL silence and returns
      retired_.push_back(current_);
      current_ = nullptr;
      dropped = TakeAll();
      DropRest();
    }
    more_.notify_all();
    wake_.notify_one();
    dev_ = 0;
    for (WaveBlock* b : dropped) Done(b);
  }

  // With mutex_ held (by lock): the device retired and closed before this
  // returns.
  void CloseNow(std::unique_lock<std::mutex>& lock) {
    RetireDevice();
    CloseRetired(lock);
  }

  void CloseRetired(std::unique_lock<std::mutex>& lock) {
    closed_.wait(lock, [this] { return closing_now_ == 0; });
    std::vector<Device*> old = std::exchange(retired_, {});
    for (Device* d : old) {
      SDL_CloseAudioDevice(d->id);  // waits for a running callback
      delete d;
    }
  }

  void MarkIdle() {
    idle_since_ = SteadyClock::now();
    wake_.notify_one();
  }

  // Closes retired devices, and a device left idle; on a thread of its own,
  // so that no wait of the main thread pays for it. The closes themselves
  // run without mutex_: the next device opens meanwhile.
  void Reap() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (retired_.empty()) wake_.wait_for(lock, std::chrono::milliseconds(250));
      if (dev_ && !stream_open_ && SteadyClock::now() - idle_since_ >= std::chrono::milliseconds(IdleMs()))
        RetireDevice();
      if (retired_.empty()) continue;
      std::vector<Device*> old = std::exchange(retired_, {});
      closing_now_ += old.size();
      lock.unlock();
      for (Device* d : old) {
        SDL_CloseAudioDevice(d->id);
        delete d;
      }
      lock.lock();
      closing_now_ -= old.size();
      closed_.notify_all();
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

  static void Callback(void* device, Uint8* out, int len) {
    Device* d = static_cast<Device*>(device);
    d->out->Fill(d, out, len);
  }

  // On SDL's audio thread, with the device locked.
  void Fill(Device* d, Uint8* out, int len) {
    std::unique_lock<std::mutex> q(queue_mutex_);
    // Bounded, since SDL's own threads may need the device meanwhile (a
    // device unplugged waits for this lock); then one buffer of silence goes
    // and the wait starts again. A sound that comes during that buffer starts
    // after it: once a second at most, so seldom.
    more_.wait_for(q, std::chrono::seconds(1), [this, d] { return d->retired || rest_len_ > 0 || !queue_.empty(); });
    if (d->retired) {
      SDL_memset(out, d->silence, static_cast<size_t>(len));
      return;
    }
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
    if (want < static_cast<size_t>(len)) last_sound_ns_ = NowNs();
    if (want > 0) SDL_memset(out, d->silence, want);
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

  std::mutex mutex_;  // the device's opening and closing, against the closer
  std::condition_variable wake_;
  std::condition_variable closed_;  // the closer finished its closes
  bool reaper_started_ = false;
  SDL_AudioDeviceID dev_ = 0;
  std::string dev_name_;
  WaveFormat format_;
  bool stream_open_ = false;  // opened by the player and not closed since
  SteadyClock::time_point idle_since_;
  int period_ms_ = 12;
  std::vector<Device*> retired_;  // to be closed
  size_t closing_now_ = 0;        // being closed by the closer
  // The queue and the rest below, between the player and the callback.
  std::mutex queue_mutex_;
  std::condition_variable more_;  // something to play, or the device retired
  Device* current_ = nullptr;
  int64_t last_sound_ns_ = 0;  // when the callback last gave SDL sound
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
