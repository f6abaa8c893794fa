// Text normalisation: the number reader, the names of symbols, spelled
// words and abbreviations, on a small abbreviations file.
#include <gtest/gtest.h>

#include "fixture.h"
#include "zorna/uttsNormaliza.h"

namespace zornatest {
namespace {

class Normalize : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zorna::LoadAbbreviations(
        WriteData("portug.abr", "; abreviaturas de teste\n  sr  =  senhor  \nDR=doutor\nsemigual\n")));
  }
};

struct Case {
  const char* text;
  const char* normalized;  // UTF-8
};

TEST_F(Normalize, Table) {
  const Case cases[] = {
      {"", ""},
      // one character: its name
      {"a", "a"},
      {"?", "interrogação"},
      {"5", "cinco"},
      {"0", "zéro"},
      {"\xe2\x82\xac", ""},  // the euro sign has no name
      // signs and dashes
      {"-5", "menos cinco "},
      {"sim - não", "sim , não"},
      {"ok -a", "ok  traço a"},
      // decimals: the cardinal keeps its blank, so two stand before vírgula
      {"3,14", "três vírgula quatorze "},
      {"1.000,50", "mil  vírgula cinqüenta "},
      {"1.000", "mil  "},
      {"1.5", "um ponto cinco "},
      {"1.0000", "um ponto zero zero zero zero "},
      {"1.000.000", "um milhão  "},
      // sixteen digits: fifteen, then a number of its own
      {"1000000000000001", "cem trilhões  um "},
      // leading zeros, ordinals
      {"00", "zero zero "},
      {"007", "zero zero sete "},
      {"0º", "zero "},
      {"2ª", "segunda "},
      {"1os.", "primeiros "},
      {"3as. vezes", "terceiras  vezes"},
      {"1999º", "milésimo noningentésimo nonagésimo nono "},
      {"2000º", "dois mil  "},
      // digits and dashes are read one by one
      {"12-30", " um dois traço três zero "},
      // abbreviations before their point and a blank, a mark or the end
      // (where the point stays as the full stop)
      {"Sr. Silva", "senhor Silva"},
      {"sr. Silva", "senhor Silva"},
      {"Dr. Sr. Silva", "doutor senhor Silva"},
      {"Sr.", "senhor."},
      {"Sr", "ésseérre"},
      {"Xr. Silva", "xisérre. Silva"},
      {"casa. Fim", "casa. Fim"},
      // words without a vowel are spelled, a hyphen inside as traço
      {"BR", "bêérre"},
      {"km", "cáême"},
      {"CD", " sê dê"},
      {"B-R", "bêtraçoérre"},
      {"guarda-chuva", "guarda-chuva"},
      // points between characters, ellipsis
      {"x.y", "xis ponto ípsilon"},
      {"a.b", "a ponto bê"},
      {"ok...", "ok... "},
      // symbols by name, one blank each side; a character without a name
      {"a\xe2\x82\xac"
       "b",
       "a  bê"},
      {"a+b", "a mais bê"},
      {"5%", "cinco por cento "},
      {"(sim)", "(sim)"},
      // a line break or a tab parts the words around it
      {"linha\num", "linha um"},
      {"a\tbe\r\nce", "a be ce"},
      // a unit only right after a number, and only as a word of its own
      {"5 mas", "cinco  mas"},
      {"1 m", "um metro "},
      {"1,5 m", "um vírgula cinco metros "},
      {"2m2", "dois ême dois "},
      {"m 5", "ême cinco "},
      // a number written against a word is still said apart from it
      {"abc123", "abc cento e vinte e três "},
  };
  for (const Case& c : cases) EXPECT_EQ(U(zorna::NormalizeText(C(c.text))), c.normalized) << c.text;
}

