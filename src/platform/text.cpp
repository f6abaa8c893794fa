/*
 * Compares and trims short texts and reads integers without overflow. ScanInteger consumes all
 * digits but stops growing the magnitude once it passes 2^32; ScannedInteger::Within then cuts
 * that magnitude down to the leading digits that fit a caller's limit.
 */
#include "platform/text.h"

namespace platform {
namespace {

constexpr uint64_t kCap = uint64_t{1} << 32;

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool SameNameNoCase(const std::string& a, const std::string& b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

uint64_t ScannedInteger::Within(uint64_t limit, bool* passed) const {
  // Every shorter run of leading digits is the magnitude divided down, as
  // the magnitude is exact until it first passes 2^32.
  const uint64_t base = hex ? 16 : 10;
  // With limit 999, the decimal 12345 goes to 1234 and then 123, and *passed becomes true.
  uint64_t v = magnitude;
  while (v > limit) v /= base;
  *passed = v != magnitude;
  return v;
}

ScannedInteger ScanInteger(std::string_view text, bool hex_allowed) {
  ScannedInteger r;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.negative = text[i++] == '-';
  if (hex_allowed && i < text.size() && text[i] == '$') {
    r.hex = true;
    ++i;
  } else if (hex_allowed && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    r.hex = true;
    // A prefix without digits after it, such as "0x" alone, leaves digits at 0, so Whole rejects
    // it.
    i += 2;
  }
  for (int d; i < text.size() && (d = DigitValue(text[i], r.hex)) >= 0; ++i) {
    // At most 2^32 * 16 + 15 can result, well within 64 bits. Later digits are only counted.
    if (r.magnitude <= kCap) r.magnitude = r.magnitude * (r.hex ? 16 : 10) + static_cast<uint64_t>(d);
    ++r.digits;
  }
  r.end = i;
  return r;
}

}  // namespace platform
