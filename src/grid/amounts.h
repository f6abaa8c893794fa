// Values with a fixed number of decimal places (CASASDECIMAIS), kept as
// whole numbers scaled by them: 12,50 with two places is 1250. Shown with
// the comma, said with "vírgula" or, for money, in reais and centavos.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tavrim18 {

struct Notation {
  int places = 0;      // 0: whole numbers, as without the setting
  bool money = false;  // DINHEIRO: two places said as reais and centavos
};

constexpr int kMaxPlaces = 4;

// From [TAVRIM18]: DINHEIRO=S gives two places said as money; otherwise
// CASASDECIMAIS (0, the default, to 4).
Notation ReadNotation();

// "12,50", "-0,05"; with no places the plain decimal.
std::string ValueText(int64_t value, int places);
// What is said for a value. Without places and without grouping the plain
// decimal (a cell as it always was); grouped, the whole part takes
// thousands dots, so that the number reader reads it at any size.
std::string SpokenValue(int64_t value, const Notation& n, bool grouped);
// A typed value: without places the whole number of the grid tool's value
// entry; with places also a comma and at most that many decimals. The
// scaled value must fit 32 bits and, with places, not be the empty marker.
std::optional<int32_t> ParseAmount(const std::string& text, int places);

}  // namespace tavrim18
