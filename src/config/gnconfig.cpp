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

ConfigState& State() {
  static ConfigState s{platform::CurrentDirectory()};
  return s;
}

std::string Base(const std::string& file) {
  std::string base = platform::GetPrivateProfileString("GARNEL", "PGMGARNEL", "", file, 256);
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

std::string ConfigFile() {
  std::string system = platform::SystemDirectory();
  if (!system.empty() && system.back() != '/') system += '/';
  if (platform::IsRegularFile(system + kFileName)) return system + kFileName;
  return State().program_directory + "/" + kFileName;
}

std::string ConfigValue(const std::string& section, const std::string& key) {
  std::string file = ConfigFile();
  std::string value = platform::GetPrivateProfileString(section.empty() ? "GARNEL" : section, key, "", file, 256);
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
    if (n.negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  return static_cast<int32_t>(n.negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

bool ReadYesNo(const std::string& text) { return !text.empty() && text[0] != 'N' && text[0] != 'n'; }

bool ConfigYesNo(const std::string& section, const std::string& key) {
  std::string text = ConfigValue(section, key);
  bool yes = ReadYesNo(text);
  Warn(section, key, text, platform::YesNoProblem(text, yes));
  return yes;
}

int32_t ConfigNumber(const std::string& section, const std::string& key, int32_t lo, int32_t hi, int32_t def) {
  std::string text = ConfigValue(section, key);
  if (text.empty()) return def;
  bool ok = false;
  int32_t v = ReadInteger(text, &ok);
  int32_t used = ok ? std::clamp(v, lo, hi) : def;
  Warn(section, key, text, platform::NumberProblem(Whole(text), v, lo, hi, used));
  return used;
}

SpeedSettings ReadSpeedSettings(int32_t speed) {
  const std::string n = std::to_string(speed);
  // A number within 0..hi: one that does not read as a whole number gives
  // def (or, with partial, the value read so far); beyond the range, the
  // nearest bound. A setting taken beyond its range would make a phrase
  // gigabytes long, read into the next units or stay silent for days.
  auto number = [&](const char* name, int32_t def, int32_t hi, bool partial = false) {
    const std::string key = name + n;
    const std::string text = ConfigValue("SINTETIZADOR", key);
    bool ok = false;
    int32_t v = ReadInteger(text, &ok);
    int32_t used = ok || partial ? std::clamp(v, 0, hi) : def;
    if (!text.empty()) Warn("SINTETIZADOR", key, text, platform::NumberProblem(Whole(text), v, 0, hi, used));
    return used;
  };
  SpeedSettings s;
  // Without a name the synthesizer could not start: the installation's
  // database for this speed stands in.
  s.database = ConfigValue("SINTETIZADOR", "DIFONES" + n).substr(0, 8);
  if (s.database.empty()) s.database = "DIFONES" + n;
  s.cut = number("CORTEFON", 0, kMaxUnitCut, true);
  s.keep = number("SOBRAFON", 0, kMaxUnitCut);
  s.word_pause = number("INTERPAL", 0, kMaxWordPause);
  s.cut_speech = ConfigYesNo("SINTETIZADOR", "CORTAFALA" + n);
  s.fast_rate = ConfigYesNo("SINTETIZADOR", "RAPIDINHO" + n);
  s.pause_full_stop = number("PAUSAPONTO", 250, kMaxPunctuationPause);
  s.pause_comma = number("PAUSAVIRG", 150, kMaxPunctuationPause);
  s.pause_colon = number("PAUSADOISPONTOS", 200, kMaxPunctuationPause);
  return s;
}

int32_t SessionSpeed(int32_t speed) {
  if (speed > 0) return speed >= 1 && speed <= 5 ? speed : 3;
  const std::string text = ConfigValue("TRADUTOR", "VELOCIDADE");
  int32_t read = ReadInteger(text);
  speed = read >= 1 && read <= 5 ? read : 3;
  if (!text.empty()) Warn("TRADUTOR", "VELOCIDADE", text, platform::NumberProblem(Whole(text), read, 1, 5, speed));
  return speed;
}

int32_t PunctuationLevel() {
  const std::string text = ConfigValue("TRADUTOR", "PONTUACAO");
  bool ok = false;
  int32_t read = ReadInteger(text, &ok);
  int32_t level = ok && read >= kNoMarks && read <= kEveryMark ? read : kEveryMark;
  if (!text.empty())
    Warn("TRADUTOR", "PONTUACAO", text, platform::NumberProblem(Whole(text), read, kNoMarks, kEveryMark, level));
  return level;
}

EngineSettings ReadEngineSettings() {
  EngineSettings e;
  e.use_engine = ConfigYesNo("TRADUTOR", "SAPI");
  // Read all the same: garnel say -e opens an engine whatever SAPI says.
  // The value read so far counts, whatever follows it.
  auto number = [](const char* key) {
    const std::string text = ConfigValue("SERVFALA", key);
    int32_t v = ReadInteger(text);
    if (!text.empty()) Warn("SERVFALA", key, text, platform::NumberProblem(Whole(text), v, INT32_MIN, INT32_MAX, v));
    return v;
  };
  std::string voice = platform::Trim(ConfigValue("SERVFALA", "VOZ"));
  for (char& c : voice) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c == U'ó'_cp) c = U'Ó'_cp;
  }
  e.voice = voice == "PROPRIA" || voice == "PRÓPRIA"_cp ? kOwnVoice : number("VOZ");
  e.speed = number("VELOCIDADE");
  e.pitch = number("TOM");
  e.type = number("TIPOSAPI");
  if (e.type != 4 && e.speed > 10) {
    Warn("SERVFALA", "VELOCIDADE", ConfigValue("SERVFALA", "VELOCIDADE"),
         "acima de 10, o maior com TIPOSAPI=" + std::to_string(e.type) + "; usado 0");
    e.speed = 0;
  }
  return e;
}

}  // namespace gnconfig
