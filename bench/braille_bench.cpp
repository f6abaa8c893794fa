// What looking for a Braille display adds to a start with no BRLTTY: the
// time platform::OpenBraille takes, each measure in a fresh process (the
// display is looked for once a process), with the connection settings as a
// user may have them:
// - BM_BrailleNoServer: nothing set, no BRLTTY socket on the machine;
// - BM_BrailleClosedPort: BRLAPI_HOST names this machine's TCP port 1 (no
//   one listens): libbrlapi is loaded and its connection refused.
// Both must stay far below the 100 ms a start may grow by.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "latencies.h"
#include "platform/braille.h"

namespace {

std::vector<double> OpenTimes(const char* host, int count) {
  std::vector<double> seconds;
  for (int i = 0; i < count; ++i) {
    std::vector<double> one = benchsupport::FromChild<double>([host](int fd) {
      if (host)
        setenv("BRLAPI_HOST", host, 1);
      else
        unsetenv("BRLAPI_HOST");
      auto t0 = std::chrono::steady_clock::now();
      platform::BrailleDisplay* d = platform::OpenBraille();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      // A display that answered would not be the case measured.
      if (!d && write(fd, &s, sizeof s) != sizeof s) _exit(1);
    });
    seconds.insert(seconds.end(), one.begin(), one.end());
  }
  return seconds;
}

void BM_BrailleNoServer(benchmark::State& state) {
  benchsupport::ReportLatencies(state, OpenTimes(nullptr, 20), "a BRLTTY answers on this machine");
}
BENCHMARK(BM_BrailleNoServer)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BrailleClosedPort(benchmark::State& state) {
  benchsupport::ReportLatencies(state, OpenTimes("127.0.0.1:1", 20), "something answers on port 1");
}
BENCHMARK(BM_BrailleClosedPort)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
