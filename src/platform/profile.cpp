#include "platform/profile.h"

#include <cstdlib>
#include <fstream>
#include <strings.h>

namespace platform {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

std::string SystemDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) base = xdg;
  else base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  return base + "/garnel/";
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t size) {
  std::string path = file;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.find('/') == std::string::npos) path = SystemDirectory() + path;
  std::string result = def;
  std::ifstream in(path);
  if (in) {
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
      std::string t = Trim(line);
      if (t.empty() || t[0] == ';') continue;
      if (t[0] == '[') {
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
      result = v;
      break;
    }
  }
  if (size == 0) return "";
  if (result.size() > size - 1) result.resize(size - 1);
  return result;
}

}  // namespace platform
