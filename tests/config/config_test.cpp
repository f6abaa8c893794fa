// GARNEL.INI lookup: which file, the @ expansion, the integer and yes/no
// readings and the settings the session takes from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/gnconfig.h"
#include "platform/cp1252.h"
#include "platform/trace.h"
#include "support/run.h"

namespace {

using gnconfig::ConfigValue;

// Each test gets its own temporary directory holding both places a GARNEL.INI may be. Neither file
// exists until SystemIni or ProgramIni writes it, so a test picks the lookup case by which of the
// two it calls.
class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir("config");
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    gnconfig::Config().program_directory = dir_ + "/prog";
  }
  // SetUp changed program_directory in configuration that all tests of the process share, so it is
  // set up anew before the next one.
  void TearDown() override { gnconfig::StartConfig(); }
  // Several tests rewrite this file in a loop and expect the next read to see the new text, so the
  // lookup must not keep values from an earlier call.
  void SystemIni(const std::string& text) { testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", text); }
  void ProgramIni(const std::string& text) { testsupport::WriteFile(dir_ + "/prog/GARNEL.INI", text); }
  std::string prog() const { return dir_ + "/prog"; }
  std::string dir_;
};

TEST_F(Config, SystemDirectoryFileIsUsedWhenItExists) {
  SystemIni("[TRADUTOR]\nVELOCIDADE=4\n");
  ProgramIni("[TRADUTOR]\nVELOCIDADE=2\nSAPI=S\n");
  EXPECT_EQ(ConfigValue("TRADUTOR", "VELOCIDADE"), "4");
  // No merging: a key only the program directory's file has is missing.
  EXPECT_EQ(ConfigValue("TRADUTOR", "SAPI"), "");
  EXPECT_EQ(gnconfig::ConfigFile(), dir_ + "/config/garnel/GARNEL.INI");
}

TEST_F(Config, ProgramDirectoryFileIsTheFallback) {
  ProgramIni("[TRADUTOR]\nVELOCIDADE=2\n");
  EXPECT_EQ(ConfigValue("TRADUTOR", "VELOCIDADE"), "2");
  EXPECT_EQ(gnconfig::ConfigFile(), prog() + "/GARNEL.INI");
}

// A missing file is no error to the caller: it reads just like a missing key.
TEST_F(Config, NoFileAnywhereGivesEmptyValues) {
  EXPECT_EQ(ConfigValue("TRADUTOR", "VELOCIDADE"), "");
  EXPECT_EQ(ConfigValue("", "PGMGARNEL"), "");
}

TEST_F(Config, EmptySectionMeansGarnel) {
  SystemIni("[GARNEL]\nPROG.HTM=navegador\n");
  EXPECT_EQ(ConfigValue("", "PROG.HTM"), "navegador");
}

// Two rules meet here: a leading @ becomes the base whatever follows it, so @x gives c:\kelborx
// with no separator added, while further on an @ counts only before a backslash. Just the @ is
// replaced; the backslash stays as the separator.
TEST_F(Config, AtExpansion) {
  struct Row {
    const char* base;  // PGMGARNEL, nullptr for none
    const char* value;
    std::string want;
  };
  // The program directory is joined as it is, so its slashes stay beside the backslashes of the
  // value.
  const std::string p = prog();
  const Row rows[] = {
      {"c:\\kelbor", "@\\som\\letras", "c:\\kelbor\\som\\letras"},
      {"c:\\kelbor", "a;@\\b", "a;c:\\kelbor\\b"},
      {"c:\\kelbor", "@x", "c:\\kelborx"},
      // The leading @ puts the base in front of @\a, whose @\ then expands.
      {"c:\\kelbor", "@@\\a", "c:\\kelborc:\\kelbor\\a"},
      {"c:\\kelbor", "a@b", "a@b"},  // an @ without \ after it stays
      {"c:\\kelbor", "x@\\y@\\z", "xc:\\kelbor\\yc:\\kelbor\\z"},
      {nullptr, "@\\som", p + "\\som"},
      {"", "@\\som", p + "\\som"},
      {"@\\outro", "@\\som", p + "\\som"},  // a base beginning with @ is not used
      {"@", "a;@\\b", "a;" + p + "\\b"},
  };
  for (const Row& r : rows) {
    std::string ini = "[GARNEL]\n";
    // A null base leaves the key out, while "" writes it with no value; both must fall back to the
    // program directory.
    if (r.base) ini += std::string("PGMGARNEL=") + r.base + "\n";
    SystemIni(ini + "[X]\nK=" + r.value + "\n");
    EXPECT_EQ(ConfigValue("X", "K"), r.want) << "base " << (r.base ? r.base : "(none)") << " value " << r.value;
  }
}

