/*
 * Looks settings up in GARNEL.INI, expands the @ in them and turns the text into numbers, flags
 * and filled settings structures. The structure readers build on ConfigValue, which asks
 * ConfigFile for the file at each lookup, so a file that appears later is picked up. One shared
 * state holds the program directory and the warnings already given. StartConfig has to run before
 * the program changes its current directory, because that directory becomes the program directory.
 */
#include "config/gnconfig.h"

#include <climits>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/trace.h"

namespace gnconfig {
namespace {

constexpr const char* kFileName = "GARNEL.INI";

ConfigState& State() {
  static ConfigState s{platform::CurrentDirectory(), {}};
  return s;
}

std::string Base(const std::string& file) {
  // Read straight from the profile and not through ConfigValue, which calls this function and
  // would recurse. A base that itself starts with @ cannot be resolved, so the program directory
  // stands in.
  std::string base = platform::GetPrivateProfileString("GARNEL", "PGMGARNEL", "", file, 256);
  if (base.empty() || base[0] == '@') return State().program_directory;
  return base;
}

// A setting taken beyond its range would make a phrase gigabytes long,
// read into the next units or stay silent for days.
int32_t Bounded(const std::string& key, int32_t v, int32_t lo, int32_t hi) {
  if (v >= lo && v <= hi) return v;
  int32_t bound = v < lo ? lo : hi;
  std::string text = "GARNEL.INI: " + key + "=" + std::to_string(v) + " fora do intervalo de " + std::to_string(lo) +
                     " a " + std::to_string(hi) + "; usado " + std::to_string(bound);
  // The whole message is the key of the set, so the same setting warns again when its value
  // changes.
  if (State().warned.insert(text).second) platform::Warn(text);
  return bound;
}

}  // namespace

ConfigState& Config() { return State(); }
void StartConfig() { State() = ConfigState{platform::CurrentDirectory(), {}}; }

const std::string& ProgramDirectory() { return State().program_directory; }

std::string ConfigFile() {
  std::string system = platform::SystemDirectory();
  if (!system.empty() && system.back() != '/') system += '/';
  if (platform::IsRegularFile(system + kFileName)) return system + kFileName;
  // Returned without a check that it exists; a caller that needs the file must test for it.
  return State().program_directory + "/" + kFileName;
}

std::string ConfigValue(const std::string& section, const std::string& key) {
  std::string file = ConfigFile();
  std::string value = platform::GetPrivateProfileString(section.empty() ? "GARNEL" : section, key, "", file, 256);
  // Each round replaces one @ and keeps the backslash after it: with base c:\kelbor, @\sons
  // becomes c:\kelbor\sons. When the rounds run out, the value goes back as it then stands.
  for (int i = 0; i < kMaxExpansions; ++i) {
    if (!value.empty() && value[0] == '@') {
      value = Base(file) + value.substr(1);
      continue;
    }
    size_t at = value.find("@\\");
    if (at == std::string::npos) break;
    value = value.substr(0, at) + Base(file) + value.substr(at + 1);
  }
  return value;
}

int32_t ReadInteger(const std::string& text, bool* valid) {
  platform::ScannedInteger n = platform::ScanInteger(text);
  // Hexadecimal may fill all 32 bits ($FFFFFFFF is -1); decimal must stay
  // inside the range of a signed 32-bit number.
  const uint64_t limit = n.hex ? uint64_t{UINT32_MAX} : (n.negative ? uint64_t{INT32_MAX} + 1 : uint64_t{INT32_MAX});
  bool passed = false;
  uint64_t v = n.Within(limit, &passed);
  if (valid) *valid = n.Whole(text) && !passed;
  if (n.hex) {
    uint32_t bits = static_cast<uint32_t>(v);
    // Negated as unsigned, where wrapping is defined: -$1 gives $FFFFFFFF, which is -1 as a signed
    // number.
    if (n.negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // Widened to 64 bits first, since the magnitude 2147483648 of the smallest number does not fit
  // in 32 signed bits.
  return static_cast<int32_t>(n.negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

// Empty means no, and so does a leading N or n; other text, even 0, means yes.
bool ReadYesNo(const std::string& text) { return !text.empty() && text[0] != 'N' && text[0] != 'n'; }

SpeedSettings ReadSpeedSettings(int32_t speed) {
  const std::string n = std::to_string(speed);
  auto value = [&](const char* key) { return ConfigValue("SINTETIZADOR", key + n); };
  // The value when it reads as a whole number, else the default.
  auto number = [&](const char* key, int32_t def) {
    bool ok = false;
    int32_t v = ReadInteger(value(key), &ok);
    return ok ? v : def;
  };
  SpeedSettings s;
  // Without a name the synthesizer could not start: the installation's
  // database for this speed stands in.
  s.database = value("DIFONES").substr(0, 8);
  if (s.database.empty()) s.database = "DIFONES" + n;
  auto bounded = [&](const char* key, int32_t v, int32_t hi) { return Bounded(key + n, v, 0, hi); };
  // Unlike the numbers below, this one keeps the digits read before a stray character: 12x gives
  // 12 here, while SOBRAFON would fall back to 0.
  s.cut = bounded("CORTEFON", ReadInteger(value("CORTEFON")), kMaxUnitCut);
  s.keep = bounded("SOBRAFON", number("SOBRAFON", 0), kMaxUnitCut);
  s.word_pause = bounded("INTERPAL", number("INTERPAL", 0), kMaxWordPause);
  s.cut_speech = ReadYesNo(value("CORTAFALA"));
  s.fast_rate = ReadYesNo(value("RAPIDINHO"));
  s.pause_full_stop = bounded("PAUSAPONTO", number("PAUSAPONTO", 250), kMaxPunctuationPause);
  s.pause_comma = bounded("PAUSAVIRG", number("PAUSAVIRG", 150), kMaxPunctuationPause);
  s.pause_colon = bounded("PAUSADOISPONTOS", number("PAUSADOISPONTOS", 200), kMaxPunctuationPause);
  return s;
}

int32_t SessionSpeed(int32_t speed) {
  if (speed <= 0) speed = ReadInteger(ConfigValue("TRADUTOR", "VELOCIDADE"));
  // A positive speed outside the range, such as 7, becomes 3 without a look at the configuration.
  if (speed < 1 || speed > 5) speed = 3;
  return speed;
}

EngineSettings ReadEngineSettings() {
  EngineSettings e;
  e.use_engine = ReadYesNo(ConfigValue("TRADUTOR", "SAPI"));
  // With the engine off, the other fields keep their zeros and SERVFALA is not read.
  if (!e.use_engine) return e;
  e.voice = ReadInteger(ConfigValue("SERVFALA", "VOZ"));
  e.speed = ReadInteger(ConfigValue("SERVFALA", "VELOCIDADE"));
  e.pitch = ReadInteger(ConfigValue("SERVFALA", "TOM"));
  e.type = ReadInteger(ConfigValue("SERVFALA", "TIPOSAPI"));
  if (e.type != 4 && e.speed > 10) e.speed = 0;
  return e;
}

}  // namespace gnconfig
