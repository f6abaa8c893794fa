// Sound on a private PulseAudio server (tests/support/pulse.h), each figure
// side by side with espeak-ng on the same server in the same run:
// - BM_KeyToValueHeard: a key posted from another thread, as a window's key
//   arrives, to the value's first sound heard ("42" after the key's click,
//   as the grid says a cell), and the value's first sample after the
//   click's end; espeak-ng (its library, playing by itself) asked to say
//   "42" at the key, to its first sound heard.
// - BM_StartupToFirstSound: `garnel say PHRASE` and `espeak-ng -v pt-br
//   PHRASE` started, to the first sound heard.
// - BM_KeyToSilence: a key during a long text (our Reset, espeak-ng's
//   espeak_Cancel) to the last sound heard.
// "Heard" is the null sink's monitor: the first sample at or above 600 of
// 32767, timed by when the recorder delivers samples (the null sink renders
// up to its latency, 10 ms, ahead), the same way on both sides. Figures are
// medians in milliseconds, the worst case beside them.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "latencies.h"
#include "platform/platform.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "support/pulse.h"
#include "support/pulse_session.h"
#include "support/run.h"

#if __has_include(<espeak-ng/speak_lib.h>)
#include <espeak-ng/speak_lib.h>
#define GARNEL_HAVE_ESPEAK 1
#else
#define GARNEL_HAVE_ESPEAK 0
#endif

extern char** environ;

namespace {

using namespace std::chrono_literals;
using testsupport::Recording;
using testsupport::Region;

constexpr int kKeys = 8;
constexpr int kCuts = 6;
constexpr int kStarts = 15;
constexpr double kClickMs = 256 * 1000.0 / 11025;  // the click's block
const char* const kPhrase = "linha 3 coluna 7";
const char* const kLongText = "um dois tres quatro cinco seis sete oito nove dez onze doze treze";

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WriteTime(int fd, int64_t t) {
  if (write(fd, &t, sizeof t) != sizeof t) _exit(5);
}

void Session(bool headless, const std::string& wav_out) { testsupport::StartPulseSession(headless, wav_out); }

// Keys posted from another thread while the session waits for them.
void PostKeys(int fd, int n, std::chrono::milliseconds first, std::chrono::milliseconds apart) {
  std::this_thread::sleep_for(first);
  for (int i = 0; i < n; ++i) {
    WriteTime(fd, NowNs());
    platform::PostMessage({platform::MsgType::Char, 'a', 0, 0});
    std::this_thread::sleep_for(apart + std::chrono::milliseconds(37 * i % 100));
  }
}

void OurKeys(int fd) {
  Session(false, "");
  std::thread poster(PostKeys, fd, kKeys, 500ms, 1500ms);
  for (int i = 0; i < kKeys; ++i) {
    gncrt::ReadKey();
    gnwin::ClickTone();
    gnwin::SpeakText("42");
    gnwin::WaitUntilQuiet();
  }
  poster.join();
  platform::Exit(0);
}

// Each text is cut some time after it starts; the next starts well after
// the cut, so that what is heard after a key is that text's end.
void OurCuts(int fd) {
  Session(false, "");
  std::atomic<int> started{-1};
  std::thread poster([fd, &started] {
    for (int i = 0; i < kCuts; ++i) {
      while (started.load() < i) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(800 + 37 * i));
      WriteTime(fd, NowNs());
      platform::PostMessage({platform::MsgType::Char, 'a', 0, 0});
    }
  });
  for (int i = 0; i < kCuts; ++i) {
    started.store(i);
    gnwin::SpeakText(kLongText);
    gncrt::ReadKey();
    gnwin::WaitUntilQuiet();
    std::this_thread::sleep_for(800ms);
  }
  poster.join();
  platform::Exit(0);
}

