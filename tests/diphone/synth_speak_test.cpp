// What the synthesizer plays for phoneme text: units, shortening,
// splitting, fallbacks, clips, pauses and the output buffer's pieces.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/GnCrt.h"
#include "diphone/gnsint.h"
#include "platform/trace.h"
#include "synth_fixture.h"

namespace {
using synthtest::Unit;

// Each unit has a sample value of its own, below the noise range that starts at 88, so a value in
// the output names its unit. The stored size equals the indexed length throughout. The lengths
// near 64000 are there for the buffer limits.
const std::map<std::string, Unit> kUnits = {
    {"$BA", {1000, 10, 1000}},   {"$BE", {500, 12, 500}},   {"$DA", {400, 14, 400}},        {"$RA", {600, 16, 600}},
    {"$MA", {800, 18, 800}},     {"$B", {200, 20, 200}},    {"$R", {250, 22, 250}},         {"$MACIRC", {900, 24, 900}},
    {"$AWTIL", {700, 26, 700}},  {"$PA", {1000, 28, 1000}}, {"$A", {300, 30, 300}},         {"$AY", {500, 32, 500}},
    {"$ACIRC", {400, 34, 400}},  {"$NN", {300, 36, 300}},   {"$AEIOUAE", {1000, 38, 1000}}, {"$O", {300, 40, 300}},
    {"$ZA", {63900, 42, 63900}}, {"$XA", {200, 44, 200}},   {"$YA", {63755, 46, 63755}},    {"$LA", {65000, 48, 65000}},
    {"$S", {150, 50, 150}},
};

// Must be kept in step with kUnits and the clips of SetUp: a value without a label shows up as "?"
// and its number. The clips are named by character code, so c44 is the comma.
const std::map<uint8_t, std::string> kLabels = {{10, "BA"}, {12, "BE"},  {14, "DA"},     {16, "RA"},    {18, "MA"},
                                                {20, "B"},  {22, "R"},   {24, "MACIRC"}, {26, "AWTIL"}, {28, "PA"},
                                                {30, "A"},  {32, "AY"},  {34, "ACIRC"},  {36, "NN"},    {38, "AEIOUAE"},
                                                {40, "O"},  {42, "ZA"},  {44, "XA"},     {46, "YA"},    {48, "LA"},
                                                {50, "S"},  {60, "c44"}, {62, "c65"},    {64, "c81"},   {66, "c90"}};

class Synth : public ::testing::Test {
 protected:
  // The voice and its files must be in place before the synthesizer starts, and capturing begins
  // last. A failed start skips the test body.
  void SetUp() override {
    synthtest::InitHeadless();
    voice = synthtest::MakeVoice("synth");
    synthtest::WriteDatabase(voice.diphones, "TESTE", kUnits);
    synthtest::WriteClip(voice.letters + "/_44.wav", 250, 60);
    synthtest::WriteClip(voice.letters + "/_65.wav", 350, 62);
    synthtest::WriteClip(voice.letters + "/_81.wav", 450, 64);
    // Longer than one output buffer, so that a clip has to be split too.
    synthtest::WriteClip(voice.letters + "/_90.wav", 70000, 66);
    gnsint::SetVoiceDatabase("TESTE");
    gnsint::SetSynthesisParams(400, 0, 100);
    ASSERT_EQ(gnsint::StartSynthesizer(), 0);
    capture.Start();
  }
  void TearDown() override {
    capture.Stop();
    gnsint::CloseSynthesizer();
  }
  // Drops the earlier images first, so the account covers this call alone.
  std::string Say(const std::string& phonemes, int flag = 0) {
    capture.images.clear();
    gnsint::SpeakPhonemes(phonemes, flag);
    return capture.Describe(kLabels);
  }
  synthtest::Voice voice;
  synthtest::Capture capture;
};

// The fields cut, keep and pause are sample counts passed to SetSynthesisParams in that order;
// heard is the text Describe must give.
struct SpeakCase {
  const char* phonemes;
  int flag;
  int32_t cut, keep, pause;
  const char* heard;
};

TEST_F(Synth, PhonemeTextIsHeardAsUnitsClipsAndPauses) {
  // With cut 400 and keep 0, BA falls from 1000 to 600; keep 700 raises that to 700, while BE has
  // only 500 and stays whole. DA has exactly 400, so nothing is left of it. A capital vowel marks
  // the stressed syllable, which keeps its full length. The split and fallback rows also scale
  // units: PA before AY keeps 60% (1000 to 600), A before S 70% (300 to 210), and MACIRC with NN
  // 90% each (900 to 810, 300 to 270).
  const SpeakCase cases[] = {
      // Nothing to say plays nothing.
      {"", 0, 400, 0, 100, ""},
      // Punctuation: a pause without the flag, the character's clip with it.
      {"[ /_,]", 0, 400, 0, 100, "sil 4000"},
      {"[ /_,]", 1, 400, 0, 100, "c44 250"},
      {"[ /_.]", 0, 400, 0, 100, "sil 8000"},
      {"[ /_;]", 0, 400, 0, 100, "sil 6000"},
      {"[ /_:]", 0, 400, 0, 100, "sil 8000"},
      // One word pause between words, none after the last; rounded down to hundreds.
      {"[ba][ba]", 0, 400, 0, 100, "BA 600 | sil 100 | BA 600"},
      {"[a][a]", 0, 400, 0, 250, "A 300 | sil 200 | A 300"},
      {"[a][a]", 0, 400, 0, 99, "A 600"},
      // Shortening outside the stressed syllable.
      {"[ba]", 0, 400, 0, 100, "BA 600"},
      {"[ba]", 0, 400, 700, 100, "BA 700"},
      {"[be]", 0, 400, 700, 100, "BE 500"},
      {"[bA]", 0, 400, 0, 100, "BA 1000"},
      {"[da]", 0, 400, 0, 100, ""},
      {"[bA be]", 0, 400, 0, 100, "BA 1000 | BE 100"},
      {"[ba bE]", 0, 400, 0, 100, "BA 600 | BE 500"},
      {"[bA][ba]", 0, 400, 0, 0, "BA 1600"},
      // Two-character units are never shortened; a missing one is a noise burst.
      {"[a]", 0, 400, 0, 100, "A 300"},
      {"[e]", 0, 400, 0, 100, "noise 300"},
      // Letter clips: only the character after _ is spoken; a final consonant splits off.
      {"[ /_A]", 0, 400, 0, 100, "c65 350"},
      {"[ /_Qa]", 0, 400, 0, 100, "c81 450"},
      {"[ /_Qb]", 0, 400, 0, 100, "c81 450 | B 200"},
      {"[ /_W]", 0, 400, 0, 100, ""},
      // Splitting of tokens.
      {"[bra]", 0, 0, 0, 100, "B 200 | RA 600"},
      {"[mar]", 0, 0, 0, 100, "MA 800 | R 250"},
      {"[pay]", 0, 0, 0, 100, "PA 600 | AY 500"},
      {"[ma~w]", 0, 0, 0, 100, "MACIRC 540 | AWTIL 700"},
      {"[as]", 0, 0, 0, 100, "A 210 | S 150"},
      {"[m/a/r]", 0, 0, 0, 100, "MA 800 | R 250"},
      // Fallbacks for missing units.
      {"[ma~]", 0, 0, 0, 100, "MACIRC 810 | NN 270"},
      {"[ba^]", 0, 0, 0, 100, "B 180 | ACIRC 400"},
      {"[aeiouaeo]", 0, 0, 0, 100, "AEIOUAE 900 | O 300"},
  };
  for (const SpeakCase& c : cases) {
    // Set anew for each row, since the values of the row before would otherwise still apply.
    gnsint::SetSynthesisParams(c.cut, c.keep, c.pause);
    EXPECT_EQ(Say(c.phonemes, c.flag), c.heard) << c.phonemes << " flag " << c.flag;
  }
  EXPECT_EQ(Say(""), "");
  // Describe gives an empty text for an empty image as well, so the list itself has to be checked.
  EXPECT_TRUE(capture.images.empty()) << "an empty text hands over no buffer";
}

struct BufferCase {
  const char* phonemes;
  std::vector<size_t> sizes;
};

// The limit shows in the sums: 63900 + 200 is 64100 and doesn't fit, so the first unit goes out
// alone, while 63755 + 200 is 63955 and fits with one sample to spare. A unit of 65000 leaves 1044
// after a full buffer, and the clip of 70000 leaves 6044.
TEST_F(Synth, OutputGoesOutInBuffersOfAtMost63956Samples) {
  // No word pause, so the sizes are made of unit samples only. The capital vowels keep the cut of
  // 400 from applying.
  gnsint::SetSynthesisParams(400, 0, 0);
  const BufferCase cases[] = {
      // 63900 held and 200 more: the buffer is played first.
      {"[zA][xA]", {63900, 200}},
      {"[yA][xA]", {63955}},
      // A unit or clip longer than a buffer is played in pieces.
      {"[lA]", {63956, 1044}},
      {"[ /_Z]", {63956, 6044}},
  };
  for (const BufferCase& c : cases) {
    Say(c.phonemes);
    EXPECT_EQ(capture.Sizes(), c.sizes) << c.phonemes;
  }
  // The runs read across images, which shows that no sample is lost or added where the buffers
  // meet.
  EXPECT_EQ(Say("[zA][xA]"), "ZA 63900 | XA 200");
  EXPECT_EQ(Say("[lA]"), "LA 65000");
}

TEST_F(Synth, AWaitingKeyDoesNotStopTheWorkThroughTheText) {
  // The wave player stays silent while the key waits; every buffer is
  // still made and handed over, and nothing hangs.
  gnsint::SetSynthesisParams(400, 0, 0);
  ASSERT_TRUE(gncrt::QueueKey('a'));
  Say("[zA][xA][lA]");
  // The 200 samples of XA are still held when LA arrives, and go out by themselves before its two
  // pieces.
  EXPECT_EQ(capture.Sizes(), (std::vector<size_t>{63900, 200, 63956, 1044}));
  // The key must still be waiting: speaking may look at it but not take it.
  EXPECT_TRUE(gncrt::KeyPressed());
  // The queue outlives this test, so the key is removed before another one runs.
  gncrt::ClearKeys();
}

TEST_F(Synth, LetterClipsAreReadFromTheirDataChunk) {
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The format fields are filled with the byte 1 and describe no real format. Clips D and E must
  // sound all the same, so the samples can't depend on those fields.
  std::string fmt = "fmt " + le32(16) + std::string(16, '\x01');
  // B: no data chunk; C: not a RIFF file; D: identifiers in other case; E: data claims more than there is.
  synthtest::WriteText(voice.letters + "/_66.wav", "RIFF" + le32(100) + "WAVE" + fmt + "LIST" + le32(2) + "ab");
  synthtest::WriteText(voice.letters + "/_67.wav",
                       "RIFX" + le32(100) + "WAVE" + fmt + "data" + le32(3) + "\x46\x46\x46");
  synthtest::WriteText(voice.letters + "/_68.wav", "riff" + le32(100) + "WAVE" + std::string("FMT ") + le32(16) +
                                                       std::string(16, '\x01') + "DATA" + le32(3) + "\x46\x46\x46");
  synthtest::WriteText(voice.letters + "/_69.wav",
                       "RIFF" + le32(100) + "WAVE" + fmt + "data" + le32(5000) + "\x46\x46");
  // E claims 5000 samples but holds two, and only those two are heard.
  const std::pair<const char*, const char*> cases[] = {
      {"[ /_B]", ""},
      {"[ /_C]", ""},
      {"[ /_D]", "c70 3"},
      {"[ /_E]", "c70 2"},
      // Codes 0 to 9 make two-character names: a missing one is the noise burst.
      {"[ /_\x01]", "noise 300"},
  };
  std::map<uint8_t, std::string> labels = kLabels;
  // The byte 0x46 is 70, which kLabels doesn't know. Say always uses kLabels, so the loop below
  // speaks and describes by itself.
  labels[0x46] = "c70";
  for (const auto& [phonemes, heard] : cases) {
    capture.images.clear();
    gnsint::SpeakPhonemes(phonemes, 0);
    EXPECT_EQ(capture.Describe(labels), heard) << phonemes;
  }
}

TEST_F(Synth, TraceShowsThePhonemeText) {
  std::vector<std::string> lines;
  platform::SetTraceObserver([&](std::string_view l) { lines.emplace_back(l); });
  gnsint::SpeakPhonemes("[bA]", 0);
  gnsint::SpeakPhonemes("", 0);
  // The observer refers to the local list, so it is taken away before that list goes out of scope.
  platform::SetTraceObserver(nullptr);
  std::vector<std::string> phonemes;
  for (const auto& l : lines)
    if (l.rfind("phonemes ", 0) == 0) phonemes.push_back(l);
  // An empty text is traced as well, although it plays nothing.
  EXPECT_EQ(phonemes, (std::vector<std::string>{"phonemes \"[bA]\"", "phonemes \"\""}));
}

TEST(SynthDatabase, DataFileShorterThanItsIndexGivesWhatWasRead) {
  synthtest::InitHeadless();
  synthtest::Voice v = synthtest::MakeVoice("short");
  // BA comes last in name order, so its data ends with the file: it starts at 300, claims 1000 and
  // finds 250. The pause and the next word must follow directly, with no filling for the missing
  // 750.
  synthtest::WriteDatabase(v.diphones, "CURTO", {{"$A", {300, 30, 300}}, {"$BA", {1000, 10, 250}}});
  gnsint::SetVoiceDatabase("CURTO");
  gnsint::SetSynthesisParams(400, 0, 100);
  ASSERT_EQ(gnsint::StartSynthesizer(), 0);
  synthtest::Capture capture;
  capture.Start();
  gnsint::SpeakPhonemes("[bA][a]", 0);
  capture.Stop();
  gnsint::CloseSynthesizer();
  EXPECT_EQ(capture.Describe({{10, "BA"}, {30, "A"}}), "BA 250 | sil 100 | A 300");
}

TEST(SynthDatabase, NameKeepsItsFirstEightCharacters) {
  synthtest::InitHeadless();
  synthtest::Voice v = synthtest::MakeVoice("name");
  synthtest::WriteDatabase(v.diphones, "ABCDEFGH", {{"$A", {300, 30, 300}}});
  // Ten characters are given but the files carry eight, so the start below succeeds only if the
  // shortened name is used for them too.
  gnsint::SetVoiceDatabase("ABCDEFGHIJ");
  EXPECT_EQ(gnsint::VoiceDatabase(), "ABCDEFGH");
  EXPECT_EQ(gnsint::StartSynthesizer(), 0);
  synthtest::Capture capture;
  capture.Start();
  gnsint::SpeakPhonemes("[A]", 0);
  capture.Stop();
  gnsint::CloseSynthesizer();
  EXPECT_EQ(capture.Describe({{30, "A"}}), "A 300");
}

// Sixteen consonants, five vowels and three endings give 240 units, among them families such as
// $BA, $BAA and $BAAA, where a search could stop at the wrong neighbour.
TEST(SynthDatabase, EveryEntryOfALargeIndexIsFound) {
  // Binary search over byte order, a prefix before the longer name.
  synthtest::InitHeadless();
  synthtest::Voice v = synthtest::MakeVoice("large");
  std::map<std::string, Unit> units;
  const std::string letters = "bdfgjklmnprstvxz";
  for (char c1 : letters)
    for (char c2 : std::string("aeiou"))
      for (int len = 0; len < 3; ++len) {
        std::string name = std::string("$") + static_cast<char>(c1 - 32) + static_cast<char>(c2 - 32);
        name += std::string(len, 'A');
        // All units share one sample value, so the length tells them apart: it grows with the map
        // and no two are equal.
        units[name] = {100 + static_cast<uint32_t>(units.size()), 1, 100 + static_cast<uint32_t>(units.size())};
      }
  synthtest::WriteDatabase(v.diphones, "GRANDE", units);
  gnsint::SetVoiceDatabase("GRANDE");
  // The words below are in small letters and so unstressed; with a cut of zero each unit still
  // keeps its full length.
  gnsint::SetSynthesisParams(0, 0, 0);
  ASSERT_EQ(gnsint::StartSynthesizer(), 0);
  synthtest::Capture capture;
  capture.Start();
  for (const auto& [name, u] : units) {
    std::string word = "[";
    // Undoes the capitals of the index name: $BAA is spoken as [baa].
    for (char c : name.substr(1)) word += static_cast<char>(c + 32);
    capture.images.clear();
    gnsint::SpeakPhonemes(word + "]", 0);
    // One image of exactly this length proves that the right entry was found; a neighbour or the
    // noise burst would give another size, apart from a unit that is itself 300 long.
    ASSERT_EQ(capture.Sizes(), std::vector<size_t>{u.length}) << name;
  }
  capture.Stop();
  gnsint::CloseSynthesizer();
}

}  // namespace
