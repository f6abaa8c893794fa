// The two powers-of-ten helpers of the grid tool (F3, F4). Numbers are
// written with a comma as the decimal separator and no thousands separators.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tavrim18 {

void ValueToDecimal();
void DecimalToPowers();

// A decimal number with an optional sign and a decimal comma; blanks
// around it are allowed. Nothing when the text is not such a number.
std::optional<double> ParseDecimal(const std::string& text);
// Up to 15 significant digits, trailing zeros and a trailing comma
// dropped; very large or small values in exponent form (1,5E+20).
std::string GeneralDecimal(double value);
// The decimal value of a x base^exponent as the F3 helper writes it;
// nothing when the exponent is 0 or the value does not fit a double.
std::optional<std::string> PowerToDecimal(double a, int32_t base, int32_t exponent);
// The F4 result ("1,5 vezes 10 na 3"); nothing for text that is not a
// non-zero number of digits with at most one comma and a leading minus.
std::optional<std::string> DecimalToPowerText(const std::string& text);

}  // namespace tavrim18
