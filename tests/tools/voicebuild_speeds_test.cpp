// The built voice at the five speeds of the shipped GARNEL.INI: one phrase
// said faster at each speed, and every piece of it heard.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run.h"

namespace {
namespace fs = std::filesystem;

const char* const kPhrase = "Tavrim 18. Novo valor inteiro. Quarenta e dois.";
// The pieces the session cuts the phrase into: words, a number, a full stop.
const char* const kPieces[] = {"Tavrim", "18", ".", "Novo valor inteiro", "Quarenta e dois"};

// The shipped configuration with the speed set to n.
std::string IniAtSpeed(int n) {
  std::string ini = testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI");
  std::regex speed(R"((\[TRADUTOR\][^\[]*?)\nVELOCIDADE=[^\n]*)");
  std::string out =
      std::regex_replace(ini, speed, "$1\nVELOCIDADE=" + std::to_string(n), std::regex_constants::format_first_only);
  if (out == ini)
    out = std::regex_replace(ini, std::regex(R"(\[TRADUTOR\])"), "[TRADUTOR]\nVELOCIDADE=" + std::to_string(n));
  return out;
}

struct Sound {
  std::vector<int16_t> samples;
  int rate = 0;
};

// What `garnel say` played, as the headless capture wrote it.
Sound Say(const std::string& text, int speed) {
  std::string dir = testsupport::TempDir("speed");
  std::string wav = dir + "/fala.wav";
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--headless", "-o", wav, text};
  o.ini = IniAtSpeed(speed);
  testsupport::Run r = testsupport::RunProgram(o);
  EXPECT_EQ(r.exit_code, 0) << r.stderr_text;
  Sound s;
  if (!fs::exists(wav)) return s;
  std::string f = testsupport::ReadFile(wav);
  if (f.size() < 44) return s;
  s.rate = int(uint8_t(f[24]) | uint8_t(f[25]) << 8 | uint8_t(f[26]) << 16);
  for (size_t i = 44; i + 1 < f.size(); i += 2) s.samples.push_back(int16_t(uint8_t(f[i]) | uint8_t(f[i + 1]) << 8));
  return s;
}

// Milliseconds in which the sound rises above 3 % of full scale.
double LoudMs(const Sound& s) {
  size_t n = 0;
  for (int16_t v : s.samples) n += std::abs(int(v)) > 1000;
  return s.rate ? 1000.0 * double(n) / s.rate : 0;
}

double Seconds(const Sound& s) { return s.rate ? double(s.samples.size()) / s.rate : 0; }

class Speeds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(GARNEL_DATA_ROOT) + "/som/.voicebuild-stamp"))
        << "build the voice-data target (make) first";
  }
};

TEST_F(Speeds, ThePhraseIsShorterAtEachHigherSpeed) {
  double previous = 0;
  for (int speed = 1; speed <= 5; ++speed) {
    Sound s = Say(kPhrase, speed);
    double t = Seconds(s);
    std::printf("velocidade %d: %.2f s\n", speed, t);
    EXPECT_GT(t, 1.0) << "speed " << speed;
    if (speed > 1) {
      EXPECT_LT(t, previous) << "speed " << speed << " is not faster than " << speed - 1;
    }
    previous = t;
  }
}

TEST_F(Speeds, EveryPieceIsHeardAtEverySpeed) {
  for (int speed = 1; speed <= 5; ++speed)
    for (const char* piece : kPieces) {
      Sound s = Say(piece, speed);
      EXPECT_GT(LoudMs(s), 20.0) << '"' << piece << "\" at speed " << speed << " is silent";
    }
}

// Numbers and clips are made faster too at the two fast speeds: their
// recordings from rapido/ are played, not the ones of the slower speeds.
TEST_F(Speeds, NumbersAndClipsAreFasterAtTheFastSpeeds) {
  for (const char* piece : {"1234", "999999", "A", "@"}) {
    double at3 = LoudMs(Say(piece, 3));
    for (int speed : {4, 5}) {
      double t = LoudMs(Say(piece, speed));
      std::printf("\"%s\": velocidade 3 %.0f ms, velocidade %d %.0f ms\n", piece, at3, speed, t);
      EXPECT_LT(t, 0.85 * at3) << '"' << piece << "\" at speed " << speed;
      EXPECT_GT(t, 0.3 * at3) << '"' << piece << "\" at speed " << speed;
    }
  }
}

}  // namespace
