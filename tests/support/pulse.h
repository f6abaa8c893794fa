// A private PulseAudio server for the tests and benchmarks of real sound: a
// null sink behind its own socket, a silent stream that keeps the idle sink
// from running ahead, and a recorder of the sink's monitor; all stopped by
// their process ids.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Starts a program with standard input from in and output to out (stderr
// to /dev/null); -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::string& in, const std::string& out);
// Ends it (SIGTERM) and reaps it.
void StopProcess(pid_t& pid);

// What the sink played: its samples, mono 16-bit at kRecordRate, and the
// steady-clock time of sample 0 (ns), taken from when the samples arrived.
struct Recording {
  std::vector<int16_t> samples;
  int64_t start_ns = 0;
  // Steady-clock ns of sample i.
  int64_t At(size_t i) const { return start_ns + static_cast<int64_t>(i) * 1'000'000'000 / kRate; }
  static constexpr int kRate = 22050;
};

class PulseServer {
 public:
  // Sets HOME, XDG_RUNTIME_DIR and PULSE_SERVER of this process for its
  // clients; false (and why) when the server does not come up.
  bool Start(std::string* why);
  ~PulseServer();

  void StartRecording();
  Recording StopRecording();

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  pid_t server_ = -1, keep_alive_ = -1, recorder_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  std::vector<int16_t> got_;
  int64_t start_ns_ = 0;
};

// A stretch of sound, in milliseconds from the first loud sample, and the
// samples where it begins and ends.
struct Region {
  double from, to;
  size_t first, last;
};
// Loud stretches (|sample| >= 600) separated by more than min_gap_ms of
// near-silence.
std::vector<Region> Regions(const std::vector<int16_t>& s, int rate, double min_gap_ms);

}  // namespace testsupport
