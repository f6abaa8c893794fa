// Every word of Debian's Brazilian word list, every letter and every digit,
// run through the shipped rules and respellings and the real synthesizer,
// asks for no unit that the built databases lack so badly that it falls
// through to the noise burst.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "diphone/gnsint.h"
#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "platform/platform.h"
#include "support/run.h"
#include "tools/voicebuild.h"

namespace {
namespace fs = std::filesystem;

const std::string kRoot = GARNEL_DATA_ROOT;
const char* const kWordList = "/usr/share/dict/brazilian";

// The built index's names, each unit 4 samples of 200; every letter clip 4
// samples of 60. What is left in the output besides silence is noise.
constexpr uint8_t kUnitValue = 200, kClipValue = 60;

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// Names of the units every speed's database holds: a unit missing at any
// speed counts as missing.
std::set<std::string> UnitsOfEverySpeed() {
  std::set<std::string> common;
  for (int speed = 1; speed <= voicebuild::kSpeeds; ++speed) {
    std::string index = testsupport::ReadFile(kRoot + "/som/difones/" + voicebuild::DatabaseName(speed) + ".IND");
    std::set<std::string> names;
    for (size_t at = 0; at + 15 <= index.size(); at += 15)
      names.insert(index.substr(at + 1, static_cast<uint8_t>(index[at])));
    if (speed == 1) {
      common = names;
    } else {
      std::set<std::string> both;
      for (const std::string& n : common)
        if (names.count(n)) both.insert(n);
      common = both;
    }
  }
  return common;
}

void WriteMarkerVoice(const std::string& dir, const std::string& database) {
  fs::create_directories(dir + "/letras");
  fs::create_directories(dir + "/difones");
  std::string index, data;
  for (const std::string& name : UnitsOfEverySpeed()) {  // std::set keeps the index order
    std::string entry(1, static_cast<char>(name.size()));
    entry += name;
    entry.resize(9, '\0');
    index += entry + Le(4, 2) + Le(static_cast<uint32_t>(data.size()), 4);
    data.append(4, static_cast<char>(kUnitValue));
  }
  testsupport::WriteFile(dir + "/difones/" + database + ".IND", index);
  testsupport::WriteFile(dir + "/difones/" + database + ".DIF", data);
  for (const char* f : {"regras.rgr", "portug.exc"})
    fs::copy_file(kRoot + "/som/difones/" + f, dir + "/difones/" + f, fs::copy_options::overwrite_existing);
  for (int b = 0; b < 256; ++b) {
    std::string w = "RIFF" + Le(40, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(11025, 4) + Le(11025, 4) +
                    Le(1, 2) + Le(8, 2) + "data" + Le(4, 4) + std::string(4, char(kClipValue));
    testsupport::WriteFile(dir + "/letras/_" + std::to_string(b) + ".wav", w);
  }
  testsupport::WriteFile(dir + "/config/garnel/GARNEL.INI",
                         "[TRADUTOR]\ndirLetras=" + dir + "/letras\nDIRDIFONES=" + dir + "/difones\n");
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
}

size_t noise_samples = 0;

void Count(const uint8_t* image, size_t bytes) {
  for (size_t i = gnsint::kHeaderSize; i < bytes; ++i)
    noise_samples += image[i] != 128 && image[i] != kUnitValue && image[i] != kClipValue;
}

std::vector<std::string> Words() {
  std::vector<std::string> words;
  std::ifstream in(kWordList);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) words.push_back(platform::Utf8ToCp1252(line));
  for (char c = 'a'; c <= 'z'; ++c) {
    words.push_back(std::string(1, c));
    words.push_back(std::string(1, static_cast<char>(c - 32)));
  }
  for (char c = '0'; c <= '9'; ++c) words.push_back(std::string(1, c));
  for (const char* accented : {"á", "à", "â", "ã", "é", "ê", "í", "ó", "ô", "õ", "ú", "ü", "ç"})
    words.push_back(platform::Utf8ToCp1252(accented));
  return words;
}

// Noise samples of one phoneme text.
size_t NoiseOf(const std::string& text) {
  noise_samples = 0;
  gnsint::SpeakPhonemes(gntradutor::TranslateText(text), 0);
  return noise_samples;
}

TEST(WordList, NoUnitOfAnyWordFallsThroughToNoise) {
  ASSERT_TRUE(fs::exists(kRoot + "/som/.voicebuild-stamp")) << "build the voice-data target (make) first";
  ASSERT_TRUE(fs::exists(kWordList)) << "install wbrazilian (scripts/setup.sh)";
  ASSERT_TRUE(fs::exists(std::string(GARNEL_SOURCE_DATA) + "/regras.rgr")) << "no rules file in data/";
  platform::Options o;
  o.headless = true;
  o.want_window = false;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;

  std::vector<std::string> words = Words();
  const std::string database = "MARCAS";
  WriteMarkerVoice(testsupport::TempDir("words"), database);
  gnsint::SetVoiceDatabase(database);
  gnsint::SetSynthesisParams(0, 0, 0);
  ASSERT_EQ(gnsint::StartSynthesizer(), 0);
  gnsint::SetOutputObserver(Count);

  // Many words a call; a call with noise is gone through word by word.
  size_t missing = 0;
  std::vector<std::string> examples;
  const size_t batch = 400;
  for (size_t first = 0; first < words.size(); first += batch) {
    std::string text;
    size_t end = std::min(words.size(), first + batch);
    for (size_t i = first; i < end; ++i) text += words[i] + " ";
    if (NoiseOf(text) == 0) continue;
    for (size_t i = first; i < end; ++i) {
      if (NoiseOf(words[i]) == 0) continue;
      ++missing;
      if (examples.size() < 10) examples.push_back(words[i] + " " + gntradutor::TranslateText(words[i]));
    }
  }
  gnsint::SetOutputObserver(nullptr);
  gnsint::CloseSynthesizer();
  std::printf("%zu palavras, letras e algarismos; %zu com unidade faltando\n", words.size(), missing);
  std::string shown;
  for (const std::string& e : examples) shown += "\n  " + e;
  EXPECT_EQ(missing, 0u) << "words whose units fall through to noise, for example:" << shown;
}

}  // namespace
