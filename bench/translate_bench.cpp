// TranslateText over ordinary Portuguese text: words per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"

namespace {

// Times gntradutor::TranslateText on runs of words taken in rotation from the system's Brazilian
// word list. The rule files and the runs are held in function-local statics, so both are read once
// per process and before the timed loop begins. When the rules fail to load, the benchmark reports
// an error and measures nothing.
bool LoadRealRules() {
  static bool ok = gntradutor::LoadLetterRules(std::string(GARNEL_SOURCE_DATA) + "/regras.rgr") &&
                   gntradutor::LoadWordExceptions(std::string(GARNEL_SOURCE_DATA) + "/portug.exc");
  return ok;
}

// Runs of words as the speech router hands them over, in code page 1252.
const std::vector<std::string>& Runs() {
  static const std::vector<std::string> runs = [] {
    std::vector<std::string> out;
    std::ifstream in("/usr/share/dict/brazilian");
    std::string line, run;
    int words = 0;
    while (std::getline(in, line) && out.size() < 2000) {
      run += platform::Utf8ToCp1252(line) + " ";
      // Eight list lines make one run, so 2000 runs use the first 16,000 lines; a last group of
      // fewer than eight is dropped.
      if (++words == 8) {
        out.push_back(run);
        run.clear();
        words = 0;
      }
    }
    if (out.empty())
      out.push_back(platform::Utf8ToCp1252("Tavrim dezoito, a grade de números está vazia e você não digitou nada "));
    return out;
  }();
  return runs;
}

void BM_TranslateText(benchmark::State& state) {
  if (!LoadRealRules()) {
    state.SkipWithError("regras.rgr or portug.exc missing");
    return;
  }
  const auto& runs = Runs();
  size_t words = 0, i = 0;
  for (auto _ : state) {
    const std::string& r = runs[i++ % runs.size()];
    benchmark::DoNotOptimize(gntradutor::TranslateText(r));
    words += 8;
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TranslateText);

}  // namespace
