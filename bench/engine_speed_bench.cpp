// The speech tool and its engine voices beside espeak-ng, in the same run,
// each figure with its peer and their ratio (ours / peer):
// - BM_FirstSound: `garnel say -e zorna|-e espeak|(diphone) < FILE` and
//   `espeak-ng -v mb-br1|pt-br -f FILE` with the same text of 10, 1,000 and
//   100,000 words, started, to the first sound heard on a private
//   PulseAudio server (tests/support/pulse.h);
// - BM_MemoryLive: peak memory (VmHWM) of `garnel say -e zorna` and of
//   `espeak-ng -v mb-br1` 5 s into a 100,000-word text;
// - BM_MemoryToFile: peak memory of `garnel say -e espeak -o` and of
//   `espeak-ng -w` for 1,000 and 10,000 words;
// - BM_MemoryTextTools: peak memory of `garnel transcribe -f` / `pho -f`
//   and of `espeak-ng -x` / `--pho` on 200,000 words;
// - BM_SignalToEnd: SIGINT and SIGTERM to `garnel say -e zorna` in the
//   middle of a long text, and to espeak-ng, until the process is gone.
// Figures are medians of the trials (the text's own length for memory),
// with every trial beside them; the machine may be shared, so only ratios
// within one run mean much.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "support/pulse.h"
#include "support/run.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Recording;

constexpr int kTrials = 5;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sentences of ten words, as a text of n words (its last sentence cut short).
std::vector<std::string> Words(size_t n) {
  static const char* const kSentences[] = {
      "o menino foi cedo para a escola com a irmã.",
      "a chuva caiu forte durante a noite inteira na cidade.",
      "nós vamos comprar pão e leite na padaria da esquina.",
      "ela escreveu uma carta longa para o seu velho amigo.",
      "o trem chegou atrasado e todos correram para a plataforma.",
  };
  std::vector<std::string> out;
  for (size_t s = 0; out.size() < n; ++s) {
    std::istringstream in(kSentences[s % 5]);
    for (std::string w; out.size() < n && in >> w;) out.push_back(w);
  }
  if (!out.empty() && out.back().back() != '.') out.back() += '.';
  return out;
}

