/*
 * Turns values between the whole numbers kept in the grid, scaled by a power of ten, and the text
 * that is typed, shown or said. ReadNotation fixes the number of places and whether they are
 * money, and the other functions must be given the same places or the comma moves. ParseAmount
 * brings typed text in; ValueText writes it for the screen and SpokenValue for speech. Those two
 * split off the sign first and divide the magnitude, so whole part and decimals are never
 * negative.
 */
#include "grid/amounts.h"

#include <cctype>

#include "config/gnconfig.h"
#include "grid/tavrim18.h"
#include "platform/cp1252.h"

namespace tavrim18 {
namespace {

// Negated as unsigned, because -v would overflow for the lowest int64_t.
uint64_t Magnitude(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

uint64_t Scale(int places) {
  uint64_t s = 1;
  for (int i = 0; i < places; ++i) s *= 10;
  return s;
}

// 1234567 as 1.234.567.
std::string Grouped(uint64_t v) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever a multiple of three digits is still to come: 1234567 has 6 left at i
    // = 1 and 3 at i = 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

std::string Padded(uint64_t v, int width) {
  std::string s = std::to_string(v);
  return std::string(s.size() < static_cast<size_t>(width) ? width - s.size() : 0, '0') + s;
}

// The decimals as they are said after "vírgula": each leading zero on its
// own, then the rest as one number (05 "zero cinco", 50 "cinquenta").
std::string SpokenDecimals(const std::string& digits) {
  std::string out;
  size_t i = 0;
  while (i + 1 < digits.size() && digits[i] == '0') {
    out += "0 ";
    ++i;
  }
  return out + digits.substr(i);
}

std::string Money(int64_t value) {
  uint64_t m = Magnitude(value), reais = m / 100, cents = m % 100;
  std::string sign = value < 0 ? "-" : "";
  // Below this line at least one of the two parts is said, and zero never carries a sign.
  if (m == 0) return "0 reais";
  std::string said;
  if (reais > 0) {
    // um milhão de reais, but dois milhões e cem mil reais.
    bool de = reais >= 1000000 && reais % 1000000 == 0;
    said = Grouped(reais) + (reais == 1 ? " real" : de ? " de reais" : " reais");
  }
  if (cents > 0) {
    if (!said.empty()) said += " e ";
    said += std::to_string(cents) + (cents == 1 ? " centavo" : " centavos");
  }
  return sign + said;
}

}  // namespace

// The table's range for CASASDECIMAIS is what the grid can show.
static_assert(platform::ExpandedKey{"TAVRIM18", "CASASDECIMAIS"}.row->hi == kMaxPlaces);

Notation ReadNotation() {
  Notation n;
  n.money = gnconfig::ConfigYesNo({"TAVRIM18", "DINHEIRO"});
  // Money overrides CASASDECIMAIS, since Money always splits by 100.
  n.places = n.money ? 2 : gnconfig::ConfigNumber({"TAVRIM18", "CASASDECIMAIS"});
  return n;
}

std::string ValueText(int64_t value, int places) {
  if (places <= 0) return std::to_string(value);
  uint64_t m = Magnitude(value), s = Scale(places);
  // The sign comes from value, not from the quotient: -5 with two places has whole part 0 and must
  // still give "-0,05".
  return (value < 0 ? "-" : "") + std::to_string(m / s) + "," + Padded(m % s, places);
}

std::string SpokenValue(int64_t value, const Notation& n, bool grouped) {
  if (n.money) return Money(value);
  if (n.places <= 0) return grouped ? (value < 0 ? "-" : "") + Grouped(Magnitude(value)) : std::to_string(value);
  uint64_t m = Magnitude(value), s = Scale(n.places);
  std::string said = (value < 0 ? "-" : "") + Grouped(m / s);
  // Decimals that are all zero are not said: 1200 with two places is "12", 1205 is "12 vírgula 0
  // 5".
  if (m % s != 0) said += " vírgula "_cp + SpokenDecimals(Padded(m % s, n.places));
  return said;
}

std::optional<int32_t> ParseAmount(const std::string& text, int places) {
  if (places <= 0) return ParseCellValue(text);
  size_t comma = text.find(',');
  int64_t v = 0;
  if (comma == std::string::npos) {
    // A whole number is typed as before (also in hex), then scaled.
    std::optional<int32_t> whole = ParseCellValue(text);
    if (!whole) return std::nullopt;
    v = static_cast<int64_t>(*whole) * static_cast<int64_t>(Scale(places));
  } else {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // The sign is taken off here because digits() accepts digits only, and "-0" as a number would
    // lose it.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string whole = text.substr(i, comma - i), decimals = text.substr(comma + 1);
    auto digits = [](const std::string& s) {
      for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      // An empty side is refused, so both ",5" and "5," fail.
      return !s.empty();
    };
    // The 12-digit limit keeps stoull from throwing and, with up to four places, the product far
    // inside 64 bits.
    if (!digits(whole) || !digits(decimals) || decimals.size() > static_cast<size_t>(places) || whole.size() > 12)
      return std::nullopt;
    // Short decimals are scaled up: "12,5" with two places is 12 * 100 + 5 * 10 = 1250.
    uint64_t m = std::stoull(whole) * Scale(places) +
                 std::stoull(decimals) * Scale(places - static_cast<int>(decimals.size()));
    v = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
  }
  // Checked while still 64 bits wide, before narrowing; a number equal to the marker would
  // otherwise read as an empty cell.
  if (v < INT32_MIN || v > INT32_MAX || v == EMPTY_CELL) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace tavrim18
