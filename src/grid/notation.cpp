#include "grid/notation.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/braille.h"
#include "platform/cp1252.h"
#include "platform/text.h"
#include "lineinput/gnedit.h"
#include "router/gnwin.h"

namespace tavrim18 {
namespace {

// The textual form for negative exponents writes every zero; beyond this
// many the line would be longer than any line the user can read back.
constexpr int64_t kMaxZeros = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A x 10^-e built as text: A's digits after "0,"
// and e - 1 zeros. Exact only for 0 <= A < 10 written without an exponent.
std::optional<std::string> ShiftedText(double a, int64_t e) {
  if (a < 0 || a >= 10 || e > kMaxZeros) return std::nullopt;
  std::string digits = GeneralDecimal(a);
  // Rounded to 15 digits, A just below 10 is written 10: one digit too many.
  if (digits.find('E') != std::string::npos || (digits.size() > 1 && digits[1] != ',')) return std::nullopt;
  std::string out;
  for (char c : digits)
    if (c != ',') out += c;
  // e must be at least 1, or the zero count would wrap round. 2,5 with e = 3 gives "0," + "00" +
  // "25"; the leading zero of an A below 1 counts as a digit, so 0,5 with e = 1 gives 0,05.
  return "0," + std::string(static_cast<size_t>(e - 1), '0') + out;
}

// Said, and shown on the Braille display until the next key: prompts and
// results are read there as they are heard.
void Say(const std::string& text) {
  gncrt::BrailleMessage(text);
  gnwin::SpeakText(text);
}
void WriteLnSay(const std::string& text) {
  gncrt::BrailleMessage(text);
  gnwin::WriteLnSpeak(text);
}

}  // namespace

// Rebuilds the number in the form from_chars reads: a dot for the comma, and no plus sign, which
// it refuses.
std::optional<double> ParseDecimal(const std::string& given) {
  std::string t = platform::Trim(given);
  size_t i = 0;
  std::string plain;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    if (t[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false, comma = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      digits = true;
      plain += t[i];
    } else if (t[i] == ',' && !comma) {
      comma = true;
      plain += '.';
    } else {
      return std::nullopt;
    }
  }
  // Refuses a sign or a comma standing alone; ",5" and "5," have a digit and pass.
  if (!digits) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string GeneralDecimal(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buf[64];
  // %G changes to exponent form from 1E+15 upwards and below 0,0001.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::optional<std::string> PowerToDecimal(double a, int32_t base, int32_t exponent) {
  if (exponent == 0) return std::nullopt;
  if (base == 0) base = 10;
  double b = base;
  double result = a;
  if (exponent > 0) {
    if (base == 1 || base == -1) {
      // Multiplying by 1 or -1 changes nothing but the sign: no need to loop.
      if (base == -1 && exponent % 2 != 0) result = -a;
    } else {
      // Here the base is at least 2 in size, so a huge exponent still ends soon: within about 2100
      // steps any A has reached infinity, and a zero A stops at once.
      for (int32_t i = 0; i < exponent && std::isfinite(result) && result != 0; ++i) result *= b;
    }
  } else {
    // Widened before the sign change, because the lowest 32-bit exponent has no positive
    // counterpart in 32 bits.
    int64_t e = -static_cast<int64_t>(exponent);
    if (base == 10)
      if (std::optional<std::string> text = ShiftedText(a, e)) return text;
    double p = std::pow(b, static_cast<double>(e));
    // Dividing by a whole power avoids the rounding already present in a value such as 10^-3. When
    // the power overflows, as 10^310 does, multiplying by 10^-310 can still give a tiny non-zero
    // result.
    result = std::isfinite(p) && p != 0 ? a / p : a * std::pow(b, static_cast<double>(exponent));
  }
  if (!std::isfinite(result)) return std::nullopt;
  return GeneralDecimal(result);
}

std::optional<std::string> DecimalToPowerText(const std::string& given) {
  std::string t = platform::Trim(given);
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  size_t comma = t.find(',');
  if (comma != std::string::npos && t.find(',', comma + 1) != std::string::npos) return std::nullopt;
  std::string digits;
  for (char c : t) {
    if (IsDigit(c))
      digits += c;
    else if (c != ',')
      return std::nullopt;
  }
  // k counts the digits before the comma, or all of them when there is none.
  int64_t k = static_cast<int64_t>(comma == std::string::npos ? digits.size() : comma);
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;  // no digit, or zero
  size_t last = digits.find_last_not_of('0');
  std::string m = digits.substr(first, last - first + 1);
  // The distance from the first non-zero digit to the comma: "1500" gives 4 - 0 - 1 = 3, and
  // "0,0025" gives 1 - 3 - 1 = -3.
  int64_t exponent = k - static_cast<int64_t>(first) - 1;
  return std::string(negative ? "-" : "") + m[0] + "," + m.substr(1) + " vezes 10 na " + std::to_string(exponent);
}

void ValueToDecimal() {
  Say("Digite o valor A: ");
  std::string answer = gnedit::ReadLineEcho();
  if (answer.empty()) return;
  std::optional<double> a = ParseDecimal(answer);
  if (!a) {
    Say("Erro");
    return;
  }
  Say("Digite a base (padrão 10, Enter não altera)"_cp);
  int32_t base = 10;
  gnedit::ReadIntegerEcho(base);
  if (base == 0) base = 10;
  Say("Digite o expoente da notação"_cp);
  int32_t exponent = 0;
  gnedit::ReadIntegerEcho(exponent);
  if (exponent == 0) return;
  std::optional<std::string> result = PowerToDecimal(*a, base, exponent);
  if (!result) {
    Say("Erro");
    return;
  }
  WriteLnSay(*result);
}

void DecimalToPowers() {
  Say("Digite um número inteiro ou decimal"_cp);
  std::string answer = gnedit::ReadLineEcho();
  if (answer.empty()) return;
  std::optional<std::string> result = DecimalToPowerText(answer);
  if (!result) {
    Say("Erro");
    return;
  }
  if (answer.find(',') != std::string::npos)
    Say("Decimal " + answer);
  else
    Say("Número inteiro "_cp + answer);
  WriteLnSay(*result);
}

}  // namespace tavrim18
