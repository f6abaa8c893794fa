/*
 * Reads settings from GARNEL.INI and turns their text into paths, numbers, yes/no answers and the
 * settings of a speed or an engine. A read goes from ConfigFile, which picks the file, through
 * ConfigValue, which puts the base folder in place of "@", to ExpandedSetting, which limits the
 * length and supplies the default. The typed readers on top settle on a value to use and pass Warn
 * the text with any problem found in it. They share one state, which StartConfig sets afresh.
 */
#include "config/gnconfig.h"

#include <algorithm>
#include <climits>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/trace.h"

namespace gnconfig {
namespace {

constexpr const char* kFileName = "GARNEL.INI";

// Built at first use, so the program directory is the current directory of that moment; a later
// change of directory does not move it until StartConfig runs.
ConfigState& State() {
  static ConfigState s{platform::CurrentDirectory()};
  return s;
}

// PGMGARNEL is what "@" stands for, so a value that itself begins with "@" cannot be used and
// gives way to the program directory, as an empty one does.
std::string Base(const std::string& file) {
  std::string base = platform::BaseSetting({"GARNEL", "PGMGARNEL"}, file);
  if (base.empty() || base[0] == '@') return State().program_directory;
  return base;
}

// Whole: nothing follows the digits (the number may still be too large).
bool Whole(const std::string& text) { return platform::ScanInteger(text).Whole(text); }

void Warn(const std::string& section, const std::string& key, const std::string& value, const std::string& problem) {
  if (!problem.empty()) platform::WarnSetting(ConfigFile(), section, key, value, problem);
}

}  // namespace

ConfigState& Config() { return State(); }
void StartConfig() {
  State() = ConfigState{platform::CurrentDirectory()};
  platform::ForgetSettingWarnings();
}

const std::string& ProgramDirectory() { return State().program_directory; }

// Answers a path once, then empty until StartConfig clears the flag. A check that finds no problem
// leaves the flag alone, so a later failure can still be told.
std::string UnreadableConfigFile() {
  if (State().unreadable_told) return "";
  for (const std::string& file : {std::string(kFileName), ConfigFile()}) {
    if (!platform::ProfileFileProblem(file).empty()) {
      State().unreadable_told = true;
      return file.find('/') == std::string::npos ? platform::SystemDirectory() + file : file;
    }
  }
  return "";
}

// The system directory's file wins over the program directory's. The second path is returned
// without a check, so the caller may get the name of a file that does not exist.
std::string ConfigFile() {
  std::string system = platform::SystemDirectory();
  if (!system.empty() && system.back() != '/') system += '/';
  if (platform::IsRegularFile(system + kFileName)) return system + kFileName;
  return State().program_directory + "/" + kFileName;
}

std::string ConfigValue(const std::string& section, const std::string& key) {
  std::string file = ConfigFile();
  std::string value = platform::GetPrivateProfileString(section.empty() ? "GARNEL" : section, key, "", file, 256);
  // The count is bounded because the base folder may itself contain "@\", and each replacement
  // would then bring in a new one without end.
  for (int i = 0; i < kMaxExpansions; ++i) {
    if (!value.empty() && value[0] == '@') {
      value = Base(file) + value.substr(1);
      continue;
    }
    size_t at = value.find("@\\");
    if (at == std::string::npos) break;
    // Only the "@" goes and the backslash stays: with base "/opt/g", "x@\y" becomes "x/opt/g\y".
    value = value.substr(0, at) + Base(file) + value.substr(at + 1);
  }
  return value;
}

std::string ExpandedSetting(platform::ExpandedKey key, std::string_view fill) {
  const platform::SettingRow& r = *key.row;
  std::string value = ConfigValue(r.section, platform::KeyName(r, fill));
  // The cut comes after the expansion, so the base folder counts towards the length; the default
  // is not cut.
  if (value.size() > static_cast<size_t>(r.length)) value.resize(static_cast<size_t>(r.length));
  return value.empty() ? platform::DefaultOf(r, fill) : value;
}

int32_t ReadInteger(const std::string& text, bool* valid) {
  platform::ScannedInteger n = platform::ScanInteger(text);
  // Hexadecimal may fill all 32 bits ($FFFFFFFF is -1); decimal must stay
  // inside the range of a signed 32-bit number.
  const uint64_t limit = n.hex ? uint64_t{UINT32_MAX} : (n.negative ? uint64_t{INT32_MAX} + 1 : uint64_t{INT32_MAX});
  bool passed = false;
  uint64_t v = n.Within(limit, &passed);
  // Trailing text or a number beyond the limit makes it invalid, yet a value is still returned for
  // callers that accept a partial reading.
  if (valid) *valid = n.Whole(text) && !passed;
  if (n.hex) {
    uint32_t bits = static_cast<uint32_t>(v);
    // Negated as unsigned, where wrapping is defined: -$1 gives $FFFFFFFF, which is -1.
    if (n.negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // Widened to 64 bits first, since 2147483648 has no positive 32-bit form to negate into
  // -2147483648.
  return static_cast<int32_t>(n.negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

// Only the first letter counts: "nunca" is no, while "0" is yes. Empty text is no.
bool ReadYesNo(const std::string& text) { return !text.empty() && text[0] != 'N' && text[0] != 'n'; }

bool ConfigYesNo(platform::ExpandedKey key, std::string_view fill) {
  std::string text = ExpandedSetting(key, fill);
  bool yes = ReadYesNo(text);
  Warn(key.row->section, platform::KeyName(*key.row, fill), text, platform::YesNoProblem(text, yes));
  return yes;
}

int32_t ConfigNumber(platform::ExpandedKey key) {
  const platform::SettingRow& r = *key.row;
  std::string text = ExpandedSetting(key);
  const int32_t lo = static_cast<int32_t>(r.lo), hi = static_cast<int32_t>(r.hi), def = ReadInteger(r.def);
  bool ok = false;
  int32_t v = ReadInteger(text, &ok);
  // A valid number outside the row's range moves to the nearest bound; text that is not a valid
  // number takes the default instead.
  int32_t used = ok ? std::clamp(v, lo, hi) : def;
  Warn(r.section, r.key, text, platform::NumberProblem(Whole(text), v, lo, hi, used));
  return used;
}

SpeedSettings ReadSpeedSettings(int32_t speed) {
  const std::string n = std::to_string(speed);
  // A number within 0..hi: one that does not read as a whole number gives
  // def (or, with partial, the value read so far); beyond the range, the
  // nearest bound. A setting taken beyond its range would make a phrase
  // gigabytes long, read into the next units or stay silent for days.
  auto number = [&](platform::ExpandedKey k, bool partial = false) {
    const std::string text = ExpandedSetting(k, n);
    const int32_t def = ReadInteger(platform::DefaultOf(*k.row, n));
    const auto lo = static_cast<int32_t>(k.row->lo), hi = static_cast<int32_t>(k.row->hi);
    bool ok = false;
    int32_t v = ReadInteger(text, &ok);
    int32_t used = ok || partial ? std::clamp(v, lo, hi) : def;
    Warn("SINTETIZADOR", platform::KeyName(*k.row, n), text, platform::NumberProblem(Whole(text), v, lo, hi, used));
    return used;
  };
  SpeedSettings s;
  // Without a name the synthesizer could not start: the installation's
  // database for this speed stands in.
  s.database = ExpandedSetting({"SINTETIZADOR", "DIFONES#"}, n);
  s.cut = number({"SINTETIZADOR", "CORTEFON#"}, true);
  s.keep = number({"SINTETIZADOR", "SOBRAFON#"});
  s.word_pause = number({"SINTETIZADOR", "INTERPAL#"});
  s.cut_speech = ConfigYesNo({"SINTETIZADOR", "CORTAFALA#"}, n);
  s.fast_rate = ConfigYesNo({"SINTETIZADOR", "RAPIDINHO#"}, n);
  s.pause_full_stop = number({"SINTETIZADOR", "PAUSAPONTO#"});
  s.pause_comma = number({"SINTETIZADOR", "PAUSAVIRG#"});
  s.pause_colon = number({"SINTETIZADOR", "PAUSADOISPONTOS#"});
  return s;
}

// A positive argument is settled without reading the file or warning; zero or less asks for the
// VELOCIDADE setting. Out of range means the default in both cases, not the nearest bound.
int32_t SessionSpeed(int32_t speed) {
  constexpr platform::ExpandedKey key{"TRADUTOR", "VELOCIDADE"};
  const int32_t lo = static_cast<int32_t>(key.row->lo), hi = static_cast<int32_t>(key.row->hi);
  const int32_t def = ReadInteger(key.row->def);
  if (speed > 0) return speed >= lo && speed <= hi ? speed : def;
  const std::string text = ExpandedSetting(key);
  int32_t read = ReadInteger(text);
  speed = read >= lo && read <= hi ? read : def;
  Warn("TRADUTOR", "VELOCIDADE", text, platform::NumberProblem(Whole(text), read, lo, hi, speed));
  return speed;
}

int32_t PunctuationLevel() {
  const std::string text = ExpandedSetting({"TRADUTOR", "PONTUACAO"});
  bool ok = false;
  int32_t read = ReadInteger(text, &ok);
  // No clamping here: a number below kNoMarks also gives kEveryMark, the opposite end.
  int32_t level = ok && read >= kNoMarks && read <= kEveryMark ? read : kEveryMark;
  Warn("TRADUTOR", "PONTUACAO", text, platform::NumberProblem(Whole(text), read, kNoMarks, kEveryMark, level));
  return level;
}

EngineSettings ReadEngineSettings() {
  EngineSettings e;
  e.use_engine = ConfigYesNo({"TRADUTOR", "SAPI"});
  // Read all the same: garnel say -e opens an engine whatever SAPI says.
  // The value read so far counts, whatever follows it.
  auto number = [](platform::ExpandedKey k) {
    const std::string text = ExpandedSetting(k);
    int32_t v = ReadInteger(text);
    // The value is reported as used because it is returned unclamped, even outside lo..hi.
    Warn("SERVFALA", k.row->key, text, platform::NumberProblem(Whole(text), v, k.row->lo, k.row->hi, v));
    return v;
  };
  std::string voice = platform::Trim(ExpandedSetting({"SERVFALA", "VOZ"}));
  for (char& c : voice) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // The a-z step above does not reach the accented letter, which needs its own case for
    // "própria" to match.
    if (c == U'ó'_cp) c = U'Ó'_cp;
  }
  e.voice = voice == "PROPRIA" || voice == "PRÓPRIA"_cp ? kOwnVoice : number({"SERVFALA", "VOZ"});
  e.speed = number({"SERVFALA", "VELOCIDADE"});
  e.pitch = number({"SERVFALA", "TOM"});
  e.type = number({"SERVFALA", "TIPOSAPI"});
  // Depends on the type, so TIPOSAPI must be read before this test.
  if (e.type != 4 && e.speed > 10) {
    Warn("SERVFALA", "VELOCIDADE", ExpandedSetting({"SERVFALA", "VELOCIDADE"}),
         "acima de 10, o maior com TIPOSAPI=" + std::to_string(e.type) + "; usado 0");
    e.speed = 0;
  }
  return e;
}

}  // namespace gnconfig
