// The screen review on the headless backend, in wall-clock time: from
// Space (read the line) to the first sound of its first word, handed to
// the wave player.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "console/GnCrt.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "review/gnreview.h"
#include "speech/speech.h"
#include "router/gnwin.h"

namespace {

using Clock = std::chrono::steady_clock;

// The static's initializer runs on the first call only, so the session and the filled screen are
// shared by every later run of the benchmark function. Init is passed over when the headless
// backend is already up.
void StartReviewOnce() {
  static bool started = [] {
    if (!platform::Headless()) {
      platform::Options o;
      o.headless = true;
      std::string error;
      platform::Init(o, &error);
    }
    gnwin::StartSession(0, "");
    gncrt::ClrScr();
    for (int r = 1; r <= 25; ++r) {
      gncrt::GotoXY(1, r);
      gncrt::WriteText("Relat\xF3rio mensal de vendas: CPF 123-45 | total 9876 | situa\xE7\xE3o ok");
    }
    return true;
  }();
  (void)started;
}

// The key is queued before the wake message is posted, so code woken by the message finds it
// there.
void PressKey(uint8_t b) {
  gncrt::QueueKey(b);
  platform::PostMessage({platform::MsgType::Wake, gnwin::kWakeSpeech, 0, 0});
}

void BM_ReviewSpaceToFirstSound(benchmark::State& state) {
  StartReviewOnce();
  Clock::time_point pressed, heard;
  bool waiting = false;
  // Only the first "image" line after the key sets heard; clearing waiting makes later ones count
  // for nothing.
  platform::SetTraceObserver([&](std::string_view line) {
    if (waiting && line.rfind("image", 0) == 0) {
      heard = Clock::now();
      waiting = false;
    }
  });
  for (auto _ : state) {
    gncrt::GotoXY(1, 12);
    uint64_t t0 = platform::headless::Now();
    // Scheduled before ScreenReview is entered, as that call holds this thread. The wall clock is
    // read inside the callback, so the 100 units of headless time before it stay out of the
    // figure.
    platform::headless::Schedule(t0 + 100, [&] {
      pressed = Clock::now();
      waiting = true;
      PressKey(' ');
    });
    platform::headless::Schedule(t0 + 200, [] { PressKey(27); });  // cuts the line short
    gnreview::ScreenReview();
    if (waiting) state.SkipWithError("no sound after Space");
    state.SetIterationTime(std::chrono::duration<double>(heard - pressed).count());
  }
  // The observer holds references to this function's locals, so it must be gone before they are.
  platform::SetTraceObserver(nullptr);
}
BENCHMARK(BM_ReviewSpaceToFirstSound)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
