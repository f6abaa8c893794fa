/*
 * Checks the integer scanner and the current-directory lookup through their results alone. One
 * test scans strings and cuts the values at a limit; the other moves the whole process into a
 * folder with an accented name and moves it back.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/run.h"

namespace {

TEST(ScanInteger, LeadingDigitsWithinALimitAreTheValueReadSoFar) {
  // Once a digit would pass the limit, reading stops: 2147483648 against 2147483647 gives
  // 214748364, without the final 8.
  struct Row {
    const char* text;
    uint64_t limit, want;
    bool passed;
  } rows[] = {
      {"2147483647", 2147483647, 2147483647, false},         {"2147483648", 2147483647, 214748364, true},
      {"99999999999999999999", 2147483647, 999999999, true},  // far past 2^32: still exact digits
      {"$FFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFF, false},          {"$1FFFFFFFF", 0xFFFFFFFF, 0x1FFFFFFF, true},
  };
  for (const Row& r : rows) {
    bool passed = false;
    EXPECT_EQ(platform::ScanInteger(r.text).Within(r.limit, &passed), r.want) << r.text;
    EXPECT_EQ(passed, r.passed) << r.text;
  }
  // Blank, tab, sign, 0x and two hex digits make 7 characters, so end points at the z and Whole
  // fails.
  platform::ScannedInteger n = platform::ScanInteger(" \t-0x1fz");
  EXPECT_TRUE(n.negative && n.hex);
  EXPECT_EQ(n.magnitude, 0x1Fu);
  EXPECT_EQ(n.end, 7u);
  EXPECT_FALSE(n.Whole(" \t-0x1fz"));
  EXPECT_EQ(platform::ScanInteger("$10", false).digits, 0u) << "no hex where it is not allowed";
}

TEST(Files, TheCurrentDirectoryIsCodePageText) {
  std::string dir = testsupport::TempDir("cwd") + "/ação";
  std::filesystem::create_directories(dir);
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir + "/");
  std::string got = platform::CurrentDirectory();
  // Restored before the check, since the working directory belongs to the whole process.
  std::filesystem::current_path(before);
  EXPECT_EQ(got.substr(got.size() - 5), "/a\xe7\xe3o") << "no trailing slash, code page 1252";
}

}  // namespace
