/*
 * Converts text between code page 1252 and UTF-8 and tells which of the two a byte string holds.
 * Both directions pass through code points: kCp1252High and AppendUtf8 one way, NextCodepoint and
 * CodepointToCp1252 the other. SystemPath uses the same decoder to choose how a path is read. Only
 * AtFirstUse keeps state between calls, a table of converted literals behind a mutex.
 */
#include "platform/cp1252.h"

#include <mutex>
#include <unordered_map>

namespace platform {
namespace {
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E3 becomes C3 A3: 0xC0 | 3, then 0x80 | 0x23.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

char32_t Cp1252ToCodepoint(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) {
    char32_t cp = kCp1252High[b - 0x80];
    return cp ? cp : b;  // undefined bytes pass through as C1 controls
  }
  return b;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char b : s) AppendUtf8(out, Cp1252ToCodepoint(b));
  return out;
}

// *pos must be below s.size(). An error moves it by one byte only, so decoding resumes right
// behind the bad lead byte.
char32_t NextCodepoint(std::string_view s, size_t* pos) {
  size_t i = *pos;
  unsigned char b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    *pos = i + 1;
    return 0xFFFD;
  }
  // The mask strips the length bits of the lead byte: E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      *pos = i + 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  *pos = i + len;
  return cp;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    // The same in both: a long text is mostly these.
    size_t ascii = pos;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
    if (ascii > pos) {
      out.append(s.data() + pos, ascii - pos);
      pos = ascii;
      continue;
    }
    // Malformed input arrives here as U+FFFD, which the code page lacks, so it is dropped too.
    int b = CodepointToCp1252(NextCodepoint(s, &pos));
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    // C0 and C1 could only encode values below 0x80, which take one byte.
    if (n == 9 || (n == 1 && c < 0xC2)) return false;
    for (size_t k = 1; k <= n; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

bool IsUtf8Text(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return IsValidUtf8(s);
  return false;
}

std::string SystemPath(std::string_view path) {
  for (size_t pos = 0; pos < path.size();) {
    unsigned char b = static_cast<unsigned char>(path[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    // The start is kept to compare the bytes used with the fewest the character needs. One bad
    // sequence has the whole path converted, not just that part.
    size_t at = pos;
    char32_t cp = NextCodepoint(path, &pos);
    // A lone or overlong sequence is code page text, not UTF-8.
    if (cp == 0xFFFD || cp < 0x80 || (cp < 0x800 && pos - at > 2) || (cp < 0x10000 && pos - at > 3))
      return Cp1252ToUtf8(path);
  }
  return std::string(path);
}

#if defined(__clang__)
namespace cp1252_literal {
const char* AtFirstUse(const char* utf8, size_t size) {
  static std::mutex lock;
  static std::unordered_map<const char*, std::string> texts;
  std::lock_guard<std::mutex> hold(lock);
  // The key is the literal's address, not its text. Entries are never erased and rehashing does
  // not move them, so the returned pointer stays valid.
  auto [it, added] = texts.try_emplace(utf8);
  if (added) it->second = Utf8ToCp1252(std::string_view(utf8, size));
  return it->second.c_str();
}
}  // namespace cp1252_literal
#endif

}  // namespace platform