// The system file is the chosen one and has no PGMGARNEL. The base then comes from the program
// directory's path, not from the c:\nao in the file there.
TEST_F(Config, BaseIsReadFromTheChosenFile) {
  SystemIni("[GARNEL]\n[X]\nK=@\\a\n");
  ProgramIni("[GARNEL]\nPGMGARNEL=c:\\nao\n");
  EXPECT_EQ(ConfigValue("X", "K"), prog() + "\\a");
}

TEST_F(Config, BaseHoldingAtBackslashStopsAfterTheBound) {
  SystemIni("[GARNEL]\nPGMGARNEL=b@\\\n[X]\nK=@\\a\n");
  std::string v = ConfigValue("X", "K");
  // Each expansion adds a "b" before the @ that remains and a \ after it.
  std::string want;
  // The leading @ counts towards the bound: n replacements leave n times "b" and n + 1
  // backslashes, the extra one being the value's own.
  for (int i = 0; i < gnconfig::kMaxExpansions; ++i) want += "b";
  want += "@";
  for (int i = 0; i <= gnconfig::kMaxExpansions; ++i) want += "\\";
  EXPECT_EQ(v, want + "a");
}

// On invalid text the value is what was read up to the offending character. Overflow stops the
// same way, before the digit that no longer fits: 2147483648 gives 214748364. Hexadecimal may fill
// all 32 bits, so $FFFFFFFF is -1, and blanks are accepted before the number but not after it.
TEST(ReadInteger, Table) {
  struct Row {
    const char* text;
    int32_t value;
    bool valid;
  } rows[] = {
      {"3", 3, true},
      {"  42", 42, true},
      {"-7", -7, true},
      {"+8", 8, true},
      {"$1F", 31, true},
      {"0x1f", 31, true},
      {"0X10", 16, true},
      {"-$10", -16, true},
      {"$FFFFFFFF", -1, true},
      {"12x", 12, false},
      {"x12", 0, false},
      {"", 0, false},
      {"  ", 0, false},
      {"-", 0, false},
      {"$", 0, false},
      {"0x", 0, false},
      {"7 ", 7, false},
      {"2147483647", 2147483647, true},
      {"-2147483648", INT32_MIN, true},
      {"2147483648", 214748364, false},
      {"$123456789", 0x12345678, false},
      {"0", 0, true},
  };
  for (const Row& r : rows) {
    // Starts as the opposite of what is expected, so a ReadInteger that leaves the flag untouched
    // fails.
    bool valid = !r.valid;
    EXPECT_EQ(gnconfig::ReadInteger(r.text, &valid), r.value) << "\"" << r.text << "\"";
    EXPECT_EQ(valid, r.valid) << "\"" << r.text << "\"";
  }
}

// Only an empty text or a first character n or N means no. " N" is yes because its first character
// is a blank, and "0" is yes too.
TEST(ReadYesNo, FirstCharacterDecides) {
  for (const char* yes : {"S", "sim", "1", "y", "Yes", " N", "0"}) EXPECT_TRUE(gnconfig::ReadYesNo(yes)) << yes;
  for (const char* no : {"", "N", "n", "Nao", "no"}) EXPECT_FALSE(gnconfig::ReadYesNo(no)) << no;
}

// A given speed above 0 wins over the file, and one that is too high becomes 3 without asking the
// file: given 9 with VELOCIDADE=2 is 3, not 2. Given 0 or less, the file decides, and a value
// outside 1 to 5 becomes 3. The digits before bad text count, so 4x is 4.
TEST_F(Config, SessionSpeed) {
  struct Row {
    const char* velocidade;  // nullptr: key missing
    int32_t given, want;
  } rows[] = {
      {"0", 0, 3},  {"6", 0, 3},  {"rapido", 0, 3}, {nullptr, 0, 3}, {"5", 0, 5},
      {"1", -1, 1}, {"4x", 0, 4}, {"2", 4, 4},      {"2", 9, 3},     {"-2", 0, 3},
  };
  for (const Row& r : rows) {
    SystemIni(r.velocidade ? std::string("[TRADUTOR]\nVELOCIDADE=") + r.velocidade + "\n" : "[TRADUTOR]\n");
    EXPECT_EQ(gnconfig::SessionSpeed(r.given), r.want)
        << (r.velocidade ? r.velocidade : "(missing)") << " given " << r.given;
  }
}

