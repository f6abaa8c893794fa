/*
 * Reads a whole data file, brings it to code page 1252 and cuts it into lines; Cp() converts the
 * program's own words likewise.
 */
#include "zorna/textos.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/files.h"

namespace zorna {

bool ReadTextLines(const std::string& path, std::vector<std::string>* lines) {
  // Cleared before the open, so a failure leaves no old lines.
  lines->clear();
  std::FILE* f = platform::OpenRegularFile(path, platform::kMaxTextData);
  if (!f) return false;
  std::string all;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  std::fclose(f);
  if (platform::IsUtf8Text(all)) all = platform::Utf8ToCp1252(all);
  size_t start = 0;
  // "a\r\n\nb\n" gives "a", "" and "b": the last line feed adds no empty line.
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
