// The diphone synthesizer: seconds of sound made per second of CPU by
// SpeakPhonemes, buffers handed to the wave player on the headless clock.
// Uses the database built into the data root (DIFONES2) when there is one,
// else a synthetic database made here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diphone/gnsint.h"
#include "platform/platform.h"
#include "support/run.h"

namespace {
namespace fs = std::filesystem;

// Little-endian bytes of v, lowest first: Le(937, 2) gives 0xA9 0x03.
std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// Unit names of an index, as they are stored.
std::vector<std::string> IndexNames(const std::string& path) {
  std::string ind = testsupport::ReadFile(path);
  std::vector<std::string> names;
  // A record is 15 bytes: a length byte, 8 bytes of name, then 2 of length and 4 of offset as
  // MakeSyntheticDatabase writes them. A cut-off last record is ignored, and the length byte is
  // capped at 8 so that a name cannot run into the numbers.
  for (size_t at = 0; at + 15 <= ind.size(); at += 15)
    names.push_back(ind.substr(at + 1, std::min<size_t>(static_cast<unsigned char>(ind[at]), 8)));
  return names;
}

// Writes 95 units: 17 consonants times 5 vowels, plus each vowel plain and with CIRC. The index
// and the sample file are built side by side, so each offset matches its unit.
void MakeSyntheticDatabase(const std::string& dir) {
  std::vector<std::string> names;
  for (char c : std::string("BCDFGJKLMNPRSTVXZ"))
    for (char v : std::string("AEIOU")) names.push_back(std::string("$") + c + v);
  for (char v : std::string("AEIOU")) {
    names.push_back(std::string("$") + v);
    names.push_back(std::string("$") + v + "CIRC");
  }
  std::sort(names.begin(), names.end());
  std::string ind, dif;
  uint32_t n = 0;
  for (const std::string& name : names) {
    // Lengths cycle from 900 to 1603 samples, which fits the index's two-byte field.
    uint32_t length = 900 + 37 * (n++ % 20);
    std::string entry(1, static_cast<char>(name.size()));
    entry += name;
    // Pads the length byte and the name to 9 bytes, so that the numbers start at a fixed place.
    entry.resize(9, '\0');
    // The offset is the size of dif before this unit's samples are added, so this line must come
    // before the loop below.
    ind += entry + Le(length, 2) + Le(static_cast<uint32_t>(dif.size()), 4);
    // A sawtooth between 96 and 159, around the 8-bit midpoint of 128; sample 10 is 128 + 6 - 32 =
    // 102.
    for (uint32_t i = 0; i < length; ++i) dif += static_cast<char>(128 + ((i * 7) % 64) - 32);
  }
  testsupport::WriteFile(dir + "/DIFONES2.IND", ind);
  testsupport::WriteFile(dir + "/DIFONES2.DIF", dif);
}

// Phoneme text for every unit of the database: one word per unit name,
// stressed every third word.
std::string PhonemeText(const std::vector<std::string>& names) {
  std::string text;
  size_t n = 0;
  for (std::string name : names) {
    if (name.size() < 2 || name[0] != '$') continue;
    std::string mark;
    for (auto [tail, m] : {std::pair<const char*, const char*>{"CIRC", "^"}, {"TIL", "~"}})
      if (name.size() > 4 && name.ends_with(tail)) {
        name.resize(name.size() - std::string(tail).size());
        mark = m;
      }
    std::string word;
    for (char c : name.substr(1)) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // Only units that are kept count here. The first vowel of the word is put in upper case:
    // sorted names $A, $ACIRC, $BA, $BE give [A][a^][ba][bE].
    if (n++ % 3 == 0)
      for (char& c : word)
        if (std::string("aeiou").find(c) != std::string::npos) {
          c = static_cast<char>(c - 32);
          break;
        }
    text += "[" + word + mark + "]";
  }
  return text;
}

struct Setup {
  // Stays empty when the synthesizer fails to start, which BM_SpeakPhonemes takes as its sign to
  // skip.
  std::string phonemes;
  bool real = false;
};

// Builds a private work directory once per process. The configuration, the voice and the
// parameters are all set before StartSynthesizer is called.
Setup& Start() {
  static Setup setup = [] {
    Setup s;
    if (!platform::Headless()) {
      platform::Options o;
      o.headless = true;
      o.want_window = false;
      std::string error;
      platform::Init(o, &error);
    }
    std::string work = testsupport::TempDir("synth-bench");
    std::string diphones = work + "/difones", letters = work + "/letras";
    fs::create_directories(diphones);
    fs::create_directories(letters);
    std::string built = platform::DataRoot() + "/som/difones";
    // Both files are needed, since the index holds offsets into the other. Links let the built
    // database sit beside the rule files without copying it.
    if (fs::exists(built + "/DIFONES2.IND") && fs::exists(built + "/DIFONES2.DIF")) {
      fs::create_symlink(built + "/DIFONES2.IND", diphones + "/DIFONES2.IND");
      fs::create_symlink(built + "/DIFONES2.DIF", diphones + "/DIFONES2.DIF");
      s.real = true;
    } else {
      MakeSyntheticDatabase(diphones);
    }
    for (std::string file : {"regras.rgr", "portug.exc"}) {
      std::string source = std::string(GARNEL_SOURCE_DATA) + "/" + file;
      // A source file that does not exist becomes an empty one.
      testsupport::WriteFile(diphones + "/" + file, fs::exists(source) ? testsupport::ReadFile(source) : "");
    }
    testsupport::WriteFile(work + "/config/garnel/GARNEL.INI",
                           "[TRADUTOR]\ndirLetras=" + letters + "\nDIRDIFONES=" + diphones + "\n");
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    gnsint::SetVoiceDatabase("DIFONES2");
    gnsint::SetSynthesisParams(400, 0, 100);
    if (gnsint::StartSynthesizer() != 0) return s;
    s.phonemes = PhonemeText(IndexNames(diphones + "/DIFONES2.IND"));
    return s;
  }();
  return setup;
}

void BM_SpeakPhonemes(benchmark::State& state) {
  Setup& s = Start();
  if (s.phonemes.empty()) {
    state.SkipWithError("the synthesizer did not start");
    return;
  }
  // Summed over all iterations, as is the CPU time that kIsRate divides by, so the iteration count
  // cancels out: 10 seconds of sound in 2 CPU seconds reports 5.
  uint64_t samples = 0;
  // Each buffer starts with a header, which is not sound and is taken off; the rest counts as one
  // byte per sample.
  gnsint::SetOutputObserver([&](const uint8_t*, size_t bytes) { samples += bytes - gnsint::kHeaderSize; });
  for (auto _ : state) gnsint::SpeakPhonemes(s.phonemes, 0);
  gnsint::SetOutputObserver(nullptr);
  state.SetLabel(s.real ? "built database" : "synthetic database");
  // Seconds of sound per second of CPU.
  state.counters["sound_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(samples) / gnsint::kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpeakPhonemes)->Unit(benchmark::kMillisecond);

}  // namespace
