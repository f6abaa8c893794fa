// The grid tool on the headless backend, in wall-clock time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "console/GnCrt.h"
#include "grid/tavrim18.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "support/random_keys.h"
#include "support/run.h"

namespace {

using Clock = std::chrono::steady_clock;

void StartGridOnce() {
  static bool started = [] {
    platform::Options o;
    o.headless = true;
    std::string error;
    platform::Init(o, &error);
    tavrim18::StartUp();
    tavrim18::Grid().cells[0][0] = 42;
    tavrim18::Grid().cells[0][1] = 987654;
    return true;
  }();
  (void)started;
}

// From the key press to the first sound event of the cell's value: the
// number reader's words, or the block it queues when a player is there.
void BM_KeyToFirstValueSound(benchmark::State& state) {
  StartGridOnce();
  Clock::time_point pressed, heard;
  bool waiting = false;
  platform::SetTraceObserver([&](std::string_view line) {
    if (waiting && (line.rfind("words", 0) == 0)) {
      heard = Clock::now();
      waiting = false;
    }
  });
  bool right = true;
  for (auto _ : state) {
    pressed = Clock::now();
    waiting = true;
    platform::PostMessage({platform::MsgType::KeyDown, right ? platform::VK_RIGHT : platform::VK_LEFT, 0, 0});
    tavrim18::Step();  // the 0
    tavrim18::Step();  // the code: click, then the value
    if (waiting) heard = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(heard - pressed).count());
    right = !right;
  }
  platform::SetTraceObserver(nullptr);
}
BENCHMARK(BM_KeyToFirstValueSound)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole program on ten thousand random keys, as a process.
void BM_TenThousandRandomKeys(benchmark::State& state) {
  testsupport::RunOptions o;
  o.script = testsupport::RandomKeyScript(10000, 18);
  o.add_trace = false;
  for (auto _ : state) {
    testsupport::Run run = testsupport::RunProgram(o);
    if (run.exit_code != 0) state.SkipWithError("tavrim18 did not end cleanly");
  }
}
BENCHMARK(BM_TenThousandRandomKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
