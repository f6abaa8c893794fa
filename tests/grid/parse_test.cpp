/*
 * Runs ParseCellValue over a table of texts: decimal and hexadecimal numbers, both ends of the
 * 32-bit range, and malformed input that must give no value.
 */
#include <gtest/gtest.h>

#include "grid/tavrim18.h"

namespace {

TEST(CellValue, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only when ok is true; the 0 in rejected rows is a filler.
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
    // Testing v as well keeps an unexpected rejection from being dereferenced, so later rows still
    // run.
    if (c.ok && v) {
      EXPECT_EQ(*v, c.value) << c.text;
    }
  }
}

}  // namespace
