// The built voice, spoken by the synthesizer at the five speeds of the
// shipped GARNEL.INI: how its units join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "audio/gnwav.h"
#include "diphone/gnsint.h"
#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "support/run.h"
#include "synth_fixture.h"

namespace {
namespace fs = std::filesystem;

// Fifty words of everyday Portuguese, without numbers or punctuation.
const char* const kParagraph =
    "Quando a gente chega em casa depois de um dia longo de trabalho quer ouvir as "
    "noticias do bairro saber se choveu na cidade e conferir a tabela de valores que "
    "ficou aberta no computador antes de sair enquanto o cafe esfria sobre a mesa da "
    "cozinha e o gato dorme tranquilo perto da janela fechada";

int IniValue(const std::string& ini, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(ini, m, std::regex("\n" + key + "=([0-9]+)"))) return 0;
  return std::stoi(m[1]);
}

int LargestStep(const std::vector<uint8_t>& s) {
  int largest = 0;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(int(s[i]) - int(s[i - 1])));
  return largest;
}

struct Measure {
  int largest_step = 0;        // of 256, across a join of two pieces
  size_t longest_silence = 0;  // samples within one sample of 128, inside a word
  size_t joins = 0;
  std::string where;                                // of the longest silence
  int largest_in_sound = 0, largest_shortened = 0;  // any step, before and after period dropping
  double shortened_share = 0;                       // of the samples left
};

// Each word on its own, so that what lies inside a word is known.
Measure SpeakParagraph() {
  Measure m;
  synthtest::Capture capture;
  std::vector<std::vector<size_t>> joins;
  capture.Start();
  gnsint::SetOutputObserver([&](const uint8_t* image, size_t bytes) {
    capture.images.emplace_back(image + gnsint::kHeaderSize, image + bytes);
    joins.push_back(gnsint::BufferJoins());
  });
  std::istringstream words(kParagraph);
  for (std::string w; words >> w;) gnsint::SpeakPhonemes(gntradutor::TranslateText(platform::Utf8ToCp1252(w)), 0);
  capture.Stop();
  size_t total = 0, kept = 0;
  for (size_t b = 0; b < capture.images.size(); ++b) {
    const std::vector<uint8_t>& s = capture.images[b];
    for (size_t j : joins[b]) {
      if (j == 0 || j >= s.size()) continue;
      ++m.joins;
      m.largest_step = std::max(m.largest_step, std::abs(int(s[j]) - int(s[j - 1])));
    }
    // The wave player's period dropping, as for a sound without a faster
    // recording: its cuts must not step beyond the wave's own steps.
    m.largest_in_sound = std::max(m.largest_in_sound, LargestStep(s));
    std::vector<uint8_t> cut;
    for (size_t at = 0; at < s.size(); at += 8192) {
      std::vector<uint8_t> block(s.begin() + long(at), s.begin() + long(std::min(s.size(), at + 8192)));
      block.resize(gnwav::ShortenPeriods(block.data(), uint32_t(block.size()), 8, gnsint::kRate));
      cut.insert(cut.end(), block.begin(), block.end());
    }
    m.largest_shortened = std::max(m.largest_shortened, LargestStep(cut));
    total += s.size();
    kept += cut.size();
    // Inside the word: from its first sound to its last.
    auto quiet = [&](size_t i) { return std::abs(int(s[i]) - 128) <= 1; };
    size_t first = 0, last = s.size();
    while (first < last && quiet(first)) ++first;
    while (last > first && quiet(last - 1)) --last;
    size_t run = 0;
    for (size_t i = first; i < last; ++i) {
      run = quiet(i) ? run + 1 : 0;
      if (run > m.longest_silence) m.where = "palavra " + std::to_string(b + 1) + ", amostra " + std::to_string(i);
      m.longest_silence = std::max(m.longest_silence, run);
    }
  }
  m.shortened_share = total ? double(kept) / double(total) : 1;
  return m;
}

TEST(SynthJoins, UnitsJoinWithoutStepsOrGapsAtEverySpeed) {
  const std::string root = GARNEL_DATA_ROOT;
  if (!fs::exists(root + "/som/.voicebuild-stamp")) GTEST_SKIP() << "build the voice-data target first";
  synthtest::InitHeadless();
  const std::string ini = testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI");
  std::string config = testsupport::TempDir("joins");
  testsupport::WriteFile(config + "/garnel/GARNEL.INI",
                         "[TRADUTOR]\ndirLetras=" + root + "/som/letras\nDIRDIFONES=" + root + "/som/difones\n");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  for (int speed = 1; speed <= 5; ++speed) {
    std::string n = std::to_string(speed);
    gnsint::SetVoiceDatabase("DIFONES" + n);
    gnsint::SetSynthesisParams(IniValue(ini, "CORTEFON" + n), IniValue(ini, "SOBRAFON" + n),
                               IniValue(ini, "INTERPAL" + n));
    ASSERT_EQ(gnsint::StartSynthesizer(), 0) << "speed " << n;
    Measure m = SpeakParagraph();
    gnsint::CloseSynthesizer();
    double silence_ms = 1000.0 * double(m.longest_silence) / gnsint::kRate;
    std::printf("velocidade %d: %zu junções, maior salto %d de 256, maior silêncio dentro de palavra %.1f ms (%s)\n",
                speed, m.joins, m.largest_step, silence_ms, m.where.c_str());
    std::printf("  com períodos tirados: %.0f%% das amostras, maior salto %d (sem tirar: %d)\n",
                100 * m.shortened_share, m.largest_shortened, m.largest_in_sound);
    // Cut at the peaks, the steps were three times the wave's own.
    EXPECT_LE(m.largest_shortened, m.largest_in_sound + 8) << "speed " << n;
    EXPECT_GT(m.joins, 50u);
    EXPECT_LE(m.largest_step, 16) << "speed " << n;
    EXPECT_LE(silence_ms, 5.0) << "speed " << n;
  }
}

}  // namespace
