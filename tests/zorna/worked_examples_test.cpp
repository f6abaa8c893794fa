// The real data on the worked examples: words, the joining of words, and
// the contours of statements, questions, exclamations and lists.
#include <gtest/gtest.h>

#include "fixture.h"
#include "real_data.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

namespace zornatest {
namespace {

// The phonemes of a text, words parted by "/", marks kept.
std::string Phonemes(const std::string& text) {
  auto list = zorna::TranscribeTokens(zorna::AssignContours(zorna::TokenizeText(C(text)), true));
  std::string out;
  for (std::string l : list) {
    if (l.empty()) {
      out += "/";
      continue;
    }
    if (l[0] == ';' || l == "__") continue;
    std::string::size_type m = l.find('\xa8');
    if (m != std::string::npos) l.erase(m, 1);
    out += (out.empty() || out.back() == '/' ? "" : " ") + U(l);
  }
  return out;
}

// The contour of each token.
std::string Contours(const std::string& text) {
  std::string out;
  for (const std::string& l : zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(C(text))), true))
    out += l.substr(0, 3) + " ";
  return out;
}

TEST(WorkedExamples, WordsOfTheRealRules) {
  ASSERT_TRUE(LoadRealData());
  const std::pair<const char*, const char*> cases[] = {
      {"casa", "/k >a z a/"},          {"casas", "/k >a z a s2/"},
      {"falar", "/f a l >a r2/"},      {"homem", "/>o m em/"},
      {"jardim", "/j a r2 d >im/"},    {"rua", "/rr >u a/"},
      {"pague", "/p >a g i/"},         {"queijo", "/k >e y j o/"},
      {"café", "/k a f >ee/"},         {"chave", "/x >a v i/"},
      {"coração", "/k o r a s >@ w/"}, {"exame", "/e z >am m i/"},
      {"táxi", "/t >a k i s i/"},      {"próximo", "/p r >oo s i m o/"},
      {"filho", "/f >i h o/"},         {"sol", "/s >oo w/"},
      {"papel", "/p a p >ee w/"},
      {"possível", "/p o s >i v e w/"},
      {"cidade", "/s i d >a d i/"},    {"terras", "/t >ee rr a s2/"},  // through the respelling of terra
      {"pneu", "/p i n >e w/"},
  };
  for (const auto& [word, phonemes] : cases) EXPECT_EQ(Phonemes(word), phonemes) << word;
  // A final r or s before a word that begins with a vowel is r or z; before
  // a pause or a consonant it stays.
  EXPECT_EQ(Phonemes("mar azul"), "/m >a r/a z >u w/");
  EXPECT_EQ(Phonemes("mais amigos"), "/m >a y z/a m >i g o s2/");
  EXPECT_EQ(Phonemes("mar, azul"), "/m >a r2/_, a z >u w/");
  EXPECT_EQ(Phonemes("mais bolos"), "/m >a y s2/b >o l o s2/");
}

TEST(WorkedExamples, ContoursOfTheRealProsody) {
  ASSERT_TRUE(LoadRealData());
  const std::pair<const char*, const char*> cases[] = {
      // a statement falls on its last stress, a yes/no question rises
      {"Você vem.", "000 676 731 000 000 "},
      {"Você vem?", "000 676 384 000 000 "},
      // a question word that opens the sentence is high
      // the rest of a question that a question word opens falls
      {"Onde mora?", "000 787 731 000 000 "},
      // the items of a list rise before the comma and the "e"
      {"Arroz, feijão e carne.", "000 567 000 567 555 731 000 000 "},
      // an exclamation falls from a higher peak
      {"Que bom!", "000 787 942 000 000 "},
  };
  for (const auto& [text, contours] : cases) EXPECT_EQ(Contours(text), contours) << text;
  // The first word carries the contour's first digit at mid-phoneme, the
  // stressed vowel the second at 80%.
  auto lines = zorna::BuildPhonemeLines(zorna::TranscribeTokens({"731|casa"}), 1.0, 0.8);
  EXPECT_EQ(lines, (std::vector<std::string>{";casa", "k 64 50 114", "a 78 80 86", "z 56", "a 54 50 75", "", "_ 16 50 75"}));
}

}  // namespace
}  // namespace zornatest