#if GARNEL_HAVE_ESPEAK
void EspeakStart() {
  if (espeak_Initialize(AUDIO_OUTPUT_PLAYBACK, 0, nullptr, 0) <= 0) _exit(3);
  if (espeak_SetVoiceByName("pt-br") != EE_OK) _exit(3);
  // Its audio stream opens at the first sound: a quiet word first.
  espeak_SetParameter(espeakVOLUME, 0, 0);
  espeak_Synth("um", 3, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  espeak_Synchronize();
  espeak_SetParameter(espeakVOLUME, 100, 0);
  std::this_thread::sleep_for(500ms);
}

void EspeakKeys(int fd) {
  EspeakStart();
  for (int i = 0; i < kKeys; ++i) {
    WriteTime(fd, NowNs());
    espeak_Synth("42", 3, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    std::this_thread::sleep_for(std::chrono::milliseconds(700 + 37 * i % 100));
  }
  espeak_Terminate();
}

void EspeakCuts(int fd) {
  EspeakStart();
  for (int i = 0; i < kCuts; ++i) {
    espeak_Synth(kLongText, std::strlen(kLongText) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(800 + 37 * i));
    WriteTime(fd, NowNs());
    espeak_Cancel();
    std::this_thread::sleep_for(800ms);
  }
  espeak_Terminate();
}
#endif

// Starts a program and waits for it; returns when it was started.
int64_t RunTimed(const std::vector<std::string>& args) {
  int64_t t = NowNs();
  pid_t pid = testsupport::Spawn(args, "/dev/null", "/dev/null");
  if (pid > 0) waitpid(pid, nullptr, 0);
  return t;
}

struct Side {
  std::vector<double> ms;
};

struct Figures {
  bool ok = false;
  std::string why;
  Side our_click, our_value, our_after_click, espeak_value;
  Side our_start, espeak_start;
  Side our_silence, espeak_silence;
};

// The first loud sample heard at or after t (ns), as ms after t; -1: none
// within a second.
double FirstLoudAfter(const Recording& r, int64_t t, size_t* at = nullptr) {
  for (size_t i = r.IndexAt(t); i < r.samples.size(); ++i) {
    if (std::abs(r.samples[i]) < 600) continue;
    if (r.At(i) - t > 1'000'000'000) return -1;
    if (at) *at = i;
    return static_cast<double>(r.At(i) - t) / 1e6;
  }
  return -1;
}

// The last loud sample heard within half a second after t (the cut), as ms
// after t (negative when the sound had paused before it).
double LastLoudAfter(const Recording& r, int64_t t) {
  double last = -1e9;
  for (size_t i = r.IndexAt(t - 300'000'000); i < r.samples.size(); ++i) {
    if (std::abs(r.samples[i]) < 600) continue;
    if (r.At(i) > t + 500'000'000) break;
    last = static_cast<double>(r.At(i) - t) / 1e6;
  }
  return last;
}

// In the headless rendering of the click and "42": how long after the
// click's end the value's first loud sample comes (its own lead-in).
double ValueLeadIn(const std::string& dir) {
  std::string wav = dir + "/click42.wav";
  benchsupport::FromChild<int64_t>([&](int) {
    Session(true, wav);
    gnwin::ClickTone();
    gnwin::SpeakText("42");
    gnwin::WaitUntilQuiet();
    platform::Exit(0);
  });
  std::string f = testsupport::ReadFile(wav);
  std::vector<int16_t> s(f.size() > 44 ? (f.size() - 44) / 2 : 0);
  if (!s.empty()) std::memcpy(s.data(), f.data() + 44, s.size() * 2);
  std::vector<Region> r = testsupport::Regions(s, 22050, 2);
  return r.size() >= 2 ? r[1].from - kClickMs : 0;
}

Figures Measure() {
  Figures f;
  testsupport::PulseServer pulse;
  if (!pulse.Start(&f.why)) return f;
  std::string config = pulse.dir() + "/config";
  testsupport::WriteFile(config + "/garnel/GARNEL.INI",
                         testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 0);
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  const double lead_in = ValueLeadIn(pulse.dir());

  pulse.StartRecording();
  std::vector<int64_t> our_keys = benchsupport::FromChild<int64_t>(OurKeys);
  std::vector<int64_t> our_cuts = benchsupport::FromChild<int64_t>(OurCuts);
  std::vector<int64_t> espeak_keys, espeak_cuts;
#if GARNEL_HAVE_ESPEAK
  espeak_keys = benchsupport::FromChild<int64_t>(EspeakKeys);
  espeak_cuts = benchsupport::FromChild<int64_t>(EspeakCuts);
#endif
  std::vector<int64_t> our_starts, espeak_starts;
  for (int i = 0; i < kStarts; ++i) {
    our_starts.push_back(RunTimed({testsupport::Bin("garnel"), "say", kPhrase}));
    std::this_thread::sleep_for(400ms);
    espeak_starts.push_back(RunTimed({"espeak-ng", "-v", "pt-br", kPhrase}));
    std::this_thread::sleep_for(400ms);
  }
  Recording r = pulse.StopRecording();
  if (r.samples.empty()) {
    f.why = "nothing was recorded";
    return f;
  }

  for (int64_t k : our_keys) {
    size_t click = 0;
    double c = FirstLoudAfter(r, k, &click);
    if (c < 0) continue;
    // The value: the first loud sample after the click's block.
    double v = FirstLoudAfter(r, r.At(click) + static_cast<int64_t>(kClickMs * 1e6 * 0.9));
    if (v < 0) continue;
    double value_ms = static_cast<double>(r.At(click) - k) / 1e6 + kClickMs * 0.9 + v;
    f.our_click.ms.push_back(c);
    f.our_value.ms.push_back(value_ms);
    f.our_after_click.ms.push_back(value_ms - lead_in - (c + kClickMs));
  }
  for (int64_t k : espeak_keys)
    if (double v = FirstLoudAfter(r, k); v >= 0) f.espeak_value.ms.push_back(v);
  for (int64_t k : our_cuts) f.our_silence.ms.push_back(LastLoudAfter(r, k));
  for (int64_t k : espeak_cuts) f.espeak_silence.ms.push_back(LastLoudAfter(r, k));
  for (int64_t k : our_starts)
    if (double v = FirstLoudAfter(r, k); v >= 0) f.our_start.ms.push_back(v);
  for (int64_t k : espeak_starts)
    if (double v = FirstLoudAfter(r, k); v >= 0) f.espeak_start.ms.push_back(v);
  f.ok = true;
  return f;
}

const Figures& TheFigures() {
  static const Figures f = Measure();
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

void Report(benchmark::State& state, const char* what, const std::vector<std::pair<const char*, const Side*>>& sides) {
  const Figures& f = TheFigures();
  if (!f.ok) {
    state.SkipWithError(f.why.c_str());
    return;
  }
  for (auto _ : state) {
  }
  std::printf("%s\n", what);
  for (const auto& [name, side] : sides) {
    std::string all;
    for (double v : side->ms) all += " " + std::to_string(static_cast<int>(std::lround(v)));
    std::printf("  %-28s median %6.1f ms  worst %6.1f ms  (all:%s)\n", name, Median(side->ms), Worst(side->ms),
                all.c_str());
    state.counters[name] = Median(side->ms);
  }
}

void BM_KeyToValueHeard(benchmark::State& state) {
  const Figures& f = TheFigures();
  Report(state, "key to the value heard (\"42\")",
         {{"ours_click", &f.our_click},
          {"ours_value", &f.our_value},
          {"ours_value_after_click_end", &f.our_after_click},
          {"espeak_value", &f.espeak_value}});
}
BENCHMARK(BM_KeyToValueHeard)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstSound(benchmark::State& state) {
  const Figures& f = TheFigures();
  Report(state, "start-up to the first sound heard (\"linha 3 coluna 7\")",
         {{"ours_garnel_say", &f.our_start}, {"espeak_ng_pt_br", &f.espeak_start}});
}
BENCHMARK(BM_StartupToFirstSound)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeyToSilence(benchmark::State& state) {
  const Figures& f = TheFigures();
  Report(state, "key during a long text to its last sound heard",
         {{"ours", &f.our_silence}, {"espeak_cancel", &f.espeak_silence}});
}
BENCHMARK(BM_KeyToSilence)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