TEST_F(Config, SpeedSettingsReadTheKeysOfThatSpeed) {
  SystemIni(
      "[GARNEL]\nPGMGARNEL=c:\\k\n"
      "[SINTETIZADOR]\n"
      "DIFONES3=TRES\nCORTEFON3=300\n"
      "DIFONES5=DIFONESCINCO\nCORTEFON5=500\nSOBRAFON5=$20\nINTERPAL5=50\n"
      "CORTAFALA5=Sim\nRAPIDINHO5=s\nPAUSAPONTO5=100\nPAUSAVIRG5=60\nPAUSADOISPONTOS5=80\n");
  gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(5);
  EXPECT_EQ(s.database, "DIFONESC");  // first 8 characters
  EXPECT_EQ(s.cut, 500);
  EXPECT_EQ(s.keep, 32);
  EXPECT_EQ(s.word_pause, 50);
  EXPECT_TRUE(s.cut_speech);
  EXPECT_TRUE(s.fast_rate);
  EXPECT_EQ(s.pause_full_stop, 100);
  EXPECT_EQ(s.pause_comma, 60);
  EXPECT_EQ(s.pause_colon, 80);

  // Both speeds sit in the same section; only the digit at the end of the key tells them apart.
  gnconfig::SpeedSettings three = gnconfig::ReadSpeedSettings(3);
  EXPECT_EQ(three.database, "TRES");
  EXPECT_EQ(three.cut, 300);
}

// An existing section with no keys gives the full set of defaults, with the speed's digit forming
// the database name.
TEST_F(Config, SpeedSettingsDefaultsWhenMissing) {
  SystemIni("[SINTETIZADOR]\n");
  gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(2);
  EXPECT_EQ(s.database, "DIFONES2");  // the installation's database of the speed
  EXPECT_EQ(s.cut, 0);
  EXPECT_EQ(s.keep, 0);
  EXPECT_EQ(s.word_pause, 0);
  EXPECT_FALSE(s.cut_speech);
  EXPECT_FALSE(s.fast_rate);
  EXPECT_EQ(s.pause_full_stop, 250);
  EXPECT_EQ(s.pause_comma, 150);
  EXPECT_EQ(s.pause_colon, 200);
}

// Invalid numbers are not treated alike: 12x is kept as 12 for CORTEFON, but gives the default 150
// for PAUSAVIRG, and 7x gives 0 for SOBRAFON. An empty value counts as a missing one, also for the
// database name.
TEST_F(Config, InvalidNumbersInSpeedSettings) {
  SystemIni(
      "[SINTETIZADOR]\nDIFONES3=\nCORTEFON3=12x\nSOBRAFON3=7x\nINTERPAL3=abc\nCORTAFALA3=nao\nRAPIDINHO3=\n"
      "PAUSAPONTO3=9.5\nPAUSAVIRG3=12x\nPAUSADOISPONTOS3=\n");
  gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(3);
  EXPECT_EQ(s.database, "DIFONES3");
  EXPECT_EQ(s.cut, 12);  // the value read so far counts here
  EXPECT_EQ(s.keep, 0);
  EXPECT_EQ(s.word_pause, 0);
  EXPECT_FALSE(s.cut_speech);
  EXPECT_FALSE(s.fast_rate);
  EXPECT_EQ(s.pause_full_stop, 250);
  EXPECT_EQ(s.pause_comma, 150);
  EXPECT_EQ(s.pause_colon, 200);
}

// Each number is kept within a range that makes sense for it; a value
// outside becomes the nearest bound, with a warning.
TEST_F(Config, SpeedSettingsOutOfRangeTakeTheNearestBound) {
  // The member pointer lets one loop check a different field in each row. 70000x shows both rules
  // of CORTEFON at once: 70000 is read, then limited to 65535.
  struct Row {
    const char* key;
    const char* value;
    int32_t gnconfig::SpeedSettings::*field;
    int32_t expected;
  } rows[] = {
      {"CORTEFON", "-2147483648", &gnconfig::SpeedSettings::cut, 0},
      {"CORTEFON", "-1", &gnconfig::SpeedSettings::cut, 0},
      {"CORTEFON", "65535", &gnconfig::SpeedSettings::cut, 65535},
      {"CORTEFON", "70000x", &gnconfig::SpeedSettings::cut, 65535},
      {"SOBRAFON", "-5", &gnconfig::SpeedSettings::keep, 0},
      {"SOBRAFON", "$7FFFFFFF", &gnconfig::SpeedSettings::keep, 65535},
      {"INTERPAL", "2147483647", &gnconfig::SpeedSettings::word_pause, 55125},
      {"INTERPAL", "-100", &gnconfig::SpeedSettings::word_pause, 0},
      {"INTERPAL", "55125", &gnconfig::SpeedSettings::word_pause, 55125},
      {"PAUSAPONTO", "2147483647", &gnconfig::SpeedSettings::pause_full_stop, 5000},
      {"PAUSAPONTO", "5000", &gnconfig::SpeedSettings::pause_full_stop, 5000},
      {"PAUSAVIRG", "-150", &gnconfig::SpeedSettings::pause_comma, 0},
      {"PAUSADOISPONTOS", "0x10000", &gnconfig::SpeedSettings::pause_colon, 5000},
  };
  std::vector<std::string> warnings;
  // The observer gets a view, so each line is copied into a string that lasts until the checks.
  platform::SetTraceObserver([&](std::string_view line) { warnings.emplace_back(line); });
  for (const Row& r : rows) {
    warnings.clear();
    SystemIni(std::string("[SINTETIZADOR]\n") + r.key + "3=" + r.value + "\n");
    gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(3);
    EXPECT_EQ(s.*r.field, r.expected) << r.key << "=" << r.value;
    // Compares the text with the decimal result, which works because the rows within range are
    // written in plain decimal. A row such as $20 would be taken for one outside.
    bool outside = std::string(r.value) != std::to_string(r.expected);
    EXPECT_EQ(warnings.size(), outside ? 1u : 0u) << r.key << "=" << r.value;
  }
  // The observer refers to the local vector, so it is removed before the assertion below, which
  // can leave the test early.
  platform::SetTraceObserver(nullptr);
  // What remains is the warning of the last row, since each round clears the list. It quotes the
  // value as written, 0x10000, not as 65536.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "warning \"" + dir_ +
                "/config/garnel/GARNEL.INI: [SINTETIZADOR] PAUSADOISPONTOS3=0x10000 fora do intervalo de 0 a "
                "5000; usado 5000\"");
}

