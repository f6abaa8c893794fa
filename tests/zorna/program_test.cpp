// The programs with the MBROLA-based engine: the grid tool headless with
// --wav-out, and garnel say -e zorna -o with the real br1 voice.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/wavhdr.h"
#include "support/run.h"
#include "zorna_fixture.h"

namespace {

// The database name falsa must match the last part of the registry key that the grid tool's test
// writes, which leads on to falsa.db.
const char* kIni =
    "[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=3\n[ZORNATTS]\nMBROLA_DB=falsa\nDIR=c:\\kelbor\\zornatts\\\n";

struct Wave {
  uint32_t rate = 0;
  uint16_t bits = 0;
  std::vector<int16_t> samples;
};

// Fields are read at fixed offsets, so this suits only a plain 44-byte header. A shorter file
// gives rate 0; samples stay empty when the sound is not 16-bit or the stated size runs past the
// end.
Wave ReadWave(const std::string& path) {
  Wave w;
  std::string f = testsupport::ReadFile(path);
  if (f.size() < 44) return w;
  auto* p = reinterpret_cast<const uint8_t*>(f.data());
  w.rate = platform::ReadLe32(p + 24);
  w.bits = platform::ReadLe16(p + 34);
  uint32_t size = platform::ReadLe32(p + 40);
  if (w.bits == 16 && size <= f.size() - 44)
    w.samples.assign(reinterpret_cast<const int16_t*>(p + 44), reinterpret_cast<const int16_t*>(p + 44 + size));
  return w;
}

TEST(ZornaProgram, TheGridToolSpeaksThroughTheEngineIntoItsWavOut) {
  testsupport::RunOptions o;
  o.ini = kIni;
  o.env["GARNEL_MBROLA"] = "{bin}/fake_mbrola";
  o.files["config/garnel/garnel.reg"] =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\falsa]\n@=\"falsa.db\"\n";
  o.files["falsa.db"] = zornatest::FakeDatabase();
  std::string wav = testsupport::TempDir("zorna-wav") + "/tudo.wav";
  o.args = {"--wav-out", wav};
  o.script = "wait 4000\n";
  testsupport::Run r = testsupport::RunProgram(o);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  size_t engine_bytes = 0;
  // The prefix is 17 characters long, so the byte count starts at index 17.
  for (const std::string& l : r.trace)
    if (l.rfind("image 16000 16 1 ", 0) == 0) engine_bytes += std::stoul(l.substr(17));
  ASSERT_GT(engine_bytes, 0u);
  Wave w = ReadWave(wav);
  ASSERT_GT(w.rate, 0u);
  // The title's sound is all in the file: its tone is there, for as long.
  double seconds = static_cast<double>(w.samples.size()) / w.rate;
  // At 16000 mono samples of two bytes, 32000 bytes last one second: 64000 engine bytes need at
  // least 1.99 s in the file, at whatever rate it has.
  EXPECT_GE(seconds + 0.01, engine_bytes / 32000.0);
  // A file of the right length could still be silent, so some sample must be louder than 4000.
  int peak = 0;
  for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 4000);
}

TEST(ZornaProgram, SayWithTheRealVoiceWritesA16kHzFile) {
  std::string br1 = zornatest::RealDatabase();
  if (br1.empty()) GTEST_SKIP() << "sem mbrola-br1";
  testsupport::RunOptions o;
  o.program = "garnel";
  o.files["config/garnel/garnel.reg"] =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"" + br1 + "\"\n";
  std::string wav = testsupport::TempDir("zorna-say") + "/frase.wav";
  o.args = {"say", "-e", "zorna", "-o", wav, "Quarenta e dois reais, por favor."};
  testsupport::Run r = testsupport::RunProgram(o);
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  Wave w = ReadWave(wav);
  EXPECT_EQ(w.rate, 16000u);
  EXPECT_EQ(w.bits, 16);
  // A wrong rate does not stop the test, so the fixed 16000 keeps a rate of 0 out of the division.
  // The bounds stand for more than 19200 and fewer than 64000 samples.
  double seconds = w.samples.size() / 16000.0;
  EXPECT_GT(seconds, 1.2);
  EXPECT_LT(seconds, 4.0);
}

TEST(ZornaProgram, SayTellsWhyTheEngineDidNotOpen) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.env["GARNEL_MBROLA"] = "/nao/existe/mbrola";
  o.args = {"say", "-e", "zorna", "bom dia"};
  testsupport::Run r = testsupport::RunProgram(o);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.stderr_text.find("o programa mbrola não foi achado"), std::string::npos) << r.stderr_text;
}

// A voice program that ends well without the sound asked for: no sound at
// all, or half a sample at the end; from its first answer (the engine does
// not open) or only for longer texts (the text fails). Either way garnel
// say tells why and exits with 1.
TEST(ZornaProgram, SayWithAnMbrolaThatGivesNoSoundFails) {
  const std::pair<const char*, const char*> kRows[] = {
      {"silent:1", "o mbrola terminou sem dar som"},
      {"silent:3", "o mbrola terminou sem dar som"},
      {"odd:1", "o mbrola deu meia amostra no fim do som"},
      {"odd:3", "o mbrola deu meia amostra no fim do som"},
  };
  for (const auto& [mode, why] : kRows) {
    testsupport::RunOptions o;
    o.program = "garnel";
    o.ini = kIni;
    o.env["GARNEL_MBROLA"] = "{bin}/fake_mbrola";
    o.env["FAKE_MBROLA"] = mode;
    o.files["config/garnel/garnel.reg"] =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\falsa]\n@=\"falsa.db\"\n";
    o.files["falsa.db"] = zornatest::FakeDatabase();
    o.args = {"say", "--headless", "-e", "zorna", "bom dia, tudo bem com você?"};
    o.add_trace = false;
    testsupport::Run r = testsupport::RunProgram(o);
    EXPECT_EQ(r.exit_code, 1) << mode << ": " << r.stderr_text;
    EXPECT_NE(r.stderr_text.find(std::string("garnel: zorna: ") + why), std::string::npos) << mode << ": "
                                                                                           << r.stderr_text;
  }
}

}  // namespace
