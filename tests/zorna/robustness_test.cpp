// Hostile texts through the whole front end with the real data: nothing
// crashes, nothing hangs, and what comes out is made only of the voice's
// phoneme names.
#include <gtest/gtest.h>

#include <set>

#include "fixture.h"
#include "real_data.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

namespace zornatest {
namespace {

// Runs the stages in their fixed order, each fed by the one before: normalized text, tokens,
// contours, phonemes, then the lines for MBROLA. No stage is handed the voice data, so
// LoadRealData must have succeeded before the first call.
std::vector<std::string> FrontEnd(const std::string& text) {
  std::string t = zorna::NormalizeText(text);
  auto lines = zorna::AssignContours(zorna::TokenizeText(t), true);
  return zorna::BuildPhonemeLines(zorna::TranscribeTokens(lines), 1.0, 0.8);
}

// Every line is a comment, a word end, or "name duration [position pitch]"
// with a name the database knows.
void ExpectMbrolaLines(const std::vector<std::string>& lines, const std::string& what) {
  // The transcriber's own pause marks, such as "__" or "_,", are not in the set: a pause must have
  // become a plain "_" by this stage, or the check fails.
  static const std::set<std::string> names = {"@",  "_", "a",  "am", "b", "d",  "e",  "ee", "em", "f",  "g", "h", "i",
                                              "im", "j", "k",  "l",  "m", "n",  "nh", "o",  "om", "oo", "p", "r", "r2",
                                              "rr", "s", "s2", "t",  "u", "um", "v",  "w",  "x",  "y",  "z"};
  for (const std::string& l : lines) {
    if (l.empty() || l[0] == ';') continue;
    // Without a space find gives npos and substr keeps the whole line, so a bare "a" passes the
    // name check and is caught by the second assertion for lacking a duration.
    std::string name = l.substr(0, l.find(' '));
    ASSERT_TRUE(names.count(name)) << what << ": " << U(l);
    ASSERT_NE(l.find(' '), std::string::npos) << what << ": " << U(l);
  }
}

TEST(Robustness, HostileTextsThroughTheWholeFrontEnd) {
  ASSERT_TRUE(LoadRealData());
  std::string every;
  // The counter is an int because a char could not reach 256. Byte 0 comes first and stays inside
  // the string, so the stages must not stop at it.
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  std::vector<std::pair<std::string, std::string>> texts = {
      {"vazio", ""},
      {"brancos", "   \t\r\n  "},
      {"todos os bytes", every},
      {"todos os bytes ao contrário", std::string(every.rbegin(), every.rend())},
      {"letras sem branco", std::string(100000, 'a')},
      {"consoantes sem branco", std::string(100000, 'b')},
      {"algarismos sem branco", std::string(100000, '7')},
      {"pontos", std::string(100000, '.')},
      {"traços e algarismos", std::string(50000, '-') + std::string(50000, '1')},
      {"vírgulas e algarismos",
       [] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += "1,";
         return s;
       }()},
      {"parênteses abertos", std::string(10000, '(') + "casa"},
      {"parênteses fechados", "casa" + std::string(10000, ')')},
      {"desencontrados", ")) casa (( (bem) )( ["},
      {"ordinais soltos", C("º ª 1º2ª3os.4as. o. a.")},
      {"abreviaturas coladas", "Sr.Sr. Sr.. Dr.,. R$R$ R$ , R$."},
      {"horas e datas quebradas", "99h99 24:60 1:5 32/13/2020 1/1/ 12/12/12345 h30 :30"},
      {"dinheiro quebrado", "R$ R$1.2.3,4,5 R$,50 R$ 999999999999999999,999"},
  };
  // The length-and-character constructor makes byte 0 a text of one byte, where a C string would
  // be empty.
  for (int c = 0; c < 256; ++c) texts.emplace_back("byte " + std::to_string(c), std::string(1, static_cast<char>(c)));
  for (const auto& [what, text] : texts) ExpectMbrolaLines(FrontEnd(text), what);
}

TEST(Robustness, EveryByteAsAWordOfItsOwnThroughTheRules) {
  ASSERT_TRUE(LoadRealData());
  for (int c = 0; c < 256; ++c) {
    std::string w(3, static_cast<char>(c));
    zorna::PhonemeList list;
    zorna::ApplyRules(w, zorna::StressPosition(w), &list);
    ASSERT_FALSE(list.empty());
    // Even a word that no rule matches ends with the empty line that closes it.
    EXPECT_EQ(list.back(), "") << c;
    std::string x = w;
    // The respelling is made in place and not compared; the call only has to return.
    zorna::ApplyExceptions(&x);
  }
}

}  // namespace
}  // namespace zornatest
