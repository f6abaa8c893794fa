/*
 * Runs the cell-value parser, the decimal-amount parser and the two renderers of an amount over
 * tables of cases. The parsers return an optional, so its presence is compared first, and the
 * number only when both the row and the parser have one; the 0 in a refused row is filler. Amounts
 * are whole numbers scaled by their places, so 1250 with two places is 12,50.
 */
#include <gtest/gtest.h>

#include "grid/amounts.h"
#include "grid/tavrim18.h"
#include "platform/cp1252.h"

namespace {

TEST(CellValue, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    // The limits are those of int32_t: 2147483647 and -2147483648 pass, one step past either is
    // refused, and so is a number too long even for 64 bits.
    int32_t value;
  } cases[] = {
      {"42", true, 42},
      {"   42", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {"$1F", true, 31},
      {"0x1f", true, 31},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"4 2", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"$G", false, 0},
      {"1,5", false, 0},
  };
  for (const Case& c : cases) {
    std::optional<int32_t> v = tavrim18::ParseCellValue(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

}  // namespace

// Values with decimal places: typed with a comma, kept scaled.
TEST(Amounts, ParsedWithTheirPlaces) {
  // Missing decimals are filled with zeros (12,5 at two places is 1250), while surplus ones
  // (1,255) are refused. The range is checked on the scaled number: 21474837 fits int32_t by
  // itself, but times 100 it is 2147483700.
  struct Case {
    const char* text;
    int places;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12,50", 2, true, 1250},
      {"12,5", 2, true, 1250},
      {"  -0,05", 2, true, -5},
      {"+3,1", 2, true, 310},
      {"7", 2, true, 700},
      {"$1F", 2, true, 3100},  // a whole number in hex, then scaled
      {"21474836,47", 2, true, 2147483647},
      {"-21474836,48", 2, true, -2147483647 - 1},
      {"21474836,48", 2, false, 0},
      {"21474837", 2, false, 0},
      {"-12345,67", 2, false, 0},  // the empty marker is no value here
      {"1,255", 2, false, 0},
      {"3,", 2, false, 0},
      {",5", 2, false, 0},
      {"2.5", 2, false, 0},
      {"1,2,3", 2, false, 0},
      {"1, 5", 2, false, 0},
      {"9999999999999999,9", 2, false, 0},
      {"7,5", 1, true, 75},
      {"0,0001", 4, true, 1},
      {"1,5", 0, false, 0},
      {"-1234567", 0, true, -1234567},  // without places, as it always was
  };
  for (const Case& c : cases) {
    std::optional<int32_t> v = tavrim18::ParseAmount(c.text, c.places);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << "\" with " << c.places;
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

TEST(Amounts, ShownAndSaid) {
  using tavrim18::Notation;
  struct Case {
    // Wider than a cell, because 4294967294 must be rendered too.
    int64_t value;
    Notation n;
    bool grouped;
    const char* shown;
    const char* said;
  } cases[] = {
      {1250, {2, false}, false, "12,50", "12 vírgula 50"},
      {-5, {2, false}, false, "-0,05", "-0 vírgula 0 5"},
      {700, {2, false}, false, "7,00", "7"},
      {75, {1, false}, false, "7,5", "7 vírgula 5"},
      {123456780, {2, false}, false, "1234567,80", "1.234.567 vírgula 80"},
      {10001, {4, false}, false, "1,0001", "1 vírgula 0 0 0 1"},
      {1250, {2, true}, false, "12,50", "12 reais e 50 centavos"},
      {100, {2, true}, false, "1,00", "1 real"},
      {1, {2, true}, false, "0,01", "1 centavo"},
      {-205, {2, true}, false, "-2,05", "-2 reais e 5 centavos"},
      {0, {2, true}, false, "0,00", "0 reais"},
      {100000000, {2, true}, false, "1000000,00", "1.000.000 de reais"},
      {210000000, {2, true}, false, "2100000,00", "2.100.000 reais"},
      {-2147483648LL, {0, false}, false, "-2147483648", "-2147483648"},
      {4294967294LL, {0, false}, true, "4294967294", "4.294.967.294"},
      {-1000, {0, false}, true, "-1000", "-1.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tavrim18::ValueText(c.value, c.n.places), c.shown) << c.value;
    // Speech comes back in code page 1252, so it is converted before the comparison with the UTF-8
    // literals. It drops a zero fraction (7,00 is "7") and spells out one that starts with 0 (05
    // is "0 5").
    EXPECT_EQ(platform::Cp1252ToUtf8(tavrim18::SpokenValue(c.value, c.n, c.grouped)), c.said) << c.value;
  }
}
