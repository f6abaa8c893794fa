#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include "platform/trace.h"

namespace {

TEST(CodePage, RoundTripsEveryDefinedByte) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, MapsTheWindowsRangeAndDropsTheRest) {
  EXPECT_EQ(platform::Utf8ToCp1252("€ção"), "\x80\xE7\xE3o");
  EXPECT_EQ(platform::Cp1252ToUtf8("\x80\x96"), "€–");
  EXPECT_EQ(platform::Utf8ToCp1252("a→b"), "ab") << "characters the code page lacks are dropped";
  EXPECT_EQ(platform::Utf8ToCp1252("a\xFF"
                                   "b"),
            "ab")
      << "broken UTF-8 is dropped too";
}

TEST(CodePage, PathsReachTheSystemInUtf8Once) {
  struct Row {
    const char* given;
    const char* opened;
  } rows[] = {
      {"/som/letras/_97.wav", "/som/letras/_97.wav"},
      {"/home/jo\xe3o/m\xfasica/", "/home/jo\xc3\xa3o/m\xc3\xbasica/"},  // code page text
      {"/home/jo\xc3\xa3o/", "/home/jo\xc3\xa3o/"},                      // already UTF-8
      {"/a\xc3", "/a\xc3\x83"},                                          // a lone lead byte
      {"/a\xc0\xaf", "/a\xc3\x80\xc2\xaf"},                              // overlong: not UTF-8
  };
  for (const Row& r : rows) EXPECT_EQ(platform::SystemPath(r.given), r.opened) << r.given;
}

TEST(Trace, QuotesAsUtf8WithEscapes) {
  EXPECT_EQ(platform::TraceString("S\xE3o \"x\"\\\t"), "\"São \\\"x\\\"\\\\\\x09\"");
}

}  // namespace
