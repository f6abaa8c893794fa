#include "zorna/textos.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/files.h"

namespace zorna {
namespace {

// Valid UTF-8 holding at least one character beyond ASCII.
bool IsUtf8Text(const std::string& s) {
  bool wide = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 9;
    if (n == 9 || (n == 1 && c < 0xc2) || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    }
    wide |= n > 0;
    i += n + 1;
  }
  return wide;
}

}  // namespace

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  std::FILE* f = platform::OpenRegularFile(path);
  if (!f) return false;
  std::string all;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  std::fclose(f);
  if (IsUtf8Text(all)) all = platform::Utf8ToCp1252(all);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
    start = end + 1;
  }
  return true;
}

std::string Cp(const char* utf8) { return platform::Utf8ToCp1252(utf8); }

}  // namespace zorna