// The leading @ becomes DIF, and DIFONES4 is exactly eight characters long, so the limit on the
// name cuts nothing.
TEST_F(Config, SpeedSettingsValuesGoThroughTheExpansion) {
  SystemIni("[GARNEL]\nPGMGARNEL=DIF\n[SINTETIZADOR]\nDIFONES4=@ONES4\n");
  EXPECT_EQ(gnconfig::ReadSpeedSettings(4).database, "DIFONES4");
}

// SAPI follows the yes/no reading, so x turns the engine on. The allowed speed depends on the
// type: 11 is kept with type 4 but becomes 0 with type 5. For the voice, 3a counts as 3, while
// proprias is neither a number nor the own voice and gives 0.
TEST_F(Config, EngineSettings) {
  struct Row {
    const char* ini;
    bool use;
    int32_t voice, speed, pitch, type;
  } rows[] = {
      // Read with SAPI=N too: garnel say -e opens an engine all the same.
      {"[TRADUTOR]\nSAPI=N\n[SERVFALA]\nVOZ=2\nTIPOSAPI=5\n", false, 2, 0, 0, 5},
      {"[TRADUTOR]\nSAPI=nao\n", false, 0, 0, 0, 0},
      {"[TRADUTOR]\n", false, 0, 0, 0, 0},
      {"[TRADUTOR]\nSAPI=S\n", true, 0, 0, 0, 0},
      {"[TRADUTOR]\nSAPI=1\n[SERVFALA]\nVOZ=2\nVELOCIDADE=7\nTOM=-3\nTIPOSAPI=5\n", true, 2, 7, -3, 5},
      {"[TRADUTOR]\nSAPI=x\n[SERVFALA]\nVELOCIDADE=11\nTIPOSAPI=5\n", true, 0, 0, 0, 5},
      {"[TRADUTOR]\nSAPI=x\n[SERVFALA]\nVELOCIDADE=11\nTIPOSAPI=4\n", true, 0, 11, 0, 4},
      {"[TRADUTOR]\nSAPI=x\n[SERVFALA]\nVELOCIDADE=10\nTIPOSAPI=3\n", true, 0, 10, 0, 3},
      {"[TRADUTOR]\nSAPI=x\n[SERVFALA]\nVOZ=3a\n", true, 3, 0, 0, 0},
      // The user's own voice, however it is written.
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nVOZ=PROPRIA\nTIPOSAPI=5\n", true, gnconfig::kOwnVoice, 0, 0, 5},
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nVOZ= Própria \nVELOCIDADE=4\n"_cp, true, gnconfig::kOwnVoice, 4, 0, 0},
      {"[TRADUTOR]\nSAPI=S\n[SERVFALA]\nVOZ=proprias\n", true, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SystemIni(r.ini);
    gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
    EXPECT_EQ(e.use_engine, r.use) << r.ini;
    EXPECT_EQ(e.voice, r.voice) << r.ini;
    EXPECT_EQ(e.speed, r.speed) << r.ini;
    EXPECT_EQ(e.pitch, r.pitch) << r.ini;
    EXPECT_EQ(e.type, r.type) << r.ini;
  }
}

}  // namespace
