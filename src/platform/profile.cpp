#include "platform/profile.h"

#include <cstdlib>
#include <fstream>

#include "platform/cp1252.h"
#include "platform/text.h"

namespace platform {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Strict UTF-8 with at least one character outside ASCII.
bool IsUtf8Text(const std::string& s) {
  bool wide = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (n == 9 || (n == 1 && c < 0xC2) || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (n) wide = true;
    i += n + 1;
  }
  return wide;
}

}  // namespace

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
  std::string path = file;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.find('/') == std::string::npos) path = SystemDirectory() + path;
  std::string result = def;
  std::ifstream in(SystemPath(path), std::ios::binary);
  if (in) {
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
        in_section = close != std::string::npos && SameName(Trim(t.substr(1, close - 1)), section);
        continue;
      }
      if (!in_section) continue;
      size_t eq = t.find('=');
      if (eq == std::string::npos || !SameName(Trim(t.substr(0, eq)), key)) continue;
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
