// Code page 1252 <-> Unicode, used only at the edges of the system.
#pragma once
#include <string>
#include <string_view>

namespace platform {

char32_t Cp1252ToCodepoint(unsigned char b);
// -1 when the code page has no such character.
int CodepointToCp1252(char32_t cp);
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

}  // namespace platform
