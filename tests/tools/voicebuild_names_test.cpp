// The clip texts of the letters and of the joining word "e", read by
// espeak-ng's own Brazilian rules, say the letter names a Brazilian says.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/voicebuild.h"

namespace {

const std::string kData = GARNEL_SOURCE_DATA;

class ClipTexts : public ::testing::Test {
 protected:
  // espeak-ng starts once a process: it does not start again after it ends.
  static void SetUpTestSuite() {
    started_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 &&
               espeak_SetVoiceByName("pt-br") == EE_OK;
  }
  void SetUp() override {
    ASSERT_TRUE(started_) << "espeak-ng with its pt-br voice does not start here";
    std::string error;
    ASSERT_TRUE(voicebuild::ReadClipTable(kData + "/clips.tsv", &clips_, &error)) << error;
    for (const auto& c : clips_) text_[c.name] = c.text;
  }

  // espeak-ng's phoneme mnemonics of a text, clause by clause.
  static std::string Phonemes(const std::string& text) {
    std::string out;
    const void* p = text.c_str();
    while (p != nullptr) {
      const char* ph = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, 0);
      if (ph) out += std::string(ph) + "|";
    }
    return out;
  }

  // The first vowel said, stress marks left out.
  static char FirstVowel(const std::string& ph) {
    size_t at = ph.find_first_of("a&eEiIoOuUy@");
    return at == std::string::npos ? 0 : ph[at];
  }

  static inline bool started_ = false;
  std::vector<voicebuild::ClipEntry> clips_;
  std::map<std::string, std::string> text_;
};

TEST_F(ClipTexts, LettersHaveTheirBrazilianNames) {
  // The first vowel of each letter's name: E open, e closed.
  const std::map<char, char> first = {
      {'a', 'a'}, {'b', 'e'}, {'c', 'e'}, {'d', 'e'}, {'e', 'E'}, {'f', 'E'}, {'g', 'e'}, {'h', 'a'}, {'i', 'i'},
      {'j', 'O'}, {'k', 'a'}, {'l', 'E'}, {'m', 'e'}, {'n', 'e'}, {'o', 'O'}, {'p', 'e'}, {'q', 'e'}, {'r', 'E'},
      {'s', 'E'}, {'t', 'e'}, {'u', 'u'}, {'v', 'e'}, {'w', 'a'}, {'x', 'i'}, {'y', 'i'}, {'z', 'e'}};
  for (const auto& [letter, vowel] : first) {
    for (int code : {letter - 32, static_cast<int>(letter)}) {
      for (const std::string& name : {"_" + std::to_string(code), "_FON" + std::to_string(code)}) {
        ASSERT_TRUE(text_.count(name)) << name;
        std::string ph = Phonemes(text_[name]);
        EXPECT_EQ(FirstVowel(ph), vowel) << name << " \"" << text_[name] << "\" is said " << ph;
        // A letter alone is its name and nothing more.
        if (name[1] != 'F') {
          EXPECT_EQ(ph.find('_'), std::string::npos) << name << " \"" << text_[name] << "\" is said " << ph;
        }
      }
    }
  }
}

// The "e" that joins number words (vinte e um) is said i.
TEST_F(ClipTexts, TheJoiningWordIsSaidI) {
  ASSERT_TRUE(text_.count("_e"));
  EXPECT_EQ(Phonemes(text_["_e"]), "'i|");
}

}  // namespace
