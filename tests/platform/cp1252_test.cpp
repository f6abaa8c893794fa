/*
 * Holds the conversions between code page 1252 and UTF-8 to exact bytes, both at run time and in
 * _cp literals. The same rules are then checked where they meet paths, quoted trace strings and
 * the functions that tell UTF-8 from code page text. The tests share no state and can run in any
 * order.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include "platform/trace.h"

namespace {

TEST(CodePage, RoundTripsEveryDefinedByte) {
  // Zero is left out. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are
  // in the loop and must come back unchanged too.
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(one)), one) << b;
  }
}

TEST(CodePage, MapsTheWindowsRangeAndDropsTheRest) {
  EXPECT_EQ(platform::Utf8ToCp1252("€ção"), "\x80\xE7\xE3o");
  EXPECT_EQ(platform::Cp1252ToUtf8("\x80\x96"), "€–");
  EXPECT_EQ(platform::Utf8ToCp1252("a→b"), "ab") << "characters the code page lacks are dropped";
  // The literal is split because a hex escape takes in every hex digit after it, and b is one.
  EXPECT_EQ(platform::Utf8ToCp1252("a\xFF"
                                   "b"),
            "ab")
      << "broken UTF-8 is dropped too";
}

TEST(CodePage, LiteralsAreTheRunTimeConversion) {
  const char* const kAll = "Erro de inicialização: €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ª°ºÀÿ"_cp;
  EXPECT_EQ(kAll, platform::Utf8ToCp1252("Erro de inicialização: €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡ª°ºÀÿ"));
  static_assert(U'ç'_cp == '\xE7' && U'€'_cp == '\x80' && U'a'_cp == 'a');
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
  // A path that is valid UTF-8 passes unchanged; otherwise its bytes are taken as code page 1252,
  // so the lone c3 is read as Ã and becomes c3 83.
  for (const Row& r : rows) EXPECT_EQ(platform::SystemPath(r.given), r.opened) << r.given;
}

TEST(Trace, QuotesAsUtf8WithEscapes) {
  EXPECT_EQ(platform::TraceString("S\xE3o \"x\"\\\t"), "\"São \\\"x\\\"\\\\\\x09\"");
}

// What the configuration, the registry file and the engine's data files
// take for UTF-8, and what for the code page.
TEST(Utf8Text, WhichTextIsUtf8) {
  struct Row {
    std::string text;
    bool valid, utf8_text;
  };
  for (const Row& r : std::vector<Row>{{"", true, false},
                                       {"linha 3", true, false},
                                       {"a\xc3\xa7\xc3\xa3o", true, true},
                                       {"a\xe7\xe3o", false, false},  // code page 1252
                                       {"fim \xc3", false, false},    // cut
                                       {"\xc0\x80", false, false},    // overlong
                                       {"\xe2\x82\xac", true, true},
                                       {"\xf0\x9f\x98\x80", true, true},
                                       {"\x80", false, false}}) {
    EXPECT_EQ(platform::IsValidUtf8(r.text), r.valid) << r.text;
    // Plain ASCII is valid but does not count as UTF-8 text, since it reads the same in both
    // encodings; a multibyte character is needed.
    EXPECT_EQ(platform::IsUtf8Text(r.text), r.utf8_text) << r.text;
  }
}

}  // namespace
