// Prosody on small prosody and diphone files: loading and its messages,
// tokens, contours, durations, pitch targets and bridges.
#include <gtest/gtest.h>

#include "fixture.h"
#include "zorna/uttsProsodia.h"

namespace zornatest {
namespace {

const char* const kProsody =
    "; sections in an unusual order\n"
    "[PROSÓDIA]\n"
    "HERTZ=200\n"
    "TABHERTZ=0,50,60,70,80,100,120,140,160,180\n"
    "XX | XX|=545\n"
    "|QU|=123\n"
    "QU|XX|=?82\n"
    "|XX|!!=731\n"
    "--|XX|=676\n"
    "|XX|=565\n"
    "[CHAVES]\n"
    "* comment\n"
    "que=qu\n"
    "  Onde = QUX  \n"
    "[DURAÇÃO]\n"
    "a=100\n"
    " k = 80\n"
    "s=abc\n"
    "_,=200\n";

TEST(ProsodyFile, SectionsInAnyOrderAndABadDuration) {
  MessageLog log;
  ASSERT_TRUE(zorna::LoadProsody(WriteData("p.pro", kProsody)));
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Configuração da prosódia: fonema errado: s=abc"}));
  zorna::ProsodyTables t = zorna::ProsodySummary();
  EXPECT_EQ(t.base_pitch, 200);
  EXPECT_EQ(t.pitch_table[9], 180);
  EXPECT_EQ(t.durations, 4u);
  EXPECT_EQ(t.keywords, 2u);
  EXPECT_EQ(t.contour_rules, 6u);
  EXPECT_EQ(zorna::PhonemeDuration("k"), 80);
  EXPECT_EQ(zorna::PhonemeDuration("s"), 100);
  EXPECT_EQ(zorna::PhonemeDuration("_,"), 200);
  EXPECT_EQ(zorna::PhonemeDuration("x"), 100);
  EXPECT_EQ(zorna::KeywordClass("QUE"), "QU");
  EXPECT_EQ(zorna::KeywordClass("onde"), "QU");
  EXPECT_EQ(zorna::KeywordClass("casa"), "");
}

TEST(ProsodyFile, EveryFaultIsToldAndFailsTheLoad) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "Duração dos difones errada ou ausente"},
      {"[DURAÇÃO]\nxyz\n", "Configuração da prosódia: fonema errado: xyz"},
      {"[DURAÇÃO]\na=1\n", "Prosódia: palavras chaves ausentes"},
      {"[DURAÇÃO]\n[CHAVES]\nabc\n", "Configuração da prosódia: chave errada: abc"},
      {"[DURAÇÃO]\n[CHAVES]\n", "Prosódia: especificações ausentes"},
      {"[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\nsem igual\n", "Configuração da prosódia: chave errada: SEM IGUAL"},
      // a header must stand alone on its line (blanks around are allowed)
      {"[DURAÇÃO] x\n[CHAVES]\n[PROSÓDIA]\n", "Duração dos difones errada ou ausente"},
  };
  for (const auto& [file, message] : cases) {
    MessageLog log;
    EXPECT_FALSE(zorna::LoadProsody(WriteData("bad.pro", file))) << file;
    EXPECT_EQ(log.texts, (std::vector<std::string>{message})) << file;
  }
  MessageLog log;
  EXPECT_FALSE(zorna::LoadProsody("/nao/existe/portug.pro"));
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Configuração da prosódia não foi achada"}));
}

TEST(ProsodyFile, OverlongLinesAndFullTables) {
  std::string f = "[DURAÇÃO]\n" + std::string(100000, 'a') + "=5\n";
  for (int i = 0; i < 150; ++i) f += "d" + std::to_string(i) + "=1\n";
  f += "[CHAVES]\n" + std::string(100000, 'w') + "=" + std::string(100000, 'c') + "\n";
  for (int i = 0; i < 1200; ++i) f += "w" + std::to_string(i) + "=k\n";
  f += "[PROSÓDIA]  \nHERTZ=x\nTABHERTZ=1,2\n" + std::string(100000, '|') + "=" + std::string(100000, '1') + "\n";
  for (int i = 0; i < 400; ++i) f += "|XX|=555\n";
  MessageLog log;
  ASSERT_TRUE(zorna::LoadProsody(WriteData("big.pro", f)));
  zorna::ProsodyTables t = zorna::ProsodySummary();
  EXPECT_EQ(t.durations, zorna::kMaxDurations);
  EXPECT_EQ(t.keywords, zorna::kMaxKeywords);
  EXPECT_EQ(t.contour_rules, zorna::kMaxContourRules);
  EXPECT_EQ(t.base_pitch, zorna::kDefaultBasePitch);  // not a number: kept
  EXPECT_EQ(t.pitch_table[0], 1);
  EXPECT_EQ(zorna::PhonemeDuration("aa"), 5);  // the name keeps two characters
  EXPECT_EQ(zorna::KeywordClass(std::string(100000, 'w')), "CC");
}

