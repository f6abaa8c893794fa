// GARNEL.INI: finding it, looking values up with the @ expansion, and
// reading them as integers and yes/no; the per-speed settings of the
// session as the configuration gives them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace gnconfig {

// Section empty means GARNEL. Empty when missing.
std::string ConfigValue(const std::string& section, const std::string& key);
// An expanded key of the settings table (# or * of its name replaced by
// fill): its value, cut to the row's length; the row's default when empty
// or missing.
std::string ExpandedSetting(platform::ExpandedKey key, std::string_view fill = "");
// Leading blanks, a sign, decimal digits or hex after $ or 0x; *valid is
// false when anything else follows or the value is empty. The value read
// up to the first other character is returned either way.
int32_t ReadInteger(const std::string& text, bool* valid = nullptr);
bool ReadYesNo(const std::string& text);
// A yes/no key read with ReadYesNo; a value that is neither S nor N is
// warned about, with what it counts as.
bool ConfigYesNo(platform::ExpandedKey key, std::string_view fill = "");
// A whole number of the row's range: missing or empty gives its default,
// one beyond the range the nearest bound, one that does not read as a
// number the default; each but the first is warned about.
int32_t ConfigNumber(platform::ExpandedKey key);

// GARNEL.INI of the system directory when it exists, else of the program
// directory.
std::string ConfigFile();

// The installation's root as the built-in defaults write it; where a path
// is opened it becomes the data root.
inline constexpr char kDefaultRoot[] = "c:\\kelbor";

// A base that itself holds @\ would expand for ever.
constexpr int kMaxExpansions = 16;

struct ConfigState {
  std::string program_directory;  // without a trailing slash
  bool unreadable_told = false;   // UnreadableConfigFile has answered once
};
ConfigState& Config();
// Module start, at the start of a program (and the reset of tests): the
// program directory is the current directory from now on, whatever the
// program later does with its current directory. Without it, the module
// starts at its first use.
void StartConfig();
// The current directory when the module started, without a trailing slash.
const std::string& ProgramDirectory();

// The settings file that stands but cannot be read as text (the system
// directory's GARNEL.INI, read by the plain lookups, or the one ConfigFile
// chooses), so that the user hears why the defaults hold; "" when both
// read, and after the first answer that named one.
std::string UnreadableConfigFile();

// Every number and yes/no the configuration reads here that cannot be used
// as written is warned about (platform::WarnSetting), naming the file, the
// key and the value, and takes what the reading gives.

// The keys of section SINTETIZADOR for one speed, read as the session
// hands them on. A number outside the range that makes sense for it
// becomes the nearest bound.
struct SpeedSettings {
  std::string database;           // DIFONESn, first 8 characters; missing or empty: "DIFONESn"
  int32_t cut = 0;                // CORTEFONn, the value read so far even when invalid
  int32_t keep = 0;               // SOBRAFONn
  int32_t word_pause = 0;         // INTERPALn
  bool cut_speech = false;        // CORTAFALAn
  bool fast_rate = false;         // RAPIDINHOn
  int32_t pause_full_stop = 250;  // PAUSAPONTOn, ms
  int32_t pause_comma = 150;      // PAUSAVIRGn
  int32_t pause_colon = 200;      // PAUSADOISPONTOSn
};
// The ranges (the settings table's): cut and keep within the longest unit
// an index can hold, pauses of at most five seconds.
SpeedSettings ReadSpeedSettings(int32_t speed);

// VELOCIDADE of TRADUTOR (the value read so far) when speed is 0 or less;
// 3 when outside 1-5.
int32_t SessionSpeed(int32_t speed);

// PONTUACAO of TRADUTOR: 2 every mark is said, 1 only the marks inside a
// sentence, 0 none; missing or outside 0-2, 2.
constexpr int32_t kEveryMark = 2, kMarksInside = 1, kNoMarks = 0;
int32_t PunctuationLevel();

// VOZ=PROPRIA: the voice and rate the user gave the speech server for
// every program; the program sets neither (a rate only when one is asked).
constexpr int32_t kOwnVoice = INT32_MIN;
// SAPI of TRADUTOR and the keys of SERVFALA (each the value read so far).
struct EngineSettings {
  bool use_engine = false;
  int32_t voice = 0, speed = 0, pitch = 0, type = 0;
};
EngineSettings ReadEngineSettings();

}  // namespace gnconfig
