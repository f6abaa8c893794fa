// The MBROLA-based engine's front end, text to MBROLA lines, in words per
// second, beside espeak-ng -v mb-br1 -q --pho on the same 20 000-word text
// (words of wbrazilian drawn with a fixed seed, sentences of 12 words).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

// Measures two routes from the same generated text to phoneme lines: the zorna functions called in
// this process, and an espeak-ng child started anew for each iteration. Text() builds the text
// once; the first route converts it to code page 1252 before timing, the second writes it to a
// temporary file as UTF-8. Rates are per second of wall time, so the espeak-ng figure includes
// process start-up.
extern char** environ;

namespace {

constexpr size_t kWords = 20000;

// The text in UTF-8, one sentence a line.
const std::string& Text() {
  static const std::string text = [] {
    std::vector<std::string> words;
    std::ifstream in("/usr/share/dict/brazilian");
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) words.push_back(l);
    std::string t;
    uint64_t x = 20261218;
    for (size_t i = 0; i < kWords && !words.empty(); ++i) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      // Unsigned arithmetic wraps at 64 bits, which is the generator's modulus. The low bits of
      // such a generator repeat after short periods, so the index comes from the top 31.
      t += words[(x >> 33) % words.size()];
      // Index 11 closes the first sentence, 23 the second; 20,000 words make 1666 full sentences
      // and a last one of eight words with no full stop.
      t += i % 12 == 11 ? ".\n" : " ";
    }
    return t;
  }();
  return text;
}

bool LoadData() {
  static bool ok = [] {
    const std::string d = std::string(GARNEL_DATA_ROOT) + "/zornatts/";
    return zorna::LoadAbbreviations(d + "portug.abr") &&
           zorna::LoadTranscriptionData(d + "portug.nrl", d + "portug.exc") && zorna::LoadProsody(d + "portug.pro") &&
           zorna::LoadDiphoneList(d + "portug.dfn");
  }();
  return ok;
}

void BM_ZornaFrontEnd(benchmark::State& state) {
  if (!LoadData()) {
    state.SkipWithError("dados do motor Zorna ausentes na raiz de dados");
    return;
  }
  const std::string text = platform::Utf8ToCp1252(Text());
  size_t lines = 0;
  for (auto _ : state) {
    auto tokens = zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(text)), true);
    auto out = zorna::BuildPhonemeLines(zorna::TranscribeTokens(tokens), 1.0, 0.8);
    lines = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(kWords * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZornaFrontEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// espeak-ng reading the same text from a file, its phoneme lines thrown away.
void BM_EspeakPho(benchmark::State& state) {
  const std::string path = "/tmp/garnel-bench-zorna-" + std::to_string(getpid()) + ".txt";
  // The temporary stream is closed at the end of this statement, so the file is written out before
  // the first child opens it.
  std::ofstream(path) << Text();
  for (auto _ : state) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"espeak-ng", "-v", "mb-br1", "-q", "--pho", "-f", path.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("espeak-ng não foi encontrado");
      posix_spawn_file_actions_destroy(&fa);
      // Leaves the loop rather than the function, so the text file is still removed.
      break;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  unlink(path.c_str());
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(kWords * state.iterations()), benchmark::Counter::kIsRate);
}
// The work happens in a child, whose CPU time this process's own clock would miss.
BENCHMARK(BM_EspeakPho)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