TEST(Tokens, ClassesAndSentenceBoundaries) {
  MessageLog log;
  ASSERT_TRUE(zorna::LoadProsody(WriteData("p.pro", kProsody)));
  std::vector<std::string> tokens = zorna::TokenizeText(C("que casa... sim! a, b (x)"));
  EXPECT_EQ(tokens, (std::vector<std::string>{"[--]", "[QU]que", "[XX]casa", "[.-].", "[--]", "[XX]sim", "[!!]!",
                                              "[--]", "[XX]a", "[,,],", "[XX]b", "[((](", "[XX]x", "[))])"}));
  EXPECT_EQ(zorna::TokenizeText(""), (std::vector<std::string>{"[--]"}));
  EXPECT_EQ(zorna::TokenizeText(C("   ação?")), (std::vector<std::string>{"[--]", C("[XX]ação"), "[??]?", "[--]"}));
}

TEST(Contours, FirstMatchingRuleAndTheCarriedDigit) {
  MessageLog log;
  ASSERT_TRUE(zorna::LoadProsody(WriteData("p.pro", kProsody)));
  std::vector<std::string> tokens = zorna::TokenizeText(C("que casa... sim! a, b"));
  EXPECT_EQ(zorna::AssignContours(tokens, true),
            (std::vector<std::string>{"555|", "123|que", "382|casa", "555|.", "555|", "731|sim", "555|!", "555|",
                                      "676|a", "555|,", "565|b"}));
  // The rule "XX | XX|" has the classes "XX " and " XX": it never matches.
  EXPECT_EQ(zorna::AssignContours({"[XX]a", "[XX]b"}, true), (std::vector<std::string>{"565|a", "565|b"}));
  EXPECT_EQ(zorna::AssignContours({"[QU]a", "", "[XX]b"}, false), (std::vector<std::string>{"555|a", "555|b"}));
  // "?" with nothing before takes 5.
  ASSERT_TRUE(zorna::LoadProsody(WriteData("q.pro", "[DURAÇÃO]\n[CHAVES]\n[PROSÓDIA]\n|XX|=?12\n")));
  EXPECT_EQ(zorna::AssignContours({"[XX]a", "[XX]b"}, true), (std::vector<std::string>{"512|a", "212|b"}));
}

class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    zorna::ResetProsody();
    ASSERT_TRUE(zorna::LoadProsody(WriteData(
        "l.pro",
        "[DURAÇÃO]\na=100\nk=100\n[CHAVES]\n[PROSÓDIA]\nHERTZ=230\nTABHERTZ=0,50,60,70,80,100,120,140,160,180\n")));
    ASSERT_TRUE(zorna::LoadDiphoneList(
        WriteData("l.dfn", "; diphones\n_ k\n_\ta\nk-a\na k\na _\nk _\na y\nR2 _\n_ _\n_ r2\na r2\n")));
  }
  std::vector<std::string> Build(const std::vector<std::string>& phonemes, double pitch = 1.0, double duration = 0.8) {
    std::vector<std::string> in;
    for (const std::string& p : phonemes) in.push_back(C(p));
    std::vector<std::string> out = zorna::BuildPhonemeLines(in, pitch, duration);
    for (std::string& l : out) l = U(l);
    return out;
  }
};

