// Transcription on small rules and respellings files: the classes of the
// rule patterns, the stress finder, the stress mark, pauses and the joining
// of words.
#include <gtest/gtest.h>

#include "fixture.h"
#include "zorna/uttsTranscreve.h"

namespace zornatest {
namespace {

// The phoneme lines one word gives with only the rules given.
std::vector<std::string> Apply(const std::string& rules, const std::string& word, int stress = 0) {
  EXPECT_TRUE(zorna::LoadRules(WriteData("r.nrl", rules)));
  zorna::PhonemeList list;
  zorna::ApplyRules(C(word), stress, &list);
  for (std::string& l : list) l = U(l);
  return list;
}

TEST(RulePatterns, EveryClassOfTheContexts) {
  struct Case {
    const char* rule;  // for X; any other X gives n
    const char* word;
    bool matches;
  };
  const Case cases[] = {
      // left context, read leftwards from the centre
      {"#(X)", "AX", true},
      {"#(X)", "BX", false},
      {"#(X)", "X", false},
      {"#(X)", "ÕX", true},
      {"%(X)", "X", true},
      {"%(X)", "AX", false},
      {"](X)", "OX", true},
      {"](X)", "ÔX", true},
      {"](X)", "EX", false},
      {"_(X)", "X", true},
      {"_(X)", "AX", true},
      {"_(X)", "BX", false},
      {"|(X)", "NX", true},
      {"|(X)", "SX", true},
      {"|(X)", "TX", false},
      {"B(X)", "BX", true},
      {"B(X)", "CX", false},
      {"%B#(X)", "BAX", true},
      {"%B#(X)", "CBAX", false},
      {"&(X)", "LX", false},
      {"&(X)", "&X", true},
      // right context, read rightwards
      {"(X)#", "XA", true},
      {"(X)#", "XB", false},
      {"(X)#", "X", false},
      {"(X)%", "X", true},
      {"(X)%", "XA", false},
      {"(X)&", "XL", true},
      {"(X)&", "XZ", true},
      {"(X)&", "XT", false},
      {"(X)*", "XT", true},
      {"(X)*", "XL", false},
      {"(X)*", "XR", false},
      {"(X)*", "X", false},
      {"(X)*T", "XT", true},
      {"(X)+", "XE", true},
      {"(X)+", "XÍ", true},
      {"(X)+", "XA", false},
      {"(X)[", "X", true},
      {"(X)[", "XT", true},
      {"(X)[", "XH", false},
      {"(X)[", "XA", false},
      {"(X)[T", "XT", true},
      {"(X)\\%", "X", true},
      {"(X)\\%", "XS", true},
      {"(X)\\%", "XSS", false},
      {"(X)]", "X]", true},
      {"(X)_", "X", false},
      {"(X)|", "X|", true},
      {"(X)#%", "XA", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = Apply(std::string(c.rule) + "=y\n(X)=n\n", c.word);
    std::vector<std::string> expected = {c.matches ? "y" : "n", ""};
    EXPECT_EQ(got, expected) << c.rule << " " << c.word;
  }
}

TEST(RulePatterns, OutputsAndTheStressMark) {
  // "&" parts phonemes; the mark stands before the first phoneme of a rule
  // at or after the stressed letter; a silent letter places none.
  EXPECT_EQ(Apply("(C)=k&a\n", "C", 1), (std::vector<std::string>{">k", "a", ""}));
  EXPECT_EQ(Apply("(H)=\n(A)=a\n", "HA", 1), (std::vector<std::string>{">a", ""}));
  EXPECT_EQ(Apply("(CA)=k&a\n(S)=s\n", "CAS", 2), (std::vector<std::string>{"k", "a", ">s", ""}));
  EXPECT_EQ(Apply("(A)=a\n", "AAA", 2), (std::vector<std::string>{"a", ">a", "a", ""}));
  EXPECT_EQ(Apply("(A)=a\n", "AA", 0), (std::vector<std::string>{"a", "a", ""}));
  // An empty phoneme makes no line; its mark waits for the next phoneme.
  EXPECT_EQ(Apply("(Q)=&k&&u&\n", "Q", 1), (std::vector<std::string>{">k", "u", ""}));
  EXPECT_EQ(Apply("(Q)=&\n(A)=a\n", "QA", 1), (std::vector<std::string>{">a", ""}));
  EXPECT_EQ(Apply("(Q)=&\n", "Q", 1), (std::vector<std::string>{""}));
  // Only 11 characters of an output are said; "¨" is kept for the prosody.
  EXPECT_EQ(Apply("(L)=abcdefghijklmnopqrstuvwxyz\n", "L"), (std::vector<std::string>{"abcdefghijk", ""}));
  EXPECT_EQ(Apply("(E)=¨e\n", "E", 1), (std::vector<std::string>{">¨e", ""}));
  // A letter without a rule says nothing; the first matching rule wins.
  EXPECT_EQ(Apply("(A)=a\n(A)=b\n", "ZAZ"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Apply("(A)=a\n", "ZZ"), (std::vector<std::string>{""}));
}

TEST(RulesFile, PartsAreCutToTheirWidthsAndBadLinesAreSkipped) {
  // Five characters of context and centre, 20 of output (11 said).
  EXPECT_EQ(Apply("AAAAAAA(B)=x\n(B)=n\n", "AAAAAB"), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(Apply("AAAAAAA(B)=x\n(B)=n\n", "AAAAB"), (std::vector<std::string>{"n", ""}));
  EXPECT_EQ(Apply("(BBBBBBB)=y\n", "BBBBBB"), (std::vector<std::string>{"y", ""}));
  EXPECT_EQ(Apply("(B)CCCCCCC=z\n", "BCCCCC"), (std::vector<std::string>{"z", ""}));
  // Comments, lines without a centre, a centre below code 32, missing parts.
  std::string bad = "; nota\nsemparenteses\n()=x\n(\x01)=x\n=\n)(\n((((\n(B\n(C)D\n(E)=e|comentário=x\n" +
                    std::string(100000, '(') + "\n(F" + std::string(100000, 'F') + ")=f\n";
  EXPECT_TRUE(zorna::LoadRules(WriteData("bad.nrl", bad)));
  zorna::PhonemeList list;
  zorna::ApplyRules("BCDEF", 1, &list);
  EXPECT_EQ(list, (zorna::PhonemeList{">e", ""}));
  EXPECT_FALSE(zorna::LoadRules("/nao/existe.nrl"));
  EXPECT_EQ(zorna::RuleCount(), 0u);
}

TEST(Exceptions, RespellingsWithTheirFinalSAndM) {
  std::string file =
      "CASA=KAZA|a casa\ncas=xyz\nBOM =BAD\nTESTE=\n\n" + std::string(250, 'Q') + "=WXX" + std::string(100, 'X') + "\n";
  ASSERT_TRUE(zorna::LoadTranscriptionData(WriteData("r.nrl", "(A)=a\n"), WriteData("r.exc", file)));
  const std::pair<const char*, const char*> cases[] = {
      {"CASA", "KAZA"}, {"CASAS", "KAZAS"}, {"CASAM", "KAZAM"}, {"CASMS", "XYZMS"}, {"BOM", "BOM"},
      {"TESTES", "S"},  {"XS", "XS"},       {"SSS", "SSS"},     {"MAS", "MAS"},     {"", ""},
  };
  for (const auto& [word, respelled] : cases) {
    std::string w = word;
    zorna::ApplyExceptions(&w);
    EXPECT_EQ(w, respelled) << word;
  }
  std::string q(250, 'Q');  // a longer line is cut at 255 characters
  zorna::ApplyExceptions(&q);
  EXPECT_EQ(q, "WXXX");
  EXPECT_FALSE(zorna::LoadExceptions("/nao/existe.exc"));
  EXPECT_FALSE(zorna::LoadTranscriptionData("/nao/existe.nrl", WriteData("r.exc", file)));
  EXPECT_EQ(zorna::ExceptionCount(), 0u);
}

TEST(Stress, PositionOfTheStressedVowel) {
  const std::pair<const char*, int> cases[] = {
      {"casa", 2},   {"casas", 2}, {"CASA", 2},   {"falar", 4},  {"homem", 2},    {"jardim", 5}, {"rua", 2},
      {"lingua", 2}, {"pague", 2}, {"queijo", 3}, {"café", 4},   {"sábia", 2},    {"sabiá", 5},  {"órfão", 1},
      {"bênção", 2}, {"irmã", 4},  {"àquela", 4}, {"brr", 0},    {"", 0},         {"feia", 2},   {"praia", 3},
      {"ideia", 3},  {"ainda", 2}, {"rainha", 3}, {"caindo", 3}, {"dia", 2},      {"jovens", 2}, {"parque", 2},
      {"aquilo", 4}, {"muito", 2}, {"saída", 3},  {"ruim", 3},   {"nacional", 7}, {"lápis", 2},  {"táxi", 2},
  };
  for (const auto& [word, pos] : cases) EXPECT_EQ(zorna::StressPosition(C(word)), pos) << word;
  for (const char* w : {"DE", "A", "POR", "DAS", "DOS", "COM", "NÃO", "SIM"})
    EXPECT_TRUE(zorna::IsUnstressedWord(C(w))) << w;
  for (const char* w : {"CASA", "QUE", "NAO", "SIMS"}) EXPECT_FALSE(zorna::IsUnstressedWord(C(w))) << w;
}

TEST(Transcribe, TokensPausesAndTheJoiningOfWords) {
  ASSERT_TRUE(zorna::LoadTranscriptionData(
      WriteData("r.nrl", "(A)=a\n(C)=k\n(R)%=r2\n(S)%=s2\n(M)=m\n(O)=o\n(L)=l\n(E)=¨e\n(Q)=x"),
      WriteData("r.exc", "AMORA=AMOR\n")));
  zorna::PhonemeList got =
      zorna::TranscribeTokens({"555|", "555|mar", "555|,", "575|amor", "555|as", "555|casa", "555|mar", "123|alma",
                               "555|mar", "555|emala", "555|mas", "555|amoras", "555|?", "555| ", "555|!"});
  zorna::PhonemeList expected = {
      ";555|",       "__", "",                                  // a sentence boundary
      ";555|mar",    "m",  ">a",     "r2",     "",              // a pause follows: r2 stays
      ";555|,",      "_,",                                      // a pause has no end line
      ";575|amor",   "a",  "m",      ">o",     "r",  "",        // before a vowel: r
      ";555|as",     "a",  "s2",     "",                        // two letters: no stress
      ";555|casa",   "k",  ">a",     "a",      "",              // s has no rule here
      ";555|mar",    "m",  ">a",     "r2",     "",              // before a stressed vowel: r2
      ";123|alma",   ">a", "l",      "m",      "a",  "",        //
      ";555|mar",    "m",  ">a",     "r",      "",              // "¨" does not hide the vowel
      ";555|emala",  "¨e", "m",      ">a",     "l",  "a",  "",  // "¨" does not hide the vowel
      ";555|mas",    "m",  ">a",     "z",      "",              //
      ";555|amoras", "a",  "m",      ">o",     "s2", "",        // respelled through amora
      ";555|?",      "_?", ";555| ", ";555|!", "_!", "__",
  };
  for (std::string& l : got) l = U(l);
  std::string g, e;
  for (const std::string& l : got) g += l + "/";
  for (const std::string& l : expected) e += l + "/";
  EXPECT_EQ(g, e);
}

TEST(Transcribe, PausePhonemes) {
  for (char c : std::string("!(),.:;?")) {
    zorna::PhonemeList l;
    zorna::PausePhoneme(c, &l);
    EXPECT_EQ(l, (zorna::PhonemeList{std::string("_") + c}));
  }
  for (char c : std::string("a -\0", 4)) {
    zorna::PhonemeList l;
    zorna::PausePhoneme(c, &l);
    EXPECT_TRUE(l.empty()) << c;
  }
}

TEST(Transcribe, JoinWordsChangesOnlyExactFinalForms) {
  zorna::PhonemeList l = {";555|", "__",     "",  ";555|x", "r2",     "",    ";555|y", "\xa8u",  "",  ";555|z", "s2",
                          "",      ";555|w", "y", "",       ";555|v", "rr2", "",       ";555|u", "a", ""};
  zorna::JoinWords(&l);
  EXPECT_EQ(l, (zorna::PhonemeList{";555|",  "__", "", ";555|x", "r",   "", ";555|y", "\xa8u", "", ";555|z", "z", "",
                                   ";555|w", "y",  "", ";555|v", "rr2", "", ";555|u", "a",     ""}));
}

}  // namespace
}  // namespace zornatest
