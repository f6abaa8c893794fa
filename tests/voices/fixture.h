// The engines in this process, headless: espeak-ng synthesizing before the
// virtual clock moves, its sound on the capture device, the speech server
// of headless runs, and the trace seen line by line.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/headless/capture.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "support/headless_start.h"
#include "support/run.h"
#include "voices/gnsapi.h"

namespace voicestest {

using platform::headless::CaptureEvent;

class Engines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::StartHeadlessWithCaptureLog()); }

  void SetUp() override {
    dir_ = testsupport::TempDir("voices");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    lines_.clear();
    platform::SetTraceObserver([this](std::string_view l) { lines_.emplace_back(l); });
    gnsapi::ResetEngines();
    gnwav::ResetPlayer();
    gncrt::ClearKeys();
    Drain();
    platform::headless::ClearCapture();
    // Nothing left to happen would end this process as a finished run.
    guard_ = platform::headless::Schedule(platform::headless::Now() + 3600 * 1000, [] {
      std::fprintf(stderr, "the wait never ended\n");
      std::abort();
    });
    t0_ = platform::headless::Now();
    lines_.clear();
  }

  void TearDown() override {
    gncrt::ClearKeys();
    gnsapi::ResetEngines();
    gnwav::WaveStop();
    platform::headless::Cancel(guard_);
    platform::SetTraceObserver(nullptr);
  }

  static void Drain() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
  }

  // Trace lines whose first word is one of kinds.
  std::vector<std::string> Lines(const std::vector<std::string>& kinds) const {
    return testsupport::Only(lines_, kinds);
  }

  static std::vector<CaptureEvent> Events(CaptureEvent::Kind k) {
    std::vector<CaptureEvent> out;
    for (const auto& e : platform::headless::Capture().events)
      if (e.kind == k) out.push_back(e);
    return out;
  }
  static size_t BytesWritten() {
    size_t n = 0;
    for (const auto& e : Events(CaptureEvent::Write)) n += e.bytes.size();
    return n;
  }
  uint64_t Elapsed() const { return platform::headless::Now() - t0_; }
  void KeyAt(uint64_t ms, uint8_t ch = 'x') const {
    platform::headless::Schedule(t0_ + ms, [ch] { platform::PostMessage({platform::MsgType::Char, ch, 0, 0}); });
  }
  // Waits as the session does until quiet, at most limit_ms of virtual time.
  void WaitQuiet(uint64_t limit_ms = 120000) {
    while ((gnwav::WaveBusy() || gnsapi::EngineBusy(0)) && Elapsed() < limit_ms) platform::WaitMessage();
  }

  std::string dir_;
  std::vector<std::string> lines_;
  uint64_t guard_ = 0;
  uint64_t t0_ = 0;
};

}  // namespace voicestest