TEST_F(Lines, DurationsAndPitchTargets) {
  using V = std::vector<std::string>;
  // The first phoneme carries the first digit at mid-phoneme, the stressed
  // one is 45% longer with the second digit at 80%: also when it is the
  // last of its word.
  EXPECT_EQ(Build({";555|ka", "k", ">a", ""}), (V{";ka", "k 80 50 230", "a 116 80 230", ""}));
  // The last phoneme after the stress carries the third digit; the
  // lengthening lasts to the word's end or a "¨".
  EXPECT_EQ(Build({";123|ak", ">a", "k", ""}), (V{";ak", "a 116 80 138", "k 116 50 161", ""}));
  EXPECT_EQ(Build({";555|aka", ">a", "¨k", "a", ""}), (V{";aka", "a 116 80 230", "k 80", "a 80 50 230", ""}));
  // Before the stress, words of 13 and of 9 letters are said faster.
  EXPECT_EQ(Build({";555|abcdefghijklm", "k", ">a", ""}), (V{";abcdefghijklm", "k 64 50 230", "a 116 80 230", ""}));
  EXPECT_EQ(Build({";555|abcdefghi", "a", ""}), (V{";abcdefghi", "a 72 50 230", ""}));
  EXPECT_EQ(Build({";555|abcdefgh", "a", ""}), (V{";abcdefgh", "a 80 50 230", ""}));
  // A table entry of 0 gives no target; the factors scale both.
  EXPECT_EQ(Build({";055|ka", "k", ">a", ""}), (V{";ka", "k 80", "a 116 80 230", ""}));
  EXPECT_EQ(Build({";555|a", "a", ""}, 2.0, 1.0), (V{";a", "a 100 50 460", ""}));
  EXPECT_EQ(Build({";555|a", "a", ""}, 1.0, 0.8 - 10.0 / 15.0), (V{";a", "a 13 50 230", ""}));
  EXPECT_EQ(Build({";555|a", "a", ""}, -0.5, -1.0), (V{";a", "a 0", ""}));
  // Silences: a pause's name, "_ n" as written, "_" alone as 100 ms.
  EXPECT_EQ(Build({";555|,", "_,", ";555|", "__", "", ";555|x", "_ 37", "_", ""}),
            (V{";,", "_ 80 50 230", ";", "_ 80 50 230", "", ";x", "_ 29 50 230", "_ 80", ""}));
}

TEST_F(Lines, BridgesWhereTheDatabaseLacksADiphone) {
  using V = std::vector<std::string>;
  // a-a missing, a-y there: a glide; k-k and k-y missing: a silence;
  // r2-k missing, r2-_ there: a silence.
  EXPECT_EQ(Build({";000|aa", "a", "a", ""}), (V{";aa", "a 80", "y 50", "a 80", ""}));
  EXPECT_EQ(Build({";000|kk", "k", "k", ""}), (V{";kk", "k 80", "_ 50", "k 80", ""}));
  EXPECT_EQ(Build({";000|ark", "a", "r2", "k", ""}), (V{";ark", "a 80", "r2 80", "_ 50", "k 80", ""}));
  // An empty line forgets the current phoneme without touching the
  // previous one: the next word's k follows the a.
  EXPECT_EQ(Build({";000|ka", "k", "a", "", ";000|k", "k", ""}), (V{";ka", "k 80", "a 80", "", ";k", "k 80", ""}));
}

TEST(DiphoneList, LinesCommentsAndCase) {
  ASSERT_TRUE(zorna::LoadDiphoneList(
      WriteData("d.dfn", "a b\na-k\nK\tA\n   x   y  \n!c d\n*e f\n;g h\n\n r2 _ \nee-@\nsolo\n a: (b)\n")));
  EXPECT_EQ(zorna::DiphoneCount(), 7u);  // "a b" and " a: (b)" are one
  for (const char* d : {"a-b", "A-B", "a-k", "k-a", "x-y", "r2-_", "ee-@", "solo-", "a-b"})
    EXPECT_TRUE(zorna::HasDiphone(d)) << d;
  for (const char* d : {"c-d", "e-f", "g-h", "b-a", "-"}) EXPECT_FALSE(zorna::HasDiphone(d)) << d;
  EXPECT_FALSE(zorna::LoadDiphoneList("/nao/existe/portug.dfn"));
  EXPECT_EQ(zorna::DiphoneCount(), 0u);
}

}  // namespace
}  // namespace zornatest
