// Small text readings shared by every module: trimming, and the integer
// syntax of the configuration, the grid tool and the video settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Without the blanks, tabs and line ends at either end.
std::string Trim(const std::string& s);

// Equal with ASCII letters in either case, as section, key and registry
// names are compared.
bool SameNameNoCase(const std::string& a, const std::string& b);

// An integer as written: leading blanks, an optional sign, then decimal
// digits, or (when hex is allowed) hexadecimal digits after $ or 0x.
// Every digit is read; the callers decide what range and what trailing
// text they accept.
struct ScannedInteger {
  bool negative = false;
  bool hex = false;
  size_t digits = 0;
  size_t end = 0;          // the first character not read
  uint64_t magnitude = 0;  // exact up to the first value past 2^32, which it then keeps

  bool Whole(std::string_view text) const { return digits > 0 && end == text.size(); }
  // The value of the leading digits that stay within limit (at most 2^32);
  // *passed is true when a digit would have gone past it.
  uint64_t Within(uint64_t limit, bool* passed) const;
};
ScannedInteger ScanInteger(std::string_view text, bool hex_allowed = true);

}  // namespace platform
