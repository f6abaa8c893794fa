// ApplySpeed hands each setting of the speed to the part that uses it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/gnwav.h"
#include "diphone/gnsint.h"
#include "config/gnconfig.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "support/run.h"

namespace {

// The outcome is read back from state kept by gnsint, gnwav and gnwin, so a setting that is parsed
// but not handed on fails here.
TEST(ApplySpeed, SettingsReachTheRouterTheWavePlayerAndTheSynthesizer) {
  std::string dir = testsupport::TempDir("applyspeed");
  // The lookup goes through XDG_CONFIG_HOME, so it has to be set before ApplySpeed reads the file.
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  testsupport::WriteFile(dir + "/config/garnel/GARNEL.INI",
                         "[SINTETIZADOR]\n"
                         "DIFONES4=QUATRO\nCORTAFALA4=S\nRAPIDINHO4=N\n"
                         "PAUSAPONTO4=111\nPAUSAVIRG4=222\nPAUSADOISPONTOS4=333\n"
                         "DIFONES2=DOIS\nRAPIDINHO2=S\n");
  gnwin::ApplySpeed(4);
  EXPECT_EQ(gnsint::VoiceDatabase(), "QUATRO");
  EXPECT_TRUE(gnwav::Playing().cut_speech);
  EXPECT_FALSE(gnwav::Playing().fast_rate);
  EXPECT_EQ(gnwin::Punctuation().full_stop, 111);
  EXPECT_EQ(gnwin::Punctuation().comma, 222);
  EXPECT_EQ(gnwin::Punctuation().colon, 333);

  // Another speed replaces every value, the missing ones by their defaults.
  gnwin::ApplySpeed(2);
  // Speed 2 has just two keys: cut_speech falls back from true to false and full_stop from 111 to
  // 250.
  EXPECT_EQ(gnsint::VoiceDatabase(), "DOIS");
  EXPECT_FALSE(gnwav::Playing().cut_speech);
  EXPECT_TRUE(gnwav::Playing().fast_rate);
  EXPECT_EQ(gnwin::Punctuation().full_stop, 250);
  EXPECT_EQ(gnwin::Punctuation().comma, 150);
  EXPECT_EQ(gnwin::Punctuation().colon, 200);
  // The playback settings outlive the test within the process, so the defaults are put back.
  gnwav::SetPlayback({});
}

}  // namespace
