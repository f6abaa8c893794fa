// The default GARNEL.INI as scripts/install-config.sh installs it: every
// setting reads as what it says, and its paths lead to the data root of
// the program that reads it, whichever copy that is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/profile.h"
#include "config/gnconfig.h"
#include "speech/clips.h"
#include "support/run.h"
#include "zorna/uttsZorna.h"

namespace {

// A test gets an empty temporary folder that serves both as the configuration home and as the
// program directory, so the user's own GARNEL.INI is not read. SetUp must run before Install,
// which passes that folder to the script; the lookups then find the installed file through the
// same XDG_CONFIG_HOME. TearDown calls StartConfig because SetUp has changed the shared
// configuration object.
class DefaultIni : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("defaultini");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    gnconfig::Config().program_directory = dir_;
  }
  void TearDown() override { gnconfig::StartConfig(); }
  // Gives 0 only when the script ran and succeeded. Its messages are dropped but its errors still
  // show.
  int Install() {
    std::string cmd = "XDG_CONFIG_HOME='" + dir_ + "/config' bash '" + std::string(GARNEL_SOURCE_DATA) +
                      "/../scripts/install-config.sh' >/dev/null";
    return std::system(cmd.c_str());
  }
  std::string dir_;
};

TEST_F(DefaultIni, InstalledFileLeadsToTheDataRootOfTheProgramThatReadsIt) {
  ASSERT_EQ(Install(), 0);
  using gnconfig::ConfigValue;
  // As shipped: no folder of one copy of the programs written into it.
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/config/garnel/GARNEL.INI"),
            testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
  const char* old = std::getenv("GARNEL_DATA_ROOT");
  // Copied because the setenv calls below may invalidate the pointer; after this, old only tells
  // whether the variable was set.
  std::string saved = old ? old : "";
  // Two roots, one with a blank in it: the file is not installed again between them, so a folder
  // written into it or remembered from the first pass fails the second.
  for (std::string root : {"/opt/garnel dados", "/home/ana/.local/share/garnel"}) {
    setenv("GARNEL_DATA_ROOT", root.c_str(), 1);
    EXPECT_EQ(gnwin::LocalPath(platform::GetPrivateProfileString("TRADUTOR", "DIRLETRAS", "", "GARNEL.INI", 256)),
              root + "/som/letras/");
    EXPECT_EQ(gnwin::LocalPath(platform::GetPrivateProfileString("TRADUTOR", "DIRDIFONES", "", "GARNEL.INI", 256)),
              root + "/som/difones/");
    EXPECT_EQ(zorna::ZornaLocalPath(ConfigValue("ZORNATTS", "DIR")), root + "/zornatts/");
  }
  // An unset variable is not the same as an empty one, so it is removed again.
  if (old)
    setenv("GARNEL_DATA_ROOT", saved.c_str(), 1);
  else
    unsetenv("GARNEL_DATA_ROOT");
  EXPECT_EQ(gnconfig::SessionSpeed(0), 3);
  EXPECT_FALSE(gnconfig::ReadEngineSettings().use_engine);
}

TEST_F(DefaultIni, EverySpeedHasAllItsSettingsAsNumbers) {
  ASSERT_EQ(Install(), 0);
  for (int n = 1; n <= 5; ++n) {
    const std::string s = std::to_string(n);
    EXPECT_EQ(gnconfig::ReadSpeedSettings(n).database, "DIFONES" + s) << n;
    for (const char* key : {"CORTEFON", "SOBRAFON", "INTERPAL", "PAUSAPONTO", "PAUSAVIRG", "PAUSADOISPONTOS"}) {
      // Starts false, so the check passes only if ReadInteger itself reports a number.
      bool valid = false;
      gnconfig::ReadInteger(gnconfig::ConfigValue("SINTETIZADOR", key + s), &valid);
      EXPECT_TRUE(valid) << key << n;
    }
    // These two need only be present; their values are not required to be numbers.
    for (const char* key : {"CORTAFALA", "RAPIDINHO"})
      EXPECT_FALSE(gnconfig::ConfigValue("SINTETIZADOR", key + s).empty()) << key << n;
  }
  // Faster speeds cut more and pause less.
  EXPECT_LT(gnconfig::ReadSpeedSettings(1).cut, gnconfig::ReadSpeedSettings(5).cut);
  EXPECT_GT(gnconfig::ReadSpeedSettings(1).pause_full_stop, gnconfig::ReadSpeedSettings(5).pause_full_stop);
}

TEST_F(DefaultIni, AnExistingFileIsKept) {
  // Written before Install, which must still return 0 and leave these bytes as they are.
  testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", "[TRADUTOR]\nVELOCIDADE=5\n");
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/config/garnel/GARNEL.INI"), "[TRADUTOR]\nVELOCIDADE=5\n");
}

}  // namespace
