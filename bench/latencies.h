// Latencies measured beforehand, handed to Google Benchmark as manual
// iteration times, with the worst of them as a counter.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace benchsupport {

// Seconds per measure; when there are none the benchmark is skipped with why.
inline void ReportLatencies(benchmark::State& state, const std::vector<double>& seconds, const char* why) {
  if (seconds.empty()) {
    state.SkipWithError(why);
    return;
  }
  size_t i = 0;
  double worst = 0;
  for (auto _ : state) {
    double t = seconds[i++ % seconds.size()];
    worst = std::max(worst, t);
    state.SetIterationTime(t);
  }
  state.counters["worst_ms"] = worst * 1000;
}

}  // namespace benchsupport
