// Stand-in until the line input with echo lands: a line of the console.
#include "speech/lineinput/gnedit.h"

#include "console/GnCrt.h"

namespace gnedit {

namespace {
// The last two bytes that ReadBuf counts are dropped as the line end, then trailing blanks: a
// count of 7 leaves 5 characters, and a count below 2 gives an empty string.
std::string ReadConsoleLine() {
  uint8_t buf[128];
  uint16_t n = gncrt::ReadBuf(buf, sizeof buf);
  std::string s(reinterpret_cast<char*>(buf), n >= 2 ? n - 2 : 0);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

uint8_t EditField(std::string& text, int32_t, int32_t, bool, int32_t, int32_t) {
  text = ReadConsoleLine();
  return 13;
}
uint8_t EditLine(std::string& text, int32_t, int32_t, int32_t, bool) {
  text = ReadConsoleLine();
  return 13;
}
std::string ReadLineEcho() { return ReadConsoleLine(); }
// Text that atoi can't read stores 0, and "12x" stores 12.
void ReadIntegerEcho(int32_t& value) {
  std::string s = ReadConsoleLine();
  if (!s.empty()) value = std::atoi(s.c_str());
}
uint8_t ReadKeyEcho() { return gncrt::ReadKey(); }

}  // namespace gnedit
