// The wave player in this process, headless: the capture device on the
// virtual clock, a trace of our own, a private configuration folder.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/headless/capture.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "support/headless_start.h"
#include "support/run.h"

namespace audiotest {

using platform::headless::CaptureEvent;

// A WAV file or image, with room to bend its layout.
struct WavSpec {
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint16_t channels = 1;
  std::string riff = "RIFF", fmt = "fmt ", data_id = "data";
  // A size under 16 cuts the format fields short, and one above 16 adds zero bytes after them.
  uint32_t fmt_size = 16;
  std::string before_data;  // whole chunks put between fmt and data
};

// The size field counts the body alone, and no pad byte follows an odd body: id "LIST" with body
// "abc" gives 4 + 4 + 3 = 11 bytes.
inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id;
  uint8_t n[4];
  platform::WriteLe32(n, static_cast<uint32_t>(body.size()));
  c.append(reinterpret_cast<char*>(n), 4);
  return c + body;
}

inline std::string Wav(const std::vector<uint8_t>& samples, const WavSpec& s = {}) {
  // At least 16 bytes are allocated so that the writes below stay in bounds even for a smaller
  // fmt_size; the resize after them sets the real length. With 14, the bits field at offset 14 is
  // cut off.
  std::string fmt(std::max<uint32_t>(s.fmt_size, 16), '\0');
  auto* f = reinterpret_cast<uint8_t*>(fmt.data());
  platform::WriteLe16(f + 0, 1);
  platform::WriteLe16(f + 2, s.channels);
  platform::WriteLe32(f + 4, s.rate);
  platform::WriteLe32(f + 8, s.rate * s.channels * (s.bits / 8u));
  platform::WriteLe16(f + 12, 1);
  platform::WriteLe16(f + 14, s.bits);
  fmt.resize(s.fmt_size);
  std::string body =
      "WAVE" + Chunk(s.fmt, fmt) + s.before_data + Chunk(s.data_id, std::string(samples.begin(), samples.end()));
  // The outer size covers "WAVE" and all the chunks. With the default spec and 300 samples it is 4
  // + 24 + 308 = 336, and the samples start at byte 44.
  return Chunk(s.riff, body);
}

// Values wrap after 255: Ramp(300, 5) reaches 255 at index 250 and is 0 at index 251.
inline std::vector<uint8_t> Ramp(size_t n, int from = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((from + i) % 256);
  return v;
}

class Headless : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::StartHeadlessWithCaptureLog()); }

  void SetUp() override {
    dir_ = testsupport::TempDir("audio");
    // Must come before ResetPlayer, which takes the output device from the INI file under this
    // folder.
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ASSERT_TRUE(platform::TraceOpen(dir_ + "/trace.txt"));
    gnwav::ResetPlayer();
    gncrt::ClearKeys();
    // Messages left by an earlier test in this process are drained, so that none reaches this one.
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
    platform::headless::ClearCapture();
    platform::headless::SetCaptureDeviceNames({"Captura virtual"});
    // Nothing left to happen would end this process as a finished run.
    guard_ = platform::headless::Schedule(platform::headless::Now() + 3600 * 1000, [] {
      std::fprintf(stderr, "the wait never ended\n");
      std::abort();
    });
    // The virtual clock is not set back between tests, so times are measured from here.
    t0_ = platform::headless::Now();
  }

  void TearDown() override {
    gnwav::WaveStop();
    gncrt::ClearKeys();
    // Left scheduled, the guard could abort a later test once the clock had moved on an hour.
    platform::headless::Cancel(guard_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Put(const std::string& name, const std::string& content) const {
    std::string p = Path(name);
    testsupport::WriteFile(p, content);
    return p;
  }
  // The player has already been reset by SetUp, so a test calls ResetPlayer again after this for
  // the text to count.
  void Ini(const std::string& text) const { testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", text); }

  static std::vector<CaptureEvent> Events(CaptureEvent::Kind k) {
    std::vector<CaptureEvent> out;
    for (const auto& e : platform::headless::Capture().events)
      if (e.kind == k) out.push_back(e);
    return out;
  }
  static std::vector<CaptureEvent> Writes() { return Events(CaptureEvent::Write); }
  static std::vector<CaptureEvent> Opens() { return Events(CaptureEvent::Open); }
  // Sizes as the device received them, padding included: a clip of 100 bytes shows as 256.
  static std::vector<size_t> Lengths() {
    std::vector<size_t> v;
    for (const auto& w : Writes()) v.push_back(w.bytes.size());
    return v;
  }
  // Reads the file afresh on each call; a last line without its newline is left out.
  std::vector<std::string> Trace() const {
    std::vector<std::string> lines;
    std::string all = testsupport::ReadFile(dir_ + "/trace.txt"), line;
    for (char c : all) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
  uint64_t Elapsed() const { return platform::headless::Now() - t0_; }
  // A key arrives at virtual time t0 + ms, as the keyboard brings it.
  void KeyAt(uint64_t ms, uint8_t ch = 'x') const {
    // The time counts from t0_, not from now, so a test already under way adds what has elapsed.
    // The key is captured by value because the event runs after this returns.
    platform::headless::Schedule(t0_ + ms, [ch] { platform::PostMessage({platform::MsgType::Char, ch, 0, 0}); });
  }

  std::string dir_;
  uint64_t guard_ = 0;
  uint64_t t0_ = 0;
};

}  // namespace audiotest
