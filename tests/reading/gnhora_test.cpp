// The weekday the date reader says comes from the calendar.
#include "reading/gnHora.h"

#include <gtest/gtest.h>

namespace {

TEST(Weekday, FromTheCalendar) {
  struct Row {
    int day, month, year, weekday;
  } rows[] = {
      {21, 4, 2024, 0}, {1, 1, 2000, 6},  {29, 2, 2000, 2}, {1, 3, 2000, 3},   {31, 12, 1999, 5},
      {1, 1, 1900, 1},  {29, 2, 2024, 4}, {1, 1, 2100, 5},  {18, 12, 2026, 5}, {28, 2, 2100, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(gnhora::Weekday(r.day, r.month, r.year), r.weekday) << r.day << "/" << r.month << "/" << r.year;
}

}  // namespace
