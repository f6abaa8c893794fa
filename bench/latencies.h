// Latencies measured beforehand, in a child process, handed to Google
// Benchmark as manual iteration times, with the worst of them as a counter.
#pragma once
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchsupport {

// Runs what in a child process (the backend is chosen once a process) and
// returns the values of type T it wrote to the pipe it was given.
template <typename T>
std::vector<T> FromChild(const std::function<void(int fd)>& what) {
  std::vector<T> out;
  int fds[2];
  if (pipe(fds) != 0) return out;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    what(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  T v;
  while (read(fds[0], &v, sizeof v) == sizeof v) out.push_back(v);
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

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
