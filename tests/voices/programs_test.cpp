// The speech tool's engine commands, run as programs.
#include <gtest/gtest.h>

#include <cstring>

#include "support/run.h"

namespace {

// The real program is started and judged by its exit code and printed text alone. The failed
// checks print the whole output, since a changed space or voice number is enough to break a match.
TEST(VoicesCommand, ListsWhatEachEngineTypeOffers) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"voices", "--headless"};
  o.add_trace = false;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  const std::string& out = run.stdout_text;
  // espeak-ng's Brazilian voice is the first; the headless speech server
  // offers its two voices on both connections.
  EXPECT_NE(out.find("espeak-ng\n  VOZ=1   pt-br  roa/pt-BR (Portuguese (Brazil))\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Tipo 5: speech-dispatcher\n  VOZ=1   pt-BR  voz-teste-1\n  VOZ=2   pt-BR  voz-teste-2\n"),
            std::string::npos)
      << out;
  // The escapes are the two UTF-8 bytes of ã: what the program prints is compared as UTF-8.
  EXPECT_NE(out.find("Tipo 54: speech-dispatcher, segunda conex\xc3\xa3o\n  VOZ=1 "), std::string::npos) << out;
  EXPECT_NE(out.find("Tipo 3: motor com MBROLA\n"), std::string::npos) << out;
}

// The 16-bit samples of a WAV file's data chunk.
std::vector<int16_t> Samples(const std::string& wav, uint32_t* rate) {
  std::vector<int16_t> s;
  // A file too short for a header gives no samples and leaves *rate alone. The callers start rate
  // at 0, so their check on it fails before they divide by it.
  if (wav.size() < 44) return s;
  // Byte 24 of a plain 44-byte header holds the sample rate. The sound is taken to start right
  // after the header, and an odd last byte is dropped: 49 bytes give 2 samples.
  std::memcpy(rate, wav.data() + 24, 4);
  s.resize((wav.size() - 44) / 2);
  std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
  return s;
}

TEST(SayCommand, EspeakToAFileHoldsTheVoice) {
  testsupport::RunOptions o;
  o.program = "garnel";
  std::string dir = testsupport::TempDir("say-espeak");
  o.args = {"say", "-e", "espeak", "-o", dir + "/fala.wav", "Quarenta e dois."};
  o.add_trace = false;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  uint32_t rate = 0;
  std::vector<int16_t> s = Samples(testsupport::ReadFile(dir + "/fala.wav"), &rate);
  ASSERT_GT(rate, 0u);
  // Spoken words: most of a second, loud, with silence only between words.
  double seconds = static_cast<double>(s.size()) / rate;
  EXPECT_GT(seconds, 0.6);
  EXPECT_LT(seconds, 3.0);
  size_t loud = 0;
  // The limit is about 6% of full scale. Even a loud voice crosses zero all the time, so a tenth
  // of the samples over it is enough, while a silent file counts none.
  for (int16_t v : s) loud += std::abs(static_cast<int>(v)) > 2000;
  EXPECT_GT(loud, s.size() / 10);
}

TEST(GridTool, WavOutHoldsTheEspeakVoice) {
  testsupport::RunOptions o;
  std::string dir = testsupport::TempDir("grid-espeak");
  o.args = {"--wav-out", dir + "/sessao.wav"};
  o.script = "wait 3000\n";
  // TIPOSAPI=4 selects espeak-ng for the session, where the say command takes it from -e.
  o.ini = "[TRADUTOR]\nSAPI=S\n[SINTETIZADOR]\nDIFONES3=DIFONES3\n[SERVFALA]\nTIPOSAPI=4\n";
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // The whole list is compared, so a second text sent to the engine would fail here too.
  EXPECT_EQ(testsupport::Only(run.trace, {"engine"}), std::vector<std::string>{"engine \"Tavrim 18\""});
  uint32_t rate = 0;
  std::vector<int16_t> s = Samples(testsupport::ReadFile(dir + "/sessao.wav"), &rate);
  ASSERT_GT(rate, 0u);
  // "Tavrim dezoito": about a second of voice, not the clips' 8-bit sound.
  size_t loud = 0;
  for (int16_t v : s) loud += std::abs(static_cast<int>(v)) > 2000;
  // Loud samples are counted as time, not as a share of the file: at 22050 Hz this asks for more
  // than 4410 of them, however much silence the session records around the voice.
  EXPECT_GT(static_cast<double>(loud) / rate, 0.2);
  EXPECT_GT(static_cast<double>(s.size()) / rate, 0.7);
}

// Exit code 1 is for an engine that was accepted but could not open, 2 for arguments the command
// refuses.
TEST(SayCommand, AnEngineThatCannotOpenIsToldAndExitsOne) {
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string err;
  } rows[] = {
      {{"say", "--headless", "-e", "zorna", "oi"}, 1, "garnel: zorna: "},
      {{"say", "-e", "speechd", "-o", "x.wav", "oi"}, 2, "garnel say: o speech-dispatcher toca o som ele mesmo"},
      {{"say", "-e", "sapi", "oi"}, 2, "garnel say: motor desconhecido: sapi"},
  };
  for (const Row& r : rows) {
    testsupport::RunOptions o;
    o.program = "garnel";
    o.args = r.args;
    o.add_trace = false;
    o.ini = "[TRADUTOR]\nSAPI=N\n[SINTETIZADOR]\nDIFONES3=DIFONES3\n[ZORNATTS]\nMBROLA_DB=nao-existe\n";
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_EQ(run.exit_code, r.code) << r.args[2];
    // Only the start is compared, which leaves the reason after "zorna: " free. Shorter error
    // output fails the comparison without throwing.
    EXPECT_EQ(run.stderr_text.substr(0, r.err.size()), r.err) << run.stderr_text;
  }
}

}  // namespace
