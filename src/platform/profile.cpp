#include "platform/profile.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trace.h"

namespace platform {
namespace {

// A bare name is the system directory's; \\ is a folder separator.
std::string ProfilePath(const std::string& file) {
  std::string path = file;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.find('/') == std::string::npos) path = SystemDirectory() + path;
  return path;
}

std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

}  // namespace

void WarnSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value,
                 const std::string& problem) {
  std::string path = ProfilePath(file);
  const char* home = std::getenv("HOME");
  if (home && *home && path.rfind(std::string(home) + "/", 0) == 0) path = "~" + path.substr(std::string(home).size());
  // The path is the system's, in UTF-8; the rest is the system's own text.
  std::string text = Utf8ToCp1252(path) + ": [" + section + "] " + key + "=" + value + " " + problem;
  if (!Warned().insert(text).second) return;
  Warn(text);
}

void ForgetSettingWarnings() { Warned().clear(); }

std::string NumberProblem(bool whole, int64_t read, int64_t lo, int64_t hi, int64_t used) {
  std::string then = "; usado " + std::to_string(used);
  if (!whole) return "não é um número inteiro"_cp + then;
  if (read < lo || read > hi) return "fora do intervalo de " + std::to_string(lo) + " a " + std::to_string(hi) + then;
  return "";
}

std::string YesNoProblem(const std::string& value, bool read_as) {
  if (value.empty()) return "";
  char first = value[0];
  bool yes = first == 'S' || first == 's', no = first == 'N' || first == 'n';
  if ((yes && read_as) || (no && !read_as)) return "";
  return std::string(yes || no ? "lido como " : "não é S nem N; vale como "_cp) + (read_as ? "S" : "N");
}

std::string SystemDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg)
    base = xdg;
  else
    base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  return base + "/garnel/";
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t size) {
  std::string path = ProfilePath(file);
  std::string result = def;
  std::string bytes;
  if (ReadRegularFile(path, &bytes, kMaxSettingsFile)) {
    std::istringstream in(bytes);
    std::string line;
    bool in_section = false;
    bool first = true;
    while (std::getline(in, line)) {
      // An editor may start a UTF-8 file with a byte-order mark.
      if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      first = false;
      std::string t = Trim(line);
      if (t.empty() || t[0] == ';') continue;
      if (t[0] == '[') {
        // Only the first section of that name is searched.
        if (in_section) break;
        size_t close = t.find(']');
        in_section = close != std::string::npos && SameNameNoCase(Trim(t.substr(1, close - 1)), section);
        continue;
      }
      if (!in_section) continue;
      size_t eq = t.find('=');
      if (eq == std::string::npos || !SameNameNoCase(Trim(t.substr(0, eq)), key)) continue;
      std::string v = Trim(t.substr(eq + 1));
      if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
      // Files written on Linux are UTF-8; the system reads code page 1252.
      if (IsUtf8Text(v)) v = Utf8ToCp1252(v);
      result = v;
      break;
    }
  }
  if (size == 0) return "";
  if (result.size() > size - 1) result.resize(size - 1);
  return result;
}

}  // namespace platform
