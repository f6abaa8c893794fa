// The whole grid tool, headless, on 100,000 random keys: its peak memory and
// its wall time and CPU time, with and without --wav-out (everything played
// in one file, written by a thread of its own).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/random_keys.h"
#include "support/run.h"

// Runs the built tavrim18 binary as a child process on a generated key script and turns what the
// kernel reports about that child into a manual iteration time and counters. BM_HeadlessRandomKeys
// prepares the directory, the script and the environment; RunGrid passes that environment on
// through environ and returns the figures in a Measured.
extern char** environ;

namespace {

struct Measured {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system, every thread
  long peak_kb = 0;
  // A raw wait status, not an exit code. The initial -1 does not decode as a normal exit, so a
  // failed spawn shows up as exit -1.
  int status = -1;
};

Measured RunGrid(const std::string& dir, bool wav_out) {
  std::string script = dir + "/keys.txt";
  std::vector<std::string> args = {testsupport::Bin("tavrim18"), "--headless", "--script", script};
  if (wav_out) args.insert(args.end(), {"--wav-out", dir + "/all.wav"});
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Measured m;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return m;
  // wait4 gives the usage of this child alone; RUSAGE_CHILDREN would mix in the peak of earlier
  // runs.
  rusage ru{};
  wait4(pid, &m.status, 0, &ru);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.peak_kb = ru.ru_maxrss;
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  m.cpu_seconds = secs(ru.ru_utime) + secs(ru.ru_stime);
  return m;
}

void BM_HeadlessRandomKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const bool wav_out = state.range(1) != 0;
  std::string dir = testsupport::TempDir("bench-keys");
  testsupport::WriteFile(dir + "/keys.txt", testsupport::RandomKeyScript(keys, 18));
  // The final 0 keeps a value the caller has already set.
  setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 0);
  Measured m;
  for (auto _ : state) {
    m = RunGrid(dir, wav_out);
    state.SetIterationTime(m.seconds);
  }
  state.counters["cpu_s"] = m.cpu_seconds;
  state.counters["peak_MB"] = static_cast<double>(m.peak_kb) / 1024.0;
  state.counters["exit"] = WIFEXITED(m.status) ? WEXITSTATUS(m.status) : -1;
  state.SetLabel(wav_out ? "with --wav-out" : "trace only");
}
BENCHMARK(BM_HeadlessRandomKeys)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
