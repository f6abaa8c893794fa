// garnel say -s: one speed for every voice. The same sentence at speeds 1,
// 3 and 5 through the diphone voice, espeak-ng and the MBROLA-based engine
// (the real br1 voice), written with -o and timed from the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/wavhdr.h"
#include "zorna_fixture.h"
#include "support/run.h"

namespace zornatest {
namespace {

double Seconds(const std::string& path) {
  std::string f = testsupport::ReadFile(path);
  if (f.size() < 44) return 0;
  auto* p = reinterpret_cast<const uint8_t*>(f.data());
  uint32_t rate = platform::ReadLe32(p + 24), size = platform::ReadLe32(p + 40);
  uint16_t channels = platform::ReadLe16(p + 22), bits = platform::ReadLe16(p + 34);
  uint32_t per_second = rate * channels * (bits / 8);
  return per_second ? static_cast<double>(size) / per_second : 0;
}

TEST(SayAtASpeed, EveryVoiceTakesAboutTheSameTime) {
  std::string br1 = RealDatabase();
  if (br1.empty()) GTEST_SKIP() << "sem mbrola-br1";
  const std::string text = "O sistema lê em voz alta todos os textos que aparecem na tela do computador";
  std::map<std::string, std::map<int, double>> took;
  for (const char* engine : {"diphone", "espeak", "zorna"}) {
    for (int speed : {1, 3, 5}) {
      testsupport::RunOptions o;
      o.program = "garnel";
      o.files["config/garnel/garnel.reg"] =
          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"" + br1 + "\"\n";
      std::string wav = testsupport::TempDir("speed") + "/frase.wav";
      o.args = {"say", "-e", engine, "-s", std::to_string(speed), "-o", wav, text};
      testsupport::Run r = testsupport::RunProgram(o);
      ASSERT_EQ(r.exit_code, 0) << engine << " " << speed << ": " << r.stderr_text;
      took[engine][speed] = Seconds(wav);
    }
  }
  for (const auto& [engine, by_speed] : took) {
    std::printf("%-8s", engine.c_str());
    for (const auto& [speed, s] : by_speed) std::printf("  -s %d: %5.2f s", speed, s);
    std::printf("\n");
    EXPECT_GT(by_speed.at(1), by_speed.at(3) * 1.4) << engine;
    EXPECT_GT(by_speed.at(3), by_speed.at(5) * 1.4) << engine;
    // Within a fifth of the diphone voice at each speed.
    for (const auto& [speed, s] : by_speed) {
      double diphone = took["diphone"][speed];
      EXPECT_NEAR(s, diphone, diphone * 0.2) << engine << " -s " << speed;
    }
  }
}

}  // namespace
}  // namespace zornatest
