// The capture device on the virtual clock.
#include "platform/headless/capture.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/headless/headless.h"
#include "platform/wavhdr.h"

namespace platform::headless {
namespace {

// Everything played goes into one file of one format, gaps as silence.
class WavFile {
 public:
  static constexpr uint32_t kRate = 22050;

  bool Open(const std::string& path) {
    Close();
    if (path.empty()) return true;
    f_ = std::fopen(path.c_str(), "wb");
    if (!f_) return false;
    uint8_t h[kWaveHeaderSize];
    WriteWaveHeader(h, 0, kRate, 1, 16);
    WriteLe16(h + 32, 2);
    std::fwrite(h, 1, sizeof h, f_);
    Finish();
    return true;
  }

  void Close() {
    if (f_) std::fclose(f_);
    *this = WavFile{};
  }

  // Played bytes of format f that began sounding at start_ms.
  void Append(const uint8_t* p, size_t bytes, const WaveFormat& f, uint64_t start_ms) {
    if (!f_ || f.rate == 0 || f.FrameBytes() == 0) return;
    if (written_any_ && start_ms > end_ms_) Silence((start_ms - end_ms_) * kRate / 1000);
    written_any_ = true;
    size_t frames = bytes / f.FrameBytes();
    carry_ += static_cast<uint64_t>(frames) * kRate;
    uint64_t out_n = carry_ / f.rate;
    carry_ %= f.rate;
    std::vector<int16_t> out(out_n);
    for (uint64_t j = 0; j < out_n; ++j) {
      double pos = static_cast<double>(j) * f.rate / kRate;
      size_t i = static_cast<size_t>(pos);
      double frac = pos - static_cast<double>(i);
      double a = Mono(p, std::min(i, frames - 1), f);
      double b = Mono(p, std::min(i + 1, frames - 1), f);
      out[j] = static_cast<int16_t>(a + (b - a) * frac);
    }
    Put(out);
    end_ms_ = start_ms + frames * 1000 / f.rate;
  }

 private:
  static double Mono(const uint8_t* p, size_t frame, const WaveFormat& f) {
    const uint8_t* s = p + frame * f.FrameBytes();
    double sum = 0;
    for (int c = 0; c < f.channels; ++c) {
      if (f.bits == 8)
        sum += (static_cast<int>(s[c]) - 128) * 256;
      else
        sum += static_cast<int16_t>(ReadLe16(s + 2 * c));
    }
    return sum / f.channels;
  }

  void Silence(uint64_t n) { Put(std::vector<int16_t>(n, 0)); }

  void Put(const std::vector<int16_t>& v) {
    for (int16_t s : v) {
      uint8_t b[2];
      WriteLe16(b, static_cast<uint16_t>(s));
      std::fwrite(b, 1, 2, f_);
    }
    data_ += static_cast<uint32_t>(v.size() * 2);
    Finish();
  }

  // The sizes are kept right after every write: the run may end at any time.
  void Finish() {
    uint8_t b[4];
    std::fseek(f_, 4, SEEK_SET);
    WriteLe32(b, data_ + 36);
    std::fwrite(b, 1, 4, f_);
    std::fseek(f_, 40, SEEK_SET);
    WriteLe32(b, data_);
    std::fwrite(b, 1, 4, f_);
    std::fseek(f_, 0, SEEK_END);
    std::fflush(f_);
  }

  std::FILE* f_ = nullptr;
  uint32_t data_ = 0;
  uint64_t carry_ = 0;
  uint64_t end_ms_ = 0;
  bool written_any_ = false;
};

class CaptureOut final : public WaveOut {
 public:
  int32_t DeviceCount() override { return static_cast<int32_t>(names_.size()); }
  std::string DeviceName(int32_t id) override {
    return id >= 0 && id < DeviceCount() ? names_[static_cast<size_t>(id)] : std::string();
  }

  int32_t Open(int32_t device_id, const WaveFormat& f) override {
    if (device_id < -1 || device_id >= DeviceCount()) return kWaveBadDeviceId;
    if (open_ || log_.open_busy > 0) {
      if (log_.open_busy > 0) --log_.open_busy;
      return kWaveAllocated;
    }
    if ((f.bits != 8 && f.bits != 16) || f.channels == 0 || f.rate == 0) return kWaveBadFormat;
    open_ = true;
    format_ = f;
    Log(CaptureEvent::Open).device_id = device_id;
    return kWaveOk;
  }

