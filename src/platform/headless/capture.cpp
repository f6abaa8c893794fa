// The capture device on the virtual clock.
#include "platform/headless/capture.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/wavhdr.h"

namespace platform::headless {
namespace {

// Pieces of the file written on a thread of their own, so the file
// system's time is not added to the run's. Writes land in the order given.
class FileWriter {
 public:
  explicit FileWriter(std::FILE* f) : f_(f), thread_([this] { Run(); }) {}
  ~FileWriter() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    work_.notify_one();
    thread_.join();
    std::fclose(f_);
  }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // samples go at data offset `at` (bytes); the data then holds `size` bytes.
  // The caller's vector comes back empty, with a buffer to fill again.
  void Write(uint32_t at, uint32_t size, std::vector<int16_t>& samples) {
    std::unique_lock<std::mutex> lock(m_);
    room_.wait(lock, [this] { return queue_.size() < kMaxQueued; });
    queue_.push_back(Item{at, size, std::move(samples)});
    samples.clear();
    if (!spare_.empty()) {
      samples.swap(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    work_.notify_one();
  }

  // Returns once everything given is in the file.
  void Drain() {
    std::unique_lock<std::mutex> lock(m_);
    room_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  static constexpr size_t kMaxQueued = 8;  // pieces in memory at most (half a minute of sound)

  struct Item {
    uint32_t at = 0, size = 0;
    std::vector<int16_t> samples;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Item item = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      Put(item);
      item.samples.clear();
      lock.lock();
      spare_.push_back(std::move(item.samples));
      busy_ = false;
      room_.notify_all();
    }
  }

  // The sizes are kept right after every write, so a run that is killed
  // leaves a file that plays up to its last piece written.
  void Put(const Item& item) {
    size_t bytes = item.samples.size() * 2;
    fseeko(f_, static_cast<off_t>(kWaveHeaderSize) + item.at, SEEK_SET);
    if constexpr (std::endian::native == std::endian::little) {
      std::fwrite(item.samples.data(), 1, bytes, f_);
    } else {
      std::vector<uint8_t> le(bytes);
      for (size_t i = 0; i < item.samples.size(); ++i) WriteLe16(&le[2 * i], static_cast<uint16_t>(item.samples[i]));
      std::fwrite(le.data(), 1, bytes, f_);
    }
    uint8_t b[4];
    std::fseek(f_, 4, SEEK_SET);
    WriteLe32(b, item.size + 36);
    std::fwrite(b, 1, 4, f_);
    std::fseek(f_, 40, SEEK_SET);
    WriteLe32(b, item.size);
    std::fwrite(b, 1, 4, f_);
    std::fflush(f_);
  }

  std::FILE* f_;
  std::mutex m_;
  std::condition_variable work_, room_;
  std::deque<Item> queue_;
  std::vector<std::vector<int16_t>> spare_;  // written buffers, handed back to be filled
  bool busy_ = false, stop_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

// Everything played goes into one file of one format, gaps as silence.
class WavFile {
 public:
  static constexpr uint32_t kRate = 22050;
  static constexpr uint64_t kHoleSamples = 4096;  // shorter silences are written out
  // The file is written in pieces of four seconds: fewer, larger writes.
  static constexpr size_t kPieceSamples = 4 * kRate;

  bool Open(const std::string& path) {
    Close();
    if (path.empty()) return true;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint8_t h[kWaveHeaderSize];
    WriteWaveHeader(h, 0, kRate, 1, 16);
    WriteLe16(h + 32, 2);
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h && std::fflush(f) == 0;
    if (!ok) {
      std::fclose(f);
      return false;
    }
    writer_ = std::make_unique<FileWriter>(f);
    return true;
  }

  void Close() {
    Flush();
    *this = WavFile{};  // the writer finishes what it was given and closes the file
  }

  // The samples held in memory go to the file and its sizes are made right;
  // returns once they are there.
  void Finish() {
    Flush();
    if (writer_) writer_->Drain();
  }

  // Played bytes of format f that began sounding at start_ms. Blocks that
  // follow each other on the device follow each other in the file: only a
  // gap longer than the clock's millisecond rounding is silence.
  void Append(const uint8_t* p, size_t bytes, const WaveFormat& f, uint64_t start_ms) {
    if (!writer_ || f.rate == 0 || f.FrameBytes() == 0) return;
    size_t frames = bytes / f.FrameBytes();
    if (frames == 0) return;
    if (!written_any_) origin_ms_ = start_ms;
    written_any_ = true;
    uint64_t at = (std::max(start_ms, origin_ms_) - origin_ms_) * kRate / 1000;
    if (at > out_pos_ + kRate / 1000) Silence(at - out_pos_);
    mono_.resize(frames);
    ToMono(p, frames, f, mono_.data());
    mono_.push_back(mono_.back());  // the last frame again: interpolation past the end stays flat
    carry_ += static_cast<uint64_t>(frames) * kRate;
    uint64_t out_n = carry_ / f.rate;
    carry_ %= f.rate;
    // Written straight behind what waits for the file.
    size_t base = pending_.size();
    pending_.resize(base + out_n);
    int16_t* out = pending_.data() + base;
    const int32_t* in = mono_.data();
    const size_t last = frames;  // index of the repeated frame
    if (f.rate == kRate) {
      for (uint64_t k = 0; k < out_n; ++k) out[k] = static_cast<int16_t>(in[std::min<size_t>(k, last)]);
    } else if (f.rate * 2 == kRate) {
      // Pairs first, with no bounds to check, so the loop runs on vectors.
      const size_t pairs = std::min<size_t>(out_n / 2, last);
      for (size_t i = 0; i < pairs; ++i) {
        out[2 * i] = static_cast<int16_t>(in[i]);
        out[2 * i + 1] = static_cast<int16_t>((in[i] + in[i + 1]) / 2);
      }
      for (uint64_t k = 2 * pairs; k < out_n; ++k) {
        size_t i = std::min<size_t>(k / 2, last - 1);
        out[k] = static_cast<int16_t>(k % 2 ? (in[i] + in[i + 1]) / 2 : in[i]);
      }
    } else {
      for (uint64_t k = 0; k < out_n; ++k) {
        uint64_t pos = k * f.rate;  // in 1/kRate of an input frame
        size_t i = std::min<size_t>(static_cast<size_t>(pos / kRate), last - 1);
        int64_t frac = static_cast<int64_t>(pos % kRate);
        int64_t a = in[i], b = in[i + 1];
        out[k] = static_cast<int16_t>(a + (b - a) * frac / static_cast<int64_t>(kRate));
      }
    }
    out_pos_ += out_n;
    if (pending_.size() >= kPieceSamples) Flush();
  }

 private:
  // A block's frames as 16-bit samples, channels mixed. The usual formats
  // get loops of their own: this runs on every sample of a session.
  static void ToMono(const uint8_t* p, size_t frames, const WaveFormat& f, int32_t* out) {
    if (f.channels == 1 && f.bits == 8) {
      for (size_t i = 0; i < frames; ++i) out[i] = (static_cast<int32_t>(p[i]) - 128) * 256;
    } else if (f.channels == 1 && f.bits == 16) {
      for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(ReadLe16(p + 2 * i));
    } else {
      for (size_t i = 0; i < frames; ++i) out[i] = Mono(p + i * f.FrameBytes(), f);
    }
  }

  // One frame as one 16-bit sample, its channels mixed.
  static int32_t Mono(const uint8_t* s, const WaveFormat& f) {
    int32_t sum = 0;
    for (int c = 0; c < f.channels; ++c) {
      if (f.bits == 8)
        sum += (static_cast<int32_t>(s[c]) - 128) * 256;
      else
        sum += static_cast<int16_t>(ReadLe16(s + 2 * c));
    }
    return sum / f.channels;
  }

  // Silence is skipped over, not written: the file system fills the hole
  // with zeros, so hours of a quiet session cost nothing.
  void Silence(uint64_t n) {
    out_pos_ += n;
    if (n < kHoleSamples) {
      pending_.resize(pending_.size() + n, 0);
      return;
    }
    Flush();
    if (!Room(n * 2)) return;
    data_ += static_cast<uint32_t>(n * 2);  // the next write lands after the hole
  }

  // The samples held in memory are handed to the writer.
  void Flush() {
    if (!writer_ || pending_.empty()) return;
    uint64_t size = pending_.size() * 2;
    if (Room(size)) {
      writer_->Write(data_, static_cast<uint32_t>(data_ + size), pending_);
      data_ += static_cast<uint32_t>(size);
    }
    pending_.clear();
  }

  // A WAV file cannot hold more than 4 GB: a longer session's file ends there.
  bool Room(uint64_t bytes) const { return data_ + bytes <= 0xFFFFFFFFull - 36; }

  std::unique_ptr<FileWriter> writer_;
  std::vector<int16_t> pending_;  // a piece of the file at a time; the run's end writes the rest
  std::vector<int32_t> mono_;     // the block being appended, one sample a frame
  uint32_t data_ = 0;
  uint64_t carry_ = 0;
  uint64_t origin_ms_ = 0;  // when the first sound began
  uint64_t out_pos_ = 0;    // samples of the file so far, silences included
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
    if (log_.record) e.bytes.assign(b->data, b->data + b->length);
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
  // A clean start: closed, nothing playing, nothing logged, one device;
  // whether it records is the caller's choice, made before.
  void Restart() {
    open_ = false;
    format_ = WaveFormat{};
    queue_.clear();
    stream_start_ = stream_bytes_ = 0;
    const bool record = log_.record;
    log_ = CaptureLog{};
    log_.record = record;
    names_ = {"Captura virtual"};
  }
  void FinishFile() { wav_.Finish(); }
  CaptureLog& GetLog() { return log_; }
  void SetNames(const std::vector<std::string>& n) { names_ = n; }

 private:
  struct Playing {
    WaveBlock* block;
    uint64_t start, end_ms;
    uint64_t event;
  };

  CaptureEvent& Log(CaptureEvent::Kind k) {
    if (!log_.record) {
      scratch_ = CaptureEvent{};
      return scratch_;
    }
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
    CaptureEvent& e = Log(CaptureEvent::Done);
    e.block_id = b->id;
    e.end_ms = Now();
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
  CaptureEvent scratch_;  // what Log hands back when nothing is recorded
};

CaptureOut& Device() {
  static CaptureOut d;
  return d;
}

}  // namespace

WaveOut* InstallCapture(const std::string& wav_out, std::string* error) {
  Device().Restart();
  if (!Device().OpenFile(wav_out)) {
    if (error) *error = "não foi possível criar o arquivo de som " + wav_out;
    return nullptr;
  }
  return &Device();
}

CaptureLog& Capture() { return Device().GetLog(); }
void ClearCapture() {
  bool record = Device().GetLog().record;
  Device().GetLog() = CaptureLog{};
  Device().GetLog().record = record;
}
void FinishCaptureFile() { Device().FinishFile(); }
void SetCaptureDeviceNames(const std::vector<std::string>& names) { Device().SetNames(names); }

}  // namespace platform::headless
