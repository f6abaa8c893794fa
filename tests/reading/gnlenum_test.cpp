// The number reader: the words of a number, the clips they are played
// from, and how the clips are joined into buffers.
#include "reading/gnlenum.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/wavhdr.h"
#include "speech/clips.h"
#include "support/run.h"
#include "by_hand.h"

namespace {

using gnlenum::NumberToWords;

// Zero and exact multiples of a scale are the edge cases: a number that ends in a scale word keeps
// a blank after it ("mil "), while one that ends in a plain word does not ("mil e um").
TEST(NumberToWords, Table) {
  struct Row {
    int64_t n;
    // Accented letters are single bytes, \xe3 for a tilde a and \xf5 for a tilde o. Literals are
    // split after \xf5 because the "e" that follows is a hex digit and would be read into the
    // escape.
    const char* words;
  } rows[] = {
      {0, "zero"},
      {1, "um"},
      {16, "dezesseis"},
      {17, "dezessete"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {120, "cento e vinte"},
      {300, "trezentos"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1100, "mil e cem"},
      {1234, "mil duzentos e trinta e quatro"},
      {1200, "mil e duzentos"},
      {1101, "mil cento e um"},
      {1001000, "um milh\xe3o e mil "},
      {1001001, "um milh\xe3o mil e um"},
      {2000, "dois mil "},
      {21000, "vinte e um mil "},
      {1000000, "um milh\xe3o "},
      {2500000,
       "dois milh\xf5"
       "es e quinhentos mil "},
      {999999, "novecentos e noventa e nove mil novecentos e noventa e nove"},
      {1000001, "um milh\xe3o e um"},
      {2000000000,
       "dois bilh\xf5"
       "es "},
      {2147483647,
       "dois bilh\xf5"
       "es cento e quarenta e sete milh\xf5"
       "es quatrocentos e oitenta e tres mil "
       "seiscentos e quarenta e sete"},
      // Beyond 32 bits (the grid tool's sums), up to the trillions.
      {-2147483648LL,
       "dois bilh\xf5"
       "es cento e quarenta e sete milh\xf5"
       "es quatrocentos e oitenta e tres mil "
       "seiscentos e quarenta e oito"},
      {3000000000LL,
       "tres bilh\xf5"
       "es "},
      {107374182350LL,
       "cento e sete bilh\xf5"
       "es trezentos e setenta e quatro milh\xf5"
       "es cento e oitenta e dois mil trezentos e cinquenta"},
      {1000000000000LL, "um trilh\xe3o "},
      {999999999999999LL,
       "novecentos e noventa e nove trilh\xf5"
       "es novecentos e noventa e nove bilh\xf5"
       "es novecentos e noventa e nove milh\xf5"
       "es novecentos e noventa e nove mil novecentos e noventa e nove"},
  };
  for (const Row& r : rows) EXPECT_EQ(NumberToWords(r.n), r.words) << r.n;
}

// The grammatical rule written another way: a number is its thousands and
// the rest, and "e" stands between them only when the rest is below one
// hundred or a whole hundred.
using byhand::Below1000;

// For 0 to 1000000, with no blank at the end. 1234 splits into 1 and 234: 234 is neither below 100
// nor a whole hundred, so a blank joins them. 1200 leaves 200, a whole hundred, and gives "mil e
// duzentos".
std::string SaidAsInBrazil(int n) {
  // Taken first, since the split below would make this 1000 thousands instead of a word of its
  // own.
  if (n == 1000000) return "um milh\xe3o";
  if (n < 1000) return n == 0 ? "zero" : Below1000(n);
  int thousands = n / 1000, rest = n % 1000;
  // One thousand is a bare "mil", never "um mil"; from two thousand on the count is said before
  // it.
  std::string head = thousands == 1 ? "mil" : Below1000(thousands) + " mil";
  if (rest == 0) return head;
  return head + (rest < 100 || rest % 100 == 0 ? " e " : " ") + Below1000(rest);
}

TEST(NumberToWords, EveryNumberUpToAMillionAsABrazilianSaysIt) {
  size_t wrong = 0;
  for (int n = 1; n <= 1000000; ++n) {
    std::string got = NumberToWords(n);
    // Takes off one blank only, so a doubled blank at the end still counts as wrong.
    if (!got.empty() && got.back() == ' ') got.pop_back();  // a scale word keeps its blank
    // The count goes up on each mismatch, but only the first ten are printed, so a broken rule
    // does not flood the log with up to a million lines.
    if (got != SaidAsInBrazil(n) && ++wrong <= 10) ADD_FAILURE() << n << ": " << got << " / " << SaidAsInBrazil(n);
  }
  EXPECT_EQ(wrong, 0u);
}

// Gender 0 is masculine and 1 feminine, and it reaches each ordinal word: 342 has three feminine
// words. The "dois" of 2000 stays a cardinal, and zero has no ordinal, so it gives an empty
// string.
TEST(OrdinalToWords, Table) {
  struct Row {
    int32_t n;
    int gender;
    const char* words;
  } rows[] = {
      {1, 0, "primeiro"},
      {2, 1, "segunda"},
      {13, 0,
       "d\xe9"
       "cimo terceiro"},
      {21, 0, "vig\xe9simo primeiro"},
      {21, 1, "vig\xe9sima primeira"},
      {100, 0, "cent\xe9simo"},
      {342, 1, "trecent\xe9sima quadrag\xe9sima segunda"},
      {1000, 0, "mil\xe9simo"},
      {1001, 1, "mil\xe9sima primeira"},
      {2000, 0, "dois mil\xe9simo"},
      {0, 0, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(gnlenum::OrdinalToWords(r.n, r.gender), r.words) << r.n;
  using V = std::vector<std::string>;
  // The words already carry their gender here, so the "a" clips are chosen even though the gender
  // argument is 0.
  EXPECT_EQ(gnlenum::ClipNames("d\xe9"
                               "cima terceira",
                               0),
            (V{"_10a.wav", "_3a.wav"}));
  EXPECT_EQ(gnlenum::ClipNames("mil\xe9simo noningent\xe9simo", 0), (V{"_1000o.wav", "_900o.wav"}));
}

// A clip name is the word without accents, cut to seven letters: "trilhoes" has eight and loses
// its s, "milhoes" fits whole. Seventeen needs a name of its own, because the plain cut would give
// "dezesse", which is sixteen's clip.
TEST(ClipNames, FoldingCutAndGender) {
  using V = std::vector<std::string>;
  EXPECT_EQ(gnlenum::ClipNames("dezessete", 0), V{"_dezeset.wav"});
  EXPECT_EQ(gnlenum::ClipNames("dezesseis", 0), V{"_dezesse.wav"});
  EXPECT_EQ(gnlenum::ClipNames("um milh\xe3o ", 0), (V{"_um.wav", "_milhao.wav"}));
  EXPECT_EQ(gnlenum::ClipNames("dois milh\xf5"
                               "es e trilh\xf5"
                               "es",
                               0),
            (V{"_dois.wav", "_milhoes.wav", "_e.wav", "_trilhoe.wav"}));
  EXPECT_EQ(gnlenum::ClipNames("quatrocentos quatorze cinquenta", 0),
            (V{"_quatroc.wav", "_quatorz.wav", "_cinquen.wav"}));
  EXPECT_EQ(gnlenum::ClipNames("um", 1), V{"_uma.wav"});
  EXPECT_EQ(gnlenum::ClipNames("dois", 1), V{"_duas.wav"});
  EXPECT_EQ(gnlenum::ClipNames("vinte e um", 1), (V{"_vinte.wav", "_e.wav", "_uma.wav"}));
  // "um" is not the last word here, so it stays masculine.
  EXPECT_EQ(gnlenum::ClipNames("um mil", 1), (V{"_um.wav", "_mil.wav"}));
  EXPECT_EQ(gnlenum::ClipNames("doze", 1), V{"_doze.wav"});
  // The blank after a scale word must not yield an empty clip name.
  EXPECT_EQ(gnlenum::ClipNames("mil ", 0), V{"_mil.wav"});
  EXPECT_EQ(gnlenum::ClipNames("", 0), V{});
}

// Each fixture clip is one byte value repeated; a played buffer is read
// back as the clips it holds.
class PlayWords : public ::testing::Test {
 protected:
  // Sends the reader to a fresh folder and catches each buffer instead of sounding it. Both
  // settings outlive the fixture and the callback holds this object, so TearDown has to reset
  // them.
  void SetUp() override {
    dir_ = testsupport::TempDir("letras");
    gnwin::Clips().letters = dir_ + "/";
    gnlenum::Reader().play = [this](const uint8_t* image) { Played(image); };
  }
  void TearDown() override {
    gnlenum::ResetReader();
    gnwin::ResetClips();
  }
  // The 44 header bytes are mere filler, so the samples have to be found by position. Give each
  // word of a test its own value: Played tells clips apart by value alone.
  void Clip(const std::string& word, uint8_t value, size_t samples) {
    std::string file(44, 'H');
    file += std::string(samples, static_cast<char>(value));
    testsupport::WriteFile(dir_ + "/_" + word + ".wav", file);
    names_[value] = word;
  }
  // Reads the header by offset: data size at 40, rate at 24, channels at 22, bits per sample at
  // 34. With 8-bit mono a sample is one byte, so a run's length is its clip's sample count.
  void Played(const uint8_t* image) {
    uint32_t size = platform::ReadLe32(image + 40);
    EXPECT_EQ(platform::ReadLe32(image + 24), 11025u);
    EXPECT_EQ(platform::ReadLe16(image + 22), 1u);
    EXPECT_EQ(platform::ReadLe16(image + 34), 8u);
    std::vector<std::string> clips;
    // Each pass takes one run of equal bytes: ten bytes of 1 and then fourteen of 5 become "um:10"
    // and "mil:14". The same clip twice in a row would merge into one entry.
    for (uint32_t i = 0; i < size;) {
      uint8_t v = image[44 + i];
      uint32_t j = i;
      while (j < size && image[44 + j] == v) ++j;
      clips.push_back(names_.count(v) ? names_[v] + ":" + std::to_string(j - i) : "?");
      i = j;
    }
    buffers_.push_back(clips);
  }
  std::string dir_;
  std::map<uint8_t, std::string> names_;
  // One entry for each call of play, holding that buffer's clips in order.
  std::vector<std::vector<std::string>> buffers_;
};

using Buffers = std::vector<std::vector<std::string>>;

TEST_F(PlayWords, GenderChangesOnlyTheLastWord) {
  Clip("um", 1, 10);
  Clip("uma", 2, 11);
  Clip("vinte", 3, 12);
  Clip("e", 4, 13);
  Clip("mil", 5, 14);
  Clip("dois", 6, 15);
  Clip("duas", 7, 16);
  struct Row {
    const char* words;
    int gender;
    Buffers want;
  } rows[] = {
      {"um", 0, {{"um:10"}}},
      {"um", 1, {{"uma:11"}}},
      {"dois", 1, {{"duas:16"}}},
      {"vinte e um", 1, {{"vinte:12", "e:13", "uma:11"}}},
      {"vinte e um", 0, {{"vinte:12", "e:13", "um:10"}}},
      {"um mil", 1, {{"um:10", "mil:14"}}},
      {"mil ", 0, {{"mil:14"}}},
  };
  for (const Row& r : rows) {
    // Buffers pile up across calls, so each row starts from none.
    buffers_.clear();
    gnlenum::PlayWords(r.words, r.gender);
    EXPECT_EQ(buffers_, r.want) << r.words << " gender " << r.gender;
  }
}

TEST_F(PlayWords, TildeWordAndSeventeen) {
  Clip("um", 1, 5);
  Clip("milhao", 2, 6);
  Clip("dezeset", 3, 7);
  Clip("dezesse", 4, 8);
  gnlenum::PlayWords(NumberToWords(1000000), 0);
  gnlenum::PlayWords(NumberToWords(17), 0);
  gnlenum::PlayWords(NumberToWords(16), 0);
  EXPECT_EQ(buffers_, (Buffers{{"um:5", "milhao:6"}, {"dezeset:7"}, {"dezesse:8"}}));
}

TEST_F(PlayWords, AccentedLettersFolderIsFound) {
  // The folder's name on disk is UTF-8; the session holds it in code page 1252.
  dir_ += "/m\xc3\xbasica";
  Clip("um", 1, 5);
  // The folder name takes seven bytes in UTF-8, its accented u being two, so cutting seven leaves
  // the path up to the slash. The setting made in SetUp still names the parent folder and must be
  // replaced.
  gnwin::Clips().letters = dir_.substr(0, dir_.size() - 7) + "m\xfasica/";
  gnlenum::PlayWords("um", 0);
  EXPECT_EQ(buffers_, (Buffers{{"um:5"}}));
}

TEST_F(PlayWords, MissingClipIsSkippedAndNothingPlaysWithoutClips) {
  Clip("vinte", 3, 12);
  Clip("um", 1, 10);
  gnlenum::PlayWords("vinte e um", 0);
  EXPECT_EQ(buffers_, (Buffers{{"vinte:12", "um:10"}}));
  buffers_.clear();
  // With no clip found at all, play is not called, not even with an empty buffer.
  gnlenum::PlayWords("quinze", 0);
  EXPECT_TRUE(buffers_.empty());
}

TEST_F(PlayWords, ClipsBeyondTheBufferArePlayedInParts) {
  // 999999: novecentos e noventa e nove mil novecentos e noventa e nove
  Clip("novecen", 1, 9000);
  // The first five clips add up to 28000 samples and "mil" would make 34000, so it opens the next
  // buffer. That one reaches 27000, and the last "nove" would again make 34000. A clip is never
  // cut in two.
  Clip("e", 2, 2000);
  Clip("noventa", 3, 8000);
  Clip("nove", 4, 7000);
  Clip("mil", 5, 6000);
  gnlenum::PlayWords(NumberToWords(999999), 0);
  EXPECT_EQ(buffers_, (Buffers{{"novecen:9000", "e:2000", "noventa:8000", "e:2000", "nove:7000"},
                               {"mil:6000", "novecen:9000", "e:2000", "noventa:8000", "e:2000"},
                               {"nove:7000"}}));
}

// Three clips of 10000 make 30000 samples, which must still go out as one buffer: the limit itself
// is allowed.
TEST_F(PlayWords, BufferFilledExactlyIsNotSplit) {
  Clip("vinte", 1, 10000);
  Clip("e", 2, 10000);
  Clip("um", 3, 10000);
  gnlenum::PlayWords("vinte e um", 0);
  EXPECT_EQ(buffers_, (Buffers{{"vinte:10000", "e:10000", "um:10000"}}));
}

// What is already waiting goes out before the long clip, which keeps the words in order, and the
// next word starts a new buffer.
TEST_F(PlayWords, ClipLongerThanTheBufferIsPlayedOnItsOwn) {
  Clip("vinte", 1, 100);
  Clip("e", 2, 45000);
  Clip("um", 3, 200);
  gnlenum::PlayWords("vinte e um", 0);
  EXPECT_EQ(buffers_, (Buffers{{"vinte:100"}, {"e:45000"}, {"um:200"}}));
  buffers_.clear();
  // With nothing waiting, no empty buffer may come before the long clip.
  gnlenum::PlayWords("e", 0);
  EXPECT_EQ(buffers_, (Buffers{{"e:45000"}}));
}

// Five bytes are fewer than the 44 of a header, so the sample count must come out as none and not
// wrap below zero. The other word still plays.
TEST_F(PlayWords, ClipShorterThanItsHeaderGivesNoSamples) {
  testsupport::WriteFile(dir_ + "/_um.wav", "curto");
  Clip("e", 2, 3);
  gnlenum::PlayWords("um e um", 0);
  EXPECT_EQ(buffers_, (Buffers{{"e:3"}}));
}

}  // namespace
