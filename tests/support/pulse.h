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

// What the sink played: its samples, mono 16-bit at kRate, and when each
// read of them arrived. A sample never arrives before the sink plays it, so
// the earliest arrival around a sample times it; around it, since the
// sink's clock drifts from the steady clock (about 0.7 ms a second).
struct Recording {
  static constexpr int kRate = 22050;
  std::vector<int16_t> samples;
  std::vector<size_t> read_end;  // per read: the index after its last sample
  std::vector<int64_t> read_ns;  // per read: when it arrived (steady clock)
  // Steady-clock ns at which sample i was played.
  int64_t At(size_t i) const;
  // The first sample played at or after t (samples.size() when none).
  size_t IndexAt(int64_t t) const;

 private:
  friend class PulseServer;
  void Finish();
  std::vector<int64_t> start_ns_;  // per read: the time of sample 0 as the reads around it tell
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
  Recording got_;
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
