// garnel normalize, transcribe and pho print their stage; what pho prints
// MBROLA turns into speech that measures like espeak-ng's own br1 rendering
// of the same text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "real_data.h"
#include "support/run.h"
#include "tools/voicebuild.h"

namespace zornatest {
namespace {

testsupport::Run Garnel(const std::vector<std::string>& args) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = args;
  o.headless = false;
  o.add_trace = false;
  o.timeout_s = 60;
  return testsupport::RunProgram(o);
}

TEST(Tools, EachStageIsPrinted) {
  testsupport::Run n = Garnel({"normalize", "Sr. Silva, 2ª vez"});
  EXPECT_EQ(n.exit_code, 0) << n.stderr_text;
  EXPECT_EQ(n.stdout_text, "senhor Silva, segunda  vez\n");
  testsupport::Run t = Garnel({"transcribe", "casa"});
  EXPECT_EQ(t.exit_code, 0) << t.stderr_text;
  EXPECT_EQ(t.stdout_text, ";000|\n__\n\n;676|casa\n¨k\n>a\n¨z\na\n\n__\n");
  testsupport::Run p = Garnel({"pho", "casa"});
  EXPECT_EQ(p.exit_code, 0) << p.stderr_text;
  EXPECT_NE(p.stdout_text.find(";casa\nk "), std::string::npos) << p.stdout_text;
  testsupport::Run bad = Garnel({"pho", "--dados", "/nao/existe", "casa"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.stderr_text.find("Erro no arquivo de abreviaturas"), std::string::npos) << bad.stderr_text;
  // The speed and pitch of the engine's front: at speed 10 the 80 ms k of
  // "casa" lasts 10 ms; pitch 11 doubles the targets.
  testsupport::Run fast = Garnel({"pho", "--velocidade", "10", "--tom", "11", "casa"});
  EXPECT_NE(fast.stdout_text.find(";casa\nk 10 50 214\n"), std::string::npos) << fast.stdout_text;
  EXPECT_EQ(Garnel({"pho", "--tom", "100", "casa"}).exit_code, 2);
  EXPECT_EQ(Garnel({"pho", "--velocidade", "x", "casa"}).exit_code, 2);
  testsupport::Run dash = Garnel({"normalize", "--", "-5"});
  EXPECT_EQ(dash.stdout_text, "menos cinco \n");
}

// A file is read a part at a time, a sentence at a time printed: what the
// stages print of it is what they print of the same words given on the
// command line, a character cut between two reads (the ã across the first
// 64 KiB) included, the words given first and the files after them.
TEST(Tools, AFileIsReadAsTheTextIsMade) {
  std::string dir = testsupport::TempDir("tools-file");
  std::string text;
  for (int i = 0; i < 13107; ++i) text += i % 7 == 6 ? "casa. " : "casa ";
  text.resize(65535, ' ');
  text += "ãe. Fim do texto.";
  testsupport::WriteFile(dir + "/a.txt", text);
  testsupport::WriteFile(dir + "/b.txt", "Outro arquivo.");
  for (const char* stage : {"normalize", "transcribe", "pho"}) {
    SCOPED_TRACE(stage);
    testsupport::Run from_file = Garnel({stage, "Primeiro.", "-f", dir + "/a.txt", "-f", dir + "/b.txt"});
    testsupport::Run from_words = Garnel({stage, "Primeiro.", text, "Outro arquivo."});
    EXPECT_EQ(from_file.exit_code, 0) << from_file.stderr_text;
    EXPECT_EQ(from_file.stdout_text, from_words.stdout_text);
    EXPECT_NE(from_file.stdout_text.find("ãe"), std::string::npos);
  }
  EXPECT_EQ(Garnel({"pho", "-f", dir + "/nao-existe.txt"}).exit_code, 1);
}

struct Measure {
  double seconds = 0, rms = 0;
  int pauses = 0;  // silent stretches of 100 ms or more inside the speech
};

Measure Sound(const std::string& pho, const std::string& db) {
  std::string raw = Capture({"mbrola", "-e", db, "-", "-.raw"}, pho + "\n#\n");
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  Measure m;
  m.seconds = static_cast<double>(s.size()) / 16000;
  double sum = 0;
  size_t loud = 0, first = s.size(), last = 0;
  const size_t frame = 160;  // 10 ms
  std::vector<bool> silent;
  for (size_t i = 0; i + frame <= s.size(); i += frame) {
    double e = 0;
    for (size_t k = i; k < i + frame; ++k) e += static_cast<double>(s[k]) * s[k];
    double r = std::sqrt(e / frame);
    silent.push_back(r < 200);
    if (r >= 200) {
      sum += e, loud += frame;
      first = std::min(first, i / frame), last = i / frame;
    }
  }
  m.rms = loud ? std::sqrt(sum / static_cast<double>(loud)) : 0;
  int run = 0;
  for (size_t f = first; f <= last && f < silent.size(); ++f) {
    run = silent[f] ? run + 1 : 0;
    if (run == 10) ++m.pauses;
  }
  return m;
}

TEST(Tools, PhoLinesBecomeSpeechLikeEspeakNgs) {
  const std::string db = voicebuild::FindMbrolaDatabase("br1");
  ASSERT_FALSE(db.empty());
  const std::string text = "Bom dia, tudo bem com você? Hoje vamos falar da nossa cidade.";
  testsupport::Run p = Garnel({"pho", text});
  ASSERT_EQ(p.exit_code, 0) << p.stderr_text;
  Measure ours = Sound(p.stdout_text, db);
  Measure theirs = Sound(Capture({"espeak-ng", "-v", "mb-br1", "-q", "--pho", text}, ""), db);
  std::printf("nossa fala: %.2f s, nível %.0f, %d pausas; espeak-ng: %.2f s, nível %.0f, %d pausas\n", ours.seconds,
              ours.rms, ours.pauses, theirs.seconds, theirs.rms, theirs.pauses);
  EXPECT_GT(ours.seconds, 0.6 * theirs.seconds);
  EXPECT_LT(ours.seconds, 1.8 * theirs.seconds);
  EXPECT_GT(ours.rms, 0.5 * theirs.rms);
  EXPECT_LT(ours.rms, 2.0 * theirs.rms);
  // The comma and the question mark are heard as pauses, as in espeak-ng.
  EXPECT_GE(ours.pauses, 2);
}

}  // namespace
}  // namespace zornatest
