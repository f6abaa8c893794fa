// The voice engines against the clips and the diphone synthesizer, with the
// real backend (SDL's dummy driver unless SDL_AUDIODRIVER names another),
// each in a child process:
// - BM_SpeakToFirstSample: wall time from SpeakText until the first block
//   is written to the sound device, for the same text (arg 0: espeak-ng,
//   whose samples come from its thread; arg 1: clips and diphones).
// - BM_KeyToSilence: wall time from a key arriving while a long text sounds
//   until the sound is cut: the device's reset for espeak-ng (arg 0) and
//   the clips and diphones (arg 1), the server's cancel notice for a
//   private speech-dispatcher (arg 2; skipped when it cannot start). SDL
//   still plays what its own buffer holds after the reset.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "latencies.h"
#include "platform/platform.h"
#include "platform/speech_engines.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "support/run.h"
#include "voices/gnsapi.h"
#include "voices_real/speechd_server.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The real device, with the time of the first write and of the last reset.
class Timing final : public platform::WaveOut {
 public:
  explicit Timing(platform::WaveOut* real) : real_(real) {}
  int32_t DeviceCount() override { return real_->DeviceCount(); }
  std::string DeviceName(int32_t id) override { return real_->DeviceName(id); }
  int32_t Open(int32_t id, const platform::WaveFormat& f) override { return real_->Open(id, f); }
  int32_t Prepare(platform::WaveBlock* b) override { return real_->Prepare(b); }
  int32_t Write(platform::WaveBlock* b) override {
    if (first_write == 0) first_write = NowNs();
    return real_->Write(b);
  }
  int32_t Unprepare(platform::WaveBlock* b) override { return real_->Unprepare(b); }
  int32_t Reset() override {
    last_reset = NowNs();
    return real_->Reset();
  }
  int32_t Close() override { return real_->Close(); }

  std::atomic<int64_t> first_write{0}, last_reset{0};

 private:
  platform::WaveOut* real_;
};

enum Path { kEspeak, kPieces, kSpeechd };

const std::string kShort = "Novo valor inteiro";
std::string LongText() {
  std::string t;
  for (int i = 0; i < 20; ++i) t += "Esta frase longa continua por muito tempo. ";
  return t;
}

// Opens the path's engine in place of the configured one.
bool UsePath(Path p) {
  gnwin::SpeechState& st = gnwin::Speech();
  if (st.engine_open) gnsapi::EngineClose();
  st.engine_open = false;
  if (p == kPieces) return true;
  int32_t type = p == kEspeak ? 4 : 5;
  st.engine_open = gnsapi::EngineOpen(0, 0, 0, type, "");
  st.engine_type = type;
  return st.engine_open;
}

void Measure(Path path, bool key, int n, int fd) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string dir = testsupport::TempDir("engine-bench");
  testsupport::WriteFile(dir + "/garnel/GARNEL.INI",
                         testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  voicestest::PrivateSpeechd server;
  if (path == kSpeechd) {
    std::string why;
    if (!server.Start(&why)) return;
    setenv("SPEECHD_ADDRESS", server.Address().c_str(), 1);
  }
  platform::Options o;
  o.want_window = false;
  std::string error;
  if (!platform::Init(o, &error)) return;
  Timing timing(&platform::WaveDevice());
  platform::SetWaveDevice(&timing);
  gnwin::StartSession(0, "");
  if (!UsePath(path)) return;
  for (int i = 0; i < n; ++i) {
    double seconds = 0;
    timing.first_write = 0;
    timing.last_reset = 0;
    if (!key) {
      int64_t t0 = NowNs();
      if (path == kPieces) {
        // The first block is all that is measured: a key then cuts the rest.
        std::thread([&timing] {
          while (timing.first_write == 0) std::this_thread::yield();
          platform::PostMessage({platform::MsgType::Char, 'x', 0, 0});
        }).detach();
        gnwin::SpeakText(kShort);
      } else {
        gnwin::SpeakText(kShort);
        while (timing.first_write == 0 && NowNs() - t0 < 2'000'000'000) gncrt::Delay(0);
      }
      seconds = static_cast<double>(timing.first_write - t0) / 1e9;
      gnwin::StopSpeech();
      gncrt::ClearKeys();
    } else {
      // The key comes from another thread 300 ms into the sound, while the
      // program sits waiting as the grid tool does.
      std::atomic<int64_t> pressed{0};
      std::thread keyboard([&] {
        while (path != kSpeechd && timing.first_write == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pressed = NowNs();
        platform::PostMessage({platform::MsgType::Char, 'x', 0, 0});
      });
      if (path == kPieces) {
        gnwin::SpeakText(LongText());
        keyboard.join();
        seconds = static_cast<double>(timing.last_reset - pressed) / 1e9;
      } else if (path == kEspeak) {
        gnwin::SpeakText(LongText());
        gncrt::ReadKey();
        keyboard.join();
        seconds = static_cast<double>(timing.last_reset - pressed) / 1e9;
      } else {
        gnwin::SpeakText(LongText());
        gncrt::ReadKey();
        keyboard.join();
        // The server's word that it cut the message.
        platform::Message m;
        int64_t limit = NowNs() + 2'000'000'000;
        bool cancelled = false;
        while (!cancelled && NowNs() < limit) {
          while (platform::PeekMessage(m))
            if (m.type == platform::MsgType::Engine && m.wparam == platform::kSpeakCancel) cancelled = true;
          if (!cancelled) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        if (!cancelled) return;
        seconds = static_cast<double>(NowNs() - pressed) / 1e9;
      }
      gncrt::ClearKeys();
      gnwin::WaitUntilQuiet();
    }
    if (seconds <= 0 || write(fd, &seconds, sizeof seconds) != sizeof seconds) return;
  }
  gnsapi::EngineClose();
  server.Stop();
  platform::Exit(0);
}

const std::vector<double>& Latencies(Path path, bool key) {
  static std::map<std::pair<int, bool>, std::vector<double>> cache;
  auto k = std::make_pair(static_cast<int>(path), key);
  if (auto it = cache.find(k); it != cache.end()) return it->second;
  return cache[k] = benchsupport::FromChild<double>([&](int fd) { Measure(path, key, 20, fd); });
}

void Report(benchmark::State& state, const std::vector<double>& lat, const char* label) {
  benchsupport::ReportLatencies(state, lat, "this path could not be measured here");
  state.SetLabel(label);
}

const char* const kLabels[] = {"espeak-ng", "clips and diphones", "speech-dispatcher"};

void BM_SpeakToFirstSample(benchmark::State& state) {
  Path p = static_cast<Path>(state.range(0));
  Report(state, Latencies(p, false), kLabels[p]);
}
BENCHMARK(BM_SpeakToFirstSample)
    ->Arg(kEspeak)
    ->Arg(kPieces)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_KeyToSilence(benchmark::State& state) {
  Path p = static_cast<Path>(state.range(0));
  Report(state, Latencies(p, true), kLabels[p]);
}
BENCHMARK(BM_KeyToSilence)
    ->Arg(kEspeak)
    ->Arg(kPieces)
    ->Arg(kSpeechd)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
