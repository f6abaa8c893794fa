// Ctrl+F4 in the line input: the session ends and starts again at the
// speed of the key typed next, keeping the caller's clip directory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/GnCrt.h"
#include "field.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "lineinput/gnedit.h"
#include "router/gnwin.h"
#include "support/run.h"

namespace {

struct SpeedCase {
  const char* name;
  const char* key;
  int32_t comma_pause;  // PAUSAVIRGn of the speed in force afterwards
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedChange : public ::testing::TestWithParam<SpeedCase> {
 protected:
  void SetUp() override {
    fieldtest::StartHeadless();
    std::string ini;
    ini += "[TRADUTOR]\nVELOCIDADE=2\n[SINTETIZADOR]\n";
    // Speed n gets a comma pause of 100 * n, so the pause alone tells which speed is in force: 400
    // means speed 4.
    for (int n = 1; n <= 5; ++n)
      ini += "DIFONES" + std::to_string(n) + "=DIFONES" + std::to_string(n) + "\nPAUSAVIRG" + std::to_string(n) + "=" +
             std::to_string(100 * n) + "\n";
    testsupport::WriteFile(std::string(std::getenv("XDG_CONFIG_HOME")) + "/garnel/GARNEL.INI", ini);
    // Speed 4 differs from the configured 2 and from the 3 a letter gives, so a case that keeps
    // the speed cannot be mistaken for one that falls back to either.
    gnwin::StartSession(4, "/tmp/clips-do-programa/");
    gncrt::ClearKeys();
    // Discards what the setup traced, so that the first clip found later belongs to the case
    // itself.
    fieldtest::NewTrace();
  }
};

TEST_P(SpeedChange, TakesTheSpeedOfTheNextKey) {
  ASSERT_EQ(gnwin::Punctuation().comma, 400);
  // The script must be in place before EditField, which waits for its keys. In EnterKeepsSpeed the
  // first Enter answers the speed question and the second ends the edit.
  fieldtest::Schedule({"key F4 ctrl", std::string("key ") + GetParam().key, "wait 3000", "key Enter"});
  std::string text;
  gnedit::EditField(text, 1, 5, true, 40, 20);
  EXPECT_EQ(gnwin::Punctuation().comma, GetParam().comma_pause);
  EXPECT_EQ(gnwin::Clips().caller, "/tmp/clips-do-programa/");
  std::vector<std::string> clips = fieldtest::Only(fieldtest::NewTrace(), {"clip"});
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips[0], "clip _VELOC.wav");
}

const SpeedCase kSpeeds[] = {
    {"DigitFive", "5", 500},        {"DigitOne", "1", 100},        {"ZeroTakesConfigured", "0", 200},
    {"LetterGivesThree", "x", 300}, {"EscKeepsSpeed", "Esc", 400}, {"EnterKeepsSpeed", "Enter", 400},
};

INSTANTIATE_TEST_SUITE_P(Keys, SpeedChange, ::testing::ValuesIn(kSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
