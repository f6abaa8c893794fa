// The default GARNEL.INI as scripts/install-config.sh installs it: every
// setting reads as what it says, and its paths lead to the data root.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/profile.h"
#include "config/gnconfig.h"
#include "support/run.h"

namespace {

// Each test starts without an installed file, in a directory of its own that serves both the
// script and the readers, so the user's real settings are neither read nor changed.
class DefaultIni : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("defaultini");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    gnconfig::Config().program_directory = dir_;
  }
  void TearDown() override { gnconfig::StartConfig(); }
  // Single quotes carry a root with a blank, such as /opt/garnel dados, through the shell as one
  // argument; a root containing a single quote would break the command. The result is the status
  // from std::system, 0 when the script succeeded.
  int Install(const std::string& root) {
    std::string cmd = "XDG_CONFIG_HOME='" + dir_ + "/config' bash '" + std::string(GARNEL_SOURCE_DATA) +
                      "/../scripts/install-config.sh' '" + root + "' >/dev/null";
    return std::system(cmd.c_str());
  }
  std::string dir_;
};

TEST_F(DefaultIni, InstalledFilePointsAtTheDataRoot) {
  ASSERT_EQ(Install("/opt/garnel dados"), 0);
  using gnconfig::ConfigValue;
  EXPECT_EQ(ConfigValue("GARNEL", "PGMGARNEL"), "/opt/garnel dados");
  // These two are read without ConfigValue and its @ expansion, so the installed text must already
  // hold the whole path.
  EXPECT_EQ(platform::GetPrivateProfileString("TRADUTOR", "DIRLETRAS", "", "GARNEL.INI", 256),
            "/opt/garnel dados/som/letras/");
  EXPECT_EQ(platform::GetPrivateProfileString("TRADUTOR", "DIRDIFONES", "", "GARNEL.INI", 256),
            "/opt/garnel dados/som/difones/");
  EXPECT_EQ(ConfigValue("ZORNATTS", "DIR"), "/opt/garnel dados\\zornatts\\");
  EXPECT_EQ(gnconfig::SessionSpeed(0), 3);
  EXPECT_FALSE(gnconfig::ReadEngineSettings().use_engine);
}

TEST_F(DefaultIni, EverySpeedHasAllItsSettingsAsNumbers) {
  ASSERT_EQ(Install("/dados"), 0);
  for (int n = 1; n <= 5; ++n) {
    const std::string s = std::to_string(n);
    EXPECT_EQ(gnconfig::ReadSpeedSettings(n).database, "DIFONES" + s) << n;
    for (const char* key : {"CORTEFON", "SOBRAFON", "INTERPAL", "PAUSAPONTO", "PAUSAVIRG", "PAUSADOISPONTOS"}) {
      // The raw text is checked because ReadSpeedSettings replaces a missing or bad number by a
      // default and would hide the mistake.
      bool valid = false;
      gnconfig::ReadInteger(gnconfig::ConfigValue("SINTETIZADOR", key + s), &valid);
      EXPECT_TRUE(valid) << key << n;
    }
    // ReadYesNo takes an empty text as no, so a forgotten key would look like a deliberate N; only
    // the text shows the difference.
    for (const char* key : {"CORTAFALA", "RAPIDINHO"})
      EXPECT_FALSE(gnconfig::ConfigValue("SINTETIZADOR", key + s).empty()) << key << n;
  }
  // Faster speeds cut more and pause less.
  EXPECT_LT(gnconfig::ReadSpeedSettings(1).cut, gnconfig::ReadSpeedSettings(5).cut);
  EXPECT_GT(gnconfig::ReadSpeedSettings(1).pause_full_stop, gnconfig::ReadSpeedSettings(5).pause_full_stop);
}

// The script must still report success when it leaves the file alone. Comparing the whole contents
// also catches keys appended to it.
TEST_F(DefaultIni, AnExistingFileIsKept) {
  testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", "[TRADUTOR]\nVELOCIDADE=5\n");
  ASSERT_EQ(Install("/dados"), 0);
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/config/garnel/GARNEL.INI"), "[TRADUTOR]\nVELOCIDADE=5\n");
}

}  // namespace