  int32_t Prepare(WaveBlock* b) override {
    if (!open_) return kWaveInvalidHandle;
    if (log_.fail_prepare > 0) {
      --log_.fail_prepare;
      return kWaveNoMemory;
    }
    b->prepared = true;
    return kWaveOk;
  }

  int32_t Write(WaveBlock* b) override {
    if (!open_) return kWaveInvalidHandle;
    if (!b->prepared) return kWaveUnprepared;
    uint64_t now = Now();
    if (queue_.empty()) {
      stream_start_ = now;
      stream_bytes_ = 0;
    }
    uint64_t start = queue_.empty() ? now : queue_.back().end_ms;
    stream_bytes_ += b->length;
    uint64_t byte_rate = static_cast<uint64_t>(format_.rate) * format_.FrameBytes();
    uint64_t end = stream_start_ + (stream_bytes_ * 1000 + byte_rate - 1) / byte_rate;
    Playing p{b, start, end, 0};
    p.event = Schedule(end, [this] { Finished(); });
    queue_.push_back(p);
    CaptureEvent& e = Log(CaptureEvent::Write);
    e.block_id = b->id;
    e.bytes.assign(b->data, b->data + b->length);
    e.start_ms = start;
    e.end_ms = end;
    return kWaveOk;
  }

  int32_t Unprepare(WaveBlock* b) override {
    if (log_.fail_unprepare > 0) {
      --log_.fail_unprepare;
      return log_.unprepare_code;
    }
    for (const Playing& p : queue_)
      if (p.block == b) return kWaveStillPlaying;
    b->prepared = false;
    return kWaveOk;
  }

  int32_t Reset() override {
    if (!open_) return kWaveInvalidHandle;
    Log(CaptureEvent::Reset);
    uint64_t now = Now();
    std::deque<Playing> dropped;
    dropped.swap(queue_);
    for (const Playing& p : dropped) {
      Cancel(p.event);
      if (now > p.start) {
        uint64_t byte_rate = static_cast<uint64_t>(format_.rate) * format_.FrameBytes();
        uint64_t played = std::min<uint64_t>(p.block->length, (now - p.start) * byte_rate / 1000);
        wav_.Append(p.block->data, played, format_, p.start);
      }
    }
    for (const Playing& p : dropped) Done(p.block);
    return kWaveOk;
  }

  int32_t Close() override {
    if (!open_) return kWaveInvalidHandle;
    if (!queue_.empty()) return kWaveStillPlaying;
    open_ = false;
    Log(CaptureEvent::Close);
    return kWaveOk;
  }

  bool OpenFile(const std::string& path) { return wav_.Open(path); }
  CaptureLog& GetLog() { return log_; }
  void SetNames(const std::vector<std::string>& n) { names_ = n; }

 private:
  struct Playing {
    WaveBlock* block;
    uint64_t start, end_ms;
    uint64_t event;
  };

  CaptureEvent& Log(CaptureEvent::Kind k) {
    CaptureEvent e;
    e.kind = k;
    e.at_ms = Now();
    e.format = format_;
    log_.events.push_back(std::move(e));
    return log_.events.back();
  }

  void Finished() {
    Playing p = queue_.front();
    queue_.pop_front();
    wav_.Append(p.block->data, p.block->length, format_, p.start);
    Done(p.block);
  }

  void Done(WaveBlock* b) {
    Log(CaptureEvent::Done).block_id = b->id;
    log_.events.back().end_ms = Now();
    PostMessage({MsgType::WaveDone, b->id, 0, 0});
  }

  std::vector<std::string> names_{"Captura virtual"};
  bool open_ = false;
  WaveFormat format_;
  std::deque<Playing> queue_;
  uint64_t stream_start_ = 0;
  uint64_t stream_bytes_ = 0;
  WavFile wav_;
  CaptureLog log_;
};

CaptureOut& Device() {
  static CaptureOut d;
  return d;
}

}  // namespace

WaveOut* InstallCapture(const std::string& wav_out, std::string* error) {
  if (!Device().OpenFile(wav_out)) {
    if (error) *error = "n\xc3\xa3o foi poss\xc3\xadvel criar o arquivo de som " + wav_out;
    return nullptr;
  }
  return &Device();
}

CaptureLog& Capture() { return Device().GetLog(); }
void ClearCapture() { Device().GetLog() = CaptureLog{}; }
void SetCaptureDeviceNames(const std::vector<std::string>& names) { Device().SetNames(names); }

}  // namespace platform::headless
