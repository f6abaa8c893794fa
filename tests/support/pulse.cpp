/*
 * Runs a sound server and its client tools as child processes and turns what the sink plays into
 * timed samples. Start must succeed first; StartRecording and StopRecording then go in pairs.
 * Between them a reader thread empties the recorder's pipe into got_, which needs no lock because
 * it is taken only after the thread is joined. Finish then works out the start times that At and
 * IndexAt rely on, while Regions needs nothing but samples and a rate.
 */
#include "support/pulse.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/run.h"

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

pid_t SpawnWith(const std::vector<std::string>& args, const std::string& in, const std::string& out, int out_fd) {
  // argv points into these copies, so they must stay unchanged until the spawn returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  // The duplicate on descriptor 1 loses the close-on-exec flag, so the child keeps only that end
  // of the pipe.
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& args, const std::string& in, const std::string& out) {
  return SpawnWith(args, in, out, -1);
}

void StopProcess(pid_t& pid) {
  // kill with 0 or -1 would signal a whole group or every process it may reach. Setting pid to -1
  // below makes a second call harmless.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool PulseServer::Start(std::string* why) {
  dir_ = TempDir("pulse");
  fs::create_directories(dir_ + "/home");
  fs::create_directories(dir_ + "/rt");
  fs::permissions(dir_ + "/rt", fs::perms::owner_all);
  WriteFile(dir_ + "/pa.pa", "load-module module-native-protocol-unix socket=" + dir_ +
                                 "/rt/native auth-anonymous=1\n"
                                 "load-module module-null-sink sink_name=nullsink rate=44100\n"
                                 "set-default-sink nullsink\n");
  // Set before the spawn, since the server inherits this environment.
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ + "/rt").c_str(), 1);
  server_ =
      Spawn({"pulseaudio", "-n", "-F", dir_ + "/pa.pa", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no"},
            "/dev/null", dir_ + "/server.log");
  if (server_ <= 0) {
    *why = "pulseaudio did not start";
    return false;
  }
  // Polls for at most 200 x 10 ms, about two seconds.
  for (int i = 0; i < 200 && !fs::exists(dir_ + "/rt/native"); ++i) std::this_thread::sleep_for(10ms);
  if (!fs::exists(dir_ + "/rt/native")) {
    *why = "pulseaudio made no socket: " + ReadFile(dir_ + "/server.log");
    return false;
  }
  setenv("PULSE_SERVER", ("unix:" + dir_ + "/rt/native").c_str(), 1);
  keep_alive_ = Spawn({"pacat", "--latency-msec=10"}, "/dev/zero", "/dev/null");
  std::this_thread::sleep_for(300ms);
  if (keep_alive_ <= 0) *why = "pacat did not start";
  return keep_alive_ > 0;
}

// The recorder's output comes through a pipe, so that every read is timed.
void PulseServer::StartRecording() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  recorder_ = SpawnWith({"parec", "-d", "nullsink.monitor", "--rate=" + std::to_string(Recording::kRate),
                         "--channels=1", "--format=s16le", "--latency-msec=10"},
                        "/dev/null", "", fds[1]);
  // With this copy left open, the reader would never see end of file and the join in StopRecording
  // would hang.
  close(fds[1]);
  pipe_ = fds[0];
  got_ = Recording{};
  reader_ = std::thread([this] {
    std::vector<char> buf(1 << 14);
    std::string pending;
    for (;;) {
      ssize_t n = read(pipe_, buf.data(), buf.size());
      if (n <= 0) break;
      int64_t now = NowNs();
      pending.append(buf.data(), static_cast<size_t>(n));
      // A read can end in the middle of a sample: of 5 bytes, 2 samples are stored and 1 byte
      // waits for the next read.
      size_t whole = pending.size() / 2;
      size_t at = got_.samples.size();
      got_.samples.resize(at + whole);
      std::memcpy(got_.samples.data() + at, pending.data(), whole * 2);
      pending.erase(0, whole * 2);
      got_.read_end.push_back(got_.samples.size());
      got_.read_ns.push_back(now);
    }
  });
  std::this_thread::sleep_for(300ms);
}

Recording PulseServer::StopRecording() {
  std::this_thread::sleep_for(300ms);
  // Ending the recorder closes the pipe's last write end, which lets the reader finish; only then
  // can the pipe be closed and got_ moved.
  StopProcess(recorder_);
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  Recording r = std::move(got_);
  got_ = Recording{};
  r.Finish();
  return r;
}

void Recording::Finish() {
  const size_t n = read_end.size();
  std::vector<int64_t> raw(n);
  // Each read gives its own guess at sample 0: one ending at sample 2205 and arriving at 150 ms
  // puts it at 50 ms. Delays only make a guess later, hence the minimum below.
  for (size_t j = 0; j < n; ++j) raw[j] = read_ns[j] - static_cast<int64_t>(read_end[j]) * 1'000'000'000 / kRate;
  // The earliest within half a second either side.
  start_ns_.assign(n, 0);
  // Both window ends only move forward, as read_end never decreases.
  size_t lo = 0, hi = 0;
  for (size_t j = 0; j < n; ++j) {
    while (read_end[lo] + kRate / 2 < read_end[j]) ++lo;
    while (hi + 1 < n && read_end[hi + 1] <= read_end[j] + kRate / 2) ++hi;
    start_ns_[j] = *std::min_element(raw.begin() + static_cast<long>(lo), raw.begin() + static_cast<long>(hi) + 1);
  }
}

int64_t Recording::At(size_t i) const {
  if (read_end.empty()) return 0;
  // Finds the read holding sample i: with ends 100 and 250, sample 99 is in the first and 100 in
  // the second. Indexes past the end use the last read.
  size_t j = static_cast<size_t>(std::upper_bound(read_end.begin(), read_end.end(), i) - read_end.begin());
  j = std::min(j, read_end.size() - 1);
  return start_ns_[j] + static_cast<int64_t>(i) * 1'000'000'000 / kRate;
}

size_t Recording::IndexAt(int64_t t) const {
  size_t lo = 0, hi = samples.size();
  // Halving relies on At rising with the index.
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (At(mid) < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

PulseServer::~PulseServer() {
  // The reader must be joined before its std::thread is destroyed, or the program terminates.
  StopProcess(recorder_);
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) close(pipe_);
  StopProcess(keep_alive_);
  StopProcess(server_);
}

std::vector<Region> Regions(const std::vector<int16_t>& s, int rate, double min_gap_ms) {
  std::vector<Region> out;
  long first = -1, start = -1, last = -1;
  auto ms = [&](long i) { return (i - first) * 1000.0 / rate; };
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    if (std::abs(s[static_cast<size_t>(i)]) < 600) continue;
    if (first < 0) first = start = i;
    // At 22050 Hz with a 5 ms gap, loud samples 110 apart (4.99 ms) stay together and 111 apart
    // (5.03 ms) split.
    if (last >= 0 && (i - last) * 1000.0 / rate > min_gap_ms) {
      out.push_back({ms(start), ms(last), static_cast<size_t>(start), static_cast<size_t>(last)});
      start = i;
    }
    last = i;
  }
  // Closes the stretch still open; wholly quiet input gives an empty list.
  if (first >= 0) out.push_back({ms(start), ms(last), static_cast<size_t>(start), static_cast<size_t>(last)});
  return out;
}

}  // namespace testsupport
