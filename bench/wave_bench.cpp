// The wave player's costs:
// - BM_BlockToFirstSample: wall time from WavePlayBlock until the real SDL
//   device's callback starts copying that block (dummy driver unless
//   SDL_AUDIODRIVER names another), with the device closed before each block
//   (arg 0: the open is part of it) or kept open (arg 1). It runs in a child
//   process: the other benchmarks of this binary use the headless backend.
// - BM_PeriodDropping: CPU time to shorten one second of voiced sound, block
//   by block as the player does (arg: 11025 Hz 8-bit, or 16000 Hz 16-bit).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "latencies.h"
#include "platform/platform.h"
#include "platform/sdl/audio.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void MeasureLatencies(bool keep_open, int n, int fd) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Options o;
  o.want_window = false;
  std::string error;
  if (!platform::Init(o, &error)) return;
  std::vector<uint8_t> s(2048, 100);
  for (int i = 0; i < n; ++i) {
    int64_t before = platform::sdl::LastBlockStartNs();
    int64_t t0 = NowNs();
    if (gnwav::WavePlayBlock(s.data(), static_cast<uint32_t>(s.size()), 11025, 8, 1) != 0) return;
    while (platform::sdl::LastBlockStartNs() == before) {
      if (NowNs() - t0 > 2'000'000'000) return;
      std::this_thread::yield();
    }
    double seconds = static_cast<double>(platform::sdl::LastBlockStartNs() - t0) / 1e9;
    if (write(fd, &seconds, sizeof seconds) != sizeof seconds) return;
    if (keep_open) {
      // Serve the block-done notice without WaveBusy, which would close.
      while (gnwav::WavePlayer().in_flight > 0) {
        platform::WaitMessage();
        gncrt::PumpMessages();
      }
    } else {
      gnwav::WaveStop();
    }
  }
}

const std::vector<double>& Latencies(bool keep_open) {
  static std::map<bool, std::vector<double>> cache;
  auto it = cache.find(keep_open);
  if (it != cache.end()) return it->second;
  return cache[keep_open] = benchsupport::FromChild<double>([&](int fd) { MeasureLatencies(keep_open, 40, fd); });
}

void BM_BlockToFirstSample(benchmark::State& state) {
  benchsupport::ReportLatencies(state, Latencies(state.range(0) != 0), "no SDL audio device could be used");
}
BENCHMARK(BM_BlockToFirstSample)->Arg(0)->Arg(1)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// One second of a voiced sound: a 120 Hz pulse train through a decaying
// resonance, as recorded speech looks to the period search.
std::vector<uint8_t> Voiced(uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < rate; ++i) {
    double t = static_cast<double>(i % (rate / 120)) / rate;
    double v = std::exp(-t * 400) * std::sin(2 * std::numbers::pi * 700 * t);
    if (bits == 8) {
      out.push_back(static_cast<uint8_t>(128 + std::lround(100 * v)));
    } else {
      int16_t s = static_cast<int16_t>(std::lround(25000 * v));
      out.push_back(static_cast<uint8_t>(s & 0xFF));
      out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
  }
  return out;
}

void BM_PeriodDropping(benchmark::State& state) {
  const bool wide = state.range(0) != 0;
  const uint32_t rate = wide ? 16000 : 11025;
  const uint16_t bits = wide ? 16 : 8;
  std::vector<uint8_t> sound = Voiced(rate, bits);
  std::vector<uint8_t> work(gnwav::kBlockSize);
  uint64_t kept = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < sound.size(); at += gnwav::kBlockSize) {
      uint32_t k = static_cast<uint32_t>(std::min<size_t>(gnwav::kBlockSize, sound.size() - at));
      std::memcpy(work.data(), sound.data() + at, k);
      kept += gnwav::ShortenPeriods(work.data(), k, bits, rate);
      benchmark::DoNotOptimize(work.data());
    }
  }
  state.SetLabel(std::to_string(rate) + " Hz " + std::to_string(bits) + "-bit; one iteration = 1 s of sound");
  state.counters["kept_share"] = static_cast<double>(kept) / (static_cast<double>(state.iterations()) * rate);
}
BENCHMARK(BM_PeriodDropping)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