TEST_F(Normalize, CharNames) {
  const std::pair<int, const char*> cases[] = {
      {'C', " sê"},
      {'c', " sê"},
      {'j', "jota"},
      {'J', "jóta"},
      {'n', "ene"},
      {'0', "zéro"},
      {'@', "arrôba"},
      {0xe0, "A grave"},
      {0xe7, "Cê cedilha"},
      {0xf7, "vezes"},
      {0xba, "ordinal masculino"},
      {0xfd, ""},
      {0xff, ""},
      {0x80, ""},
      {9, ""},
      {0xa0, ""},
      {0xde, ""},
      {' ', "espaço"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(U(zorna::CharName(static_cast<unsigned char>(code))), name) << code;
}

TEST(NumberWords, Cardinals) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "zero"},
      {1, "um"},
      {15, "quinze"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {110, "cento e dez"},
      {999, "novecentos e noventa e nove"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1100, "mil e cem"},
      {1200, "mil e duzentos"},
      {1234, "mil duzentos e trinta e quatro"},
      {2345, "dois mil trezentos e quarenta e cinco"},
      {2500, "dois mil e quinhentos"},
      {1000001, "um milhão e um"},
      {1001000, "um milhão e mil "},
      {1200000, "um milhão e duzentos mil "},
      {2000000, "dois milhões "},
      {2000100, "dois milhões e cem"},
      {1000000000, "um bilhão "},
      {1001000000000ull, "um trilhão e um bilhão "},
      {999999999999999ull,
       "novecentos e noventa e nove trilhões novecentos e noventa e nove bilhões novecentos e noventa e nove milhões "
       "novecentos e noventa e nove mil novecentos e noventa e nove"},
  };
  for (const auto& [v, words] : cases) EXPECT_EQ(U(zorna::CardinalWords(v)), words) << v;
}

TEST(NumberWords, GroupsAndOrdinals) {
  const std::pair<const char*, const char*> groups[] = {
      {"000", ""},           {"100", "cem"},      {"105", "cento e cinco"}, {"120", "cento e vinte"},
      {"021", "vinte e um"}, {"200", "duzentos"}, {"010", "dez"},           {"001", "um"}};
  for (const auto& [g, words] : groups) EXPECT_EQ(U(zorna::GroupWords(g)), words) << g;
  using zorna::Gender;
  const std::tuple<uint64_t, Gender, const char*> ordinals[] = {
      {1, Gender::kMasculine, "primeiro"},
      {3, Gender::kFeminine, "terceira"},
      {21, Gender::kMasculine, "vigésimo primeiro"},
      {100, Gender::kFeminine, "centésima"},
      {1000, Gender::kFeminine, "milésima"},
      {1999, Gender::kMasculine, "milésimo noningentésimo nonagésimo nono"},
      {0, Gender::kFeminine, "zero"},
      {2000, Gender::kMasculine, "dois mil "},
  };
  for (const auto& [v, g, words] : ordinals) EXPECT_EQ(U(zorna::OrdinalWords(v, g)), words) << v;
}

TEST(Readers, LeavePosOnTheFirstCharacterNotRead) {
  const std::tuple<const char*, size_t, bool, size_t> cases[] = {
      // text, start, number?, position after
      {"casa azul", 1, false, 5}, {"pre-fixo x", 1, false, 9}, {"x 12-30 y", 3, true, 8}, {"2ª x", 1, true, 3},
      {"1os. x", 1, true, 5},     {"1.000,5", 1, true, 6},     {"1.5", 1, true, 2},       {"007", 1, true, 4},
  };
  for (const auto& [text, start, number, after] : cases) {
    size_t pos = start;
    std::string t = C(text);
    if (number)
      zorna::ReadNumber(t, &pos);
    else
      zorna::ReadWord(t, &pos);
    EXPECT_EQ(pos, after) << text;
  }
}

TEST(Abbreviations, FileLinesAndLimits) {
  EXPECT_TRUE(zorna::LoadAbbreviations(WriteData("a.abr", "  sr  =  senhor  \n; nota\n\nsemigual\nAV=avenida\r\n")));
  EXPECT_EQ(zorna::AbbreviationCount(), 3u);
  EXPECT_EQ(zorna::LookupAbbreviation("Sr"), "senhor");
  EXPECT_EQ(zorna::LookupAbbreviation("av"), "avenida");
  EXPECT_EQ(zorna::LookupAbbreviation("semigual"), "");
  EXPECT_EQ(zorna::LookupAbbreviation(""), "");
  // The first of two equal keys wins; an expansion keeps 999 characters.
  std::string big = "X=" + std::string(5000, 'y') + "\nx=outra\n";
  for (int i = 0; i < 2100; ++i) big += "K" + std::to_string(i) + "=k\n";
  EXPECT_TRUE(zorna::LoadAbbreviations(WriteData("b.abr", big)));
  EXPECT_EQ(zorna::LookupAbbreviation("x"), std::string(999, 'y'));
  EXPECT_EQ(zorna::AbbreviationCount(), zorna::kMaxAbbreviations);
  // A file that cannot be read empties the table.
  EXPECT_FALSE(zorna::LoadAbbreviations("/nao/existe/portug.abr"));
  EXPECT_EQ(zorna::AbbreviationCount(), 0u);
  EXPECT_EQ(zorna::LookupAbbreviation("x"), "");
}

}  // namespace
}  // namespace zornatest
