// A text a piece at a time: what the engine's stages make of its pieces,
// joined, is what they make of the whole text, with the real data files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "real_data.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"
#include "zorna/uttsTrechos.h"

namespace zornatest {
namespace {

// Sentences of daily use that end in every way the normaliser knows:
// abbreviations and ordinals with their full stops, numbers, questions,
// exclamations, an ellipsis, a dash between blanks, line breaks.
const char* const kText =
    "Bom dia, Sr. Silva. Como vai a Sra. Souza? Tudo bem!\n"
    "O 1o. lugar ficou com ela. Os 2os. foram eles... E depois - quem sabe - o resto.\n"
    "Custa R$ 1.234,56. A reunião é às 14h30. Subiu 12,5% no ano!\t"
    "Que dia é hoje? Hoje é 25/12/2024. O voo sai 07:45. Ele disse: vamos. a. "
    "Dr. Pedro chegou às 9h. Falou o padre João de S. Paulo. Peço a V. Exa. que venha, p. ex. amanhã. Fim.";

std::vector<std::string> WholeLines(const std::string& text) {
  return zorna::BuildPhonemeLines(
      zorna::TranscribeTokens(zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(text)), true)), 1.0,
      0.8);
}

struct Pieces {
  std::vector<std::string> texts, lines;
  std::string normalized;
};

Pieces PieceByPiece(const std::string& text) {
  Pieces p;
  bool first = true;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = zorna::PieceEnd(text, pos, false);
    size_t after = end;
    while (after < text.size() && static_cast<unsigned char>(text[after]) <= 32) ++after;
    if (after >= text.size()) end = text.size();
    bool last = end >= text.size();
    std::string piece = text.substr(pos, end - pos);
    p.texts.push_back(piece);
    p.normalized += zorna::PieceNormalized(piece, first, last);
    for (const std::string& l : zorna::BuildPhonemeLines(zorna::PiecePhonemes(piece, first, last), 1.0, 0.8))
      p.lines.push_back(l);
    first = false;
    pos = end;
  }
  return p;
}

TEST(Pieces, SentencesJoinedSayWhatTheWholeTextSays) {
  ASSERT_TRUE(LoadRealData());
  const std::string text = platform::Utf8ToCp1252(kText);
  Pieces p = PieceByPiece(text);
  EXPECT_GE(p.texts.size(), 12u) << p.texts.size();
  // Never after an abbreviation's or an ordinal's full stop.
  for (const std::string& t : p.texts) {
    std::string utf8 = platform::Cp1252ToUtf8(t);
    for (const char* cut : {"Sr.", "Sra.", "1o.", "2os.", "Dr.", " S.", " V.", " p."})
      EXPECT_NE(utf8.substr(utf8.size() - std::min(utf8.size(), std::string(cut).size())), cut) << utf8;
  }
  EXPECT_EQ(p.normalized, zorna::NormalizeText(text));
  EXPECT_EQ(p.lines, WholeLines(text));
}

// A text of one character is read as the character's name only when it is
// the whole text; a piece of one character never stands alone.
TEST(Pieces, OneCharacterAloneIsNamedOnlyAsTheWholeText) {
  ASSERT_TRUE(LoadRealData());
  for (const char* text : {"?", "a", "Oi. ?", "? a", "Fim. a"}) {
    SCOPED_TRACE(text);
    Pieces p = PieceByPiece(text);
    for (const std::string& t : p.texts) EXPECT_GE(t.size(), std::string(text).size() == 1 ? 1u : 2u);
    EXPECT_EQ(p.normalized, zorna::NormalizeText(text));
    EXPECT_EQ(p.lines, WholeLines(text));
  }
}

// A sentence that never ends is cut all the same, after a comma when it has
// one, else at a blank: no piece is longer than the bound, and nothing is
// lost or said twice.
TEST(Pieces, ALongSentenceIsCutIntoBoundedPieces) {
  ASSERT_TRUE(LoadRealData());
  std::string commas, blanks;
  for (int i = 0; i < 400; ++i) {
    commas += "uma casa, ";
    blanks += "palavra ";
  }
  for (const std::string& text : {commas, blanks, std::string(3000, 'x')}) {
    Pieces p = PieceByPiece(text);
    EXPECT_GE(p.texts.size(), 3u);
    std::string joined;
    for (const std::string& t : p.texts) {
      EXPECT_LE(t.size(), zorna::kPieceMax);
      joined += t;
    }
    EXPECT_EQ(joined, text);
  }
  std::vector<std::string> pieces = PieceByPiece(commas).texts;
  for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].back(), ',');
}

}  // namespace
}  // namespace zornatest