std::string Joined(const std::vector<std::string>& w) {
  std::string t;
  for (const std::string& x : w) t += (t.empty() ? "" : " ") + x;
  return t + "\n";
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string All(const std::vector<double>& v) {
  std::string s;
  char b[32];
  for (double x : v) {
    std::snprintf(b, sizeof b, " %.1f", x);
    s += b;
  }
  return s;
}

// The first loud sample heard at or after t, in ms after t; -1: none within 3 s.
double FirstLoudAfter(const Recording& r, int64_t t) {
  for (size_t i = r.IndexAt(t); i < r.samples.size(); ++i) {
    if (std::abs(r.samples[i]) < 600) continue;
    if (r.At(i) - t > 3'000'000'000) return -1;
    return static_cast<double>(r.At(i) - t) / 1e6;
  }
  return -1;
}

// Ends a program with SIGTERM (SIGKILL if it stays) and reaps it.
void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(5ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

double PeakNowMb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// Peak memory of a child run to its end, in MB: its own high-water mark,
// read every few milliseconds until it ends (what wait4 tells starts from
// this process's size, which the child was spawned from).
double RunToEnd(const std::vector<std::string>& args, const std::string& in = "/dev/null") {
  pid_t pid = testsupport::Spawn(args, in, "/dev/null");
  if (pid <= 0) return -1;
  double peak = -1;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    peak = std::max(peak, PeakNowMb(pid));
    std::this_thread::sleep_for(3ms);
  }
  return peak;
}

struct Pair {
  std::vector<double> ours, peer;
};

struct Figures {
  bool ok = false;
  std::string why;
  std::map<std::string, Pair> rows;  // "what" -> both sides
  std::vector<std::string> order;
  Pair& Row(const std::string& what) {
    if (!rows.count(what)) order.push_back(what);
    return rows[what];
  }
};

std::string Garnel() { return testsupport::Bin("garnel"); }

Figures Measure() {
  Figures f;
  testsupport::PulseServer pulse;
  if (!pulse.Start(&f.why)) return f;
  std::string br1 = platform::FindMbrolaDatabase("br1");
  if (br1.empty()) {
    f.why = "no mbrola-br1";
    return f;
  }
  std::string config = pulse.dir() + "/config";
  testsupport::WriteFile(config + "/garnel/GARNEL.INI",
                         testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
  testsupport::WriteFile(config + "/garnel/garnel.reg",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"" + br1 + "\"\n");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 0);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);

  struct Text {
    size_t words;
    std::string file;
  };
  std::vector<Text> texts;
  for (size_t n : {10, 1000, 100000}) {
    Text t{n, pulse.dir() + "/text" + std::to_string(n) + ".txt"};
    testsupport::WriteFile(t.file, Joined(Words(n)));
    texts.push_back(t);
  }

  // First sound: each trial started 1.5 s after the last began, the
  // program ended once it was heard.
  struct Side {
    std::string what;
    std::vector<std::string> ours, peer;
  };
  const std::vector<Side> sides = {
      {"-e zorna / espeak-ng -v mb-br1", {"say", "-e", "zorna"}, {"-v", "mb-br1"}},
      {"-e espeak / espeak-ng -v pt-br", {"say", "-e", "espeak"}, {"-v", "pt-br"}},
      {"diphone / espeak-ng -v pt-br", {"say"}, {"-v", "pt-br"}},
  };
  struct Start {
    std::string row;
    bool ours;
    int64_t at;
  };
  std::vector<Start> starts;
  pulse.StartRecording();
  for (const Text& t : texts)
    for (const Side& s : sides)
      for (int i = 0; i < kTrials; ++i)
        for (bool ours : {true, false}) {
          // The same file: on standard input for the speech tool, with -f
          // for espeak-ng (which takes one word of text on its command line).
          std::vector<std::string> args;
          if (ours) {
            args = {Garnel()};
            args.insert(args.end(), s.ours.begin(), s.ours.end());
          } else {
            args = {"espeak-ng"};
            args.insert(args.end(), s.peer.begin(), s.peer.end());
            args.insert(args.end(), {"-f", t.file});
          }
          int64_t at = NowNs();
          pid_t pid = testsupport::Spawn(args, ours ? t.file : "/dev/null", "/dev/null");
          std::this_thread::sleep_for(1200ms);
          End(pid);
          std::this_thread::sleep_for(300ms);
          starts.push_back({"first sound, " + std::to_string(t.words) + " words, " + s.what, ours, at});
        }

  // Signal to end, in the middle of a long text.
  for (int sig : {SIGINT, SIGTERM})
    for (int i = 0; i < kTrials; ++i)
      for (bool ours : {true, false}) {
        std::vector<std::string> args = ours ? std::vector<std::string>{Garnel(), "say", "-e", "zorna"}
                                             : std::vector<std::string>{"espeak-ng", "-v", "mb-br1", "-f", texts[1].file};
        pid_t pid = testsupport::Spawn(args, ours ? texts[1].file : "/dev/null", "/dev/null");
        std::this_thread::sleep_for(1500ms);
        int64_t t0 = NowNs();
        kill(pid, sig);
        waitpid(pid, nullptr, 0);
        Pair& p = f.Row(std::string(sig == SIGINT ? "SIGINT" : "SIGTERM") +
                        " to the end of the process, ms: say -e zorna / espeak-ng -v mb-br1");
        (ours ? p.ours : p.peer).push_back(static_cast<double>(NowNs() - t0) / 1e6);
        std::this_thread::sleep_for(300ms);
      }
  Recording r = pulse.StopRecording();
  for (const Start& s : starts) {
    double v = FirstLoudAfter(r, s.at);
    if (v < 0) continue;
    Pair& p = f.Row(s.row);
    (s.ours ? p.ours : p.peer).push_back(v);
  }

  // Memory 5 s into the long text, on the sound server.
  for (bool ours : {true, false}) {
    std::vector<std::string> args = ours ? std::vector<std::string>{Garnel(), "say", "-e", "zorna"}
                                         : std::vector<std::string>{"espeak-ng", "-v", "mb-br1", "-f", texts[2].file};
    pid_t pid = testsupport::Spawn(args, ours ? texts[2].file : "/dev/null", "/dev/null");
    std::this_thread::sleep_for(5s);
    Pair& p = f.Row("peak MB 5 s into 100,000 words: say -e zorna / espeak-ng -v mb-br1");
    (ours ? p.ours : p.peer).push_back(PeakNowMb(pid));
    End(pid);
  }

  // Memory writing a file, and of the text tools, run to their end.
  for (size_t n : {1000, 10000}) {
    std::vector<std::string> w = Words(n);
    std::string file = pulse.dir() + "/o" + std::to_string(n) + ".txt";
    testsupport::WriteFile(file, Joined(w));
    Pair& p = f.Row("peak MB, " + std::to_string(n) + " words to a file: say -e espeak -o / espeak-ng -w");
    p.ours.push_back(RunToEnd({Garnel(), "say", "-e", "espeak", "-o", pulse.dir() + "/o.wav"}, file));
    p.peer.push_back(RunToEnd({"espeak-ng", "-v", "pt-br", "-w", pulse.dir() + "/e.wav", "-f", file}));
  }
  std::string big = pulse.dir() + "/big.txt";
  testsupport::WriteFile(big, Joined(Words(200000)));
  {
    Pair& p = f.Row("peak MB, 200,000 words: transcribe -f / espeak-ng -q -x");
    p.ours.push_back(RunToEnd({Garnel(), "transcribe", "-f", big}));
    p.peer.push_back(RunToEnd({"espeak-ng", "-v", "pt-br", "-q", "-x", "-f", big}));
  }
  {
    Pair& p = f.Row("peak MB, 200,000 words: pho -f / espeak-ng -q --pho");
    p.ours.push_back(RunToEnd({Garnel(), "pho", "-f", big}));
    p.peer.push_back(RunToEnd({"espeak-ng", "-v", "mb-br1", "-q", "--pho", "-f", big}));
  }
  f.ok = true;
  return f;
}

const Figures& TheFigures() {
  static const Figures f = Measure();
  return f;
}

void Report(benchmark::State& state, const std::string& prefix) {
  const Figures& f = TheFigures();
  if (!f.ok) {
    state.SkipWithError(f.why.c_str());
    return;
  }
  for (auto _ : state) {
  }
  for (const std::string& what : f.order) {
    if (what.rfind(prefix, 0) != 0) continue;
    const Pair& p = f.rows.at(what);
    double ours = Median(p.ours), peer = Median(p.peer);
    std::printf("%-92s %8.1f %8.1f  ratio %5.2f   (ours:%s | peer:%s)\n", what.c_str(), ours, peer,
                peer > 0 ? ours / peer : -1, All(p.ours).c_str(), All(p.peer).c_str());
    state.counters[what.substr(0, 40) + " ratio"] = peer > 0 ? ours / peer : -1;
  }
}

void BM_FirstSound(benchmark::State& s) { Report(s, "first sound"); }
void BM_SignalToEnd(benchmark::State& s) { Report(s, "SIG"); }
void BM_MemoryLive(benchmark::State& s) { Report(s, "peak MB 5 s"); }
void BM_MemoryToFileAndTextTools(benchmark::State& s) { Report(s, "peak MB,"); }
BENCHMARK(BM_FirstSound)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignalToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryLive)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryToFileAndTextTools)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
