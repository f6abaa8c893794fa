// Code page 1252 <-> Unicode, used only at the edges of the system.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
inline constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t Cp1252ToCodepoint(unsigned char b);
// -1 when the code page has no such character. The undefined bytes stand
// for the C1 controls of the same number.
constexpr int CodepointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp && cp != 0) return 0x80 + i;
  if (cp >= 0x80 && cp < 0xA0 && kCp1252High[cp - 0x80] == 0) return static_cast<int>(cp);
  return -1;
}
std::string Cp1252ToUtf8(std::string_view s);
// Characters the code page lacks are dropped.
std::string Utf8ToCp1252(std::string_view s);
// A path as the system opens it: kept when it is already UTF-8 (plain
// ASCII included), else read as code page 1252, the way the configuration
// and the program's own texts hold it.
std::string SystemPath(std::string_view path);
// Well-formed UTF-8: no lone, cut or overlong two-byte sequence.
bool IsValidUtf8(std::string_view s);
// Well-formed UTF-8 holding at least one character beyond ASCII: a text
// written in UTF-8 rather than in the code page.
bool IsUtf8Text(std::string_view s);
// Decodes one UTF-8 character from s at *pos (advancing it); U+FFFD on error.
char32_t NextCodepoint(std::string_view s, size_t* pos);

namespace cp1252_literal {
// Never constant: reaching one of these stops the build, naming the fault.
void TextIsNotUtf8();
void CharacterOutsideCodePage1252();

consteval char32_t Decode(const char* s, size_t* i) {
  unsigned char b = static_cast<unsigned char>(s[*i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0) TextIsNotUtf8();
  char32_t cp = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char c = static_cast<unsigned char>(s[*i + k]);
    if ((c & 0xC0) != 0x80) TextIsNotUtf8();
    cp = (cp << 6) | (c & 0x3F);
  }
  *i += len;
  return cp;
}

consteval char ToByte(char32_t cp) {
  int b = CodepointToCp1252(cp);
  if (b < 0 || (cp >= 0x80 && cp < 0xA0)) CharacterOutsideCodePage1252();
  return static_cast<char>(b);
}

// A UTF-8 string literal turned into code page 1252 while compiling.
template <size_t N>
struct Text {
  char bytes[N] = {};
  consteval Text(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i + 1 < N;) bytes[out++] = ToByte(Decode(utf8, &i));
  }
};
}  // namespace cp1252_literal

}  // namespace platform

// The program's own texts are written in UTF-8 and held in code page 1252:
// "não"_cp is the bytes 6E E3 6F, U'ç'_cp the byte E7. A character the code
// page lacks does not compile.
#if defined(__clang__)
// clang 14 (the fuzz build) crashes on the literal template in some
// expressions, so there the text is converted at its first use; gcc, which
// builds the programs, still converts and checks it while compiling.
namespace platform::cp1252_literal {
const char* AtFirstUse(const char* utf8, size_t size);
}
inline const char* operator""_cp(const char* utf8, size_t size) {
  return platform::cp1252_literal::AtFirstUse(utf8, size);
}
#else
template <platform::cp1252_literal::Text T>
consteval const char* operator""_cp() {
  return T.bytes;
}
#endif
consteval char operator""_cp(char32_t c) { return platform::cp1252_literal::ToByte(c); }
