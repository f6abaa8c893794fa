// Line input with spoken echo.
#pragma once
#include <cstdint>
#include <string>

namespace gnedit {

// The result is a key code, 13 for Enter; text is overwritten with what was typed.
uint8_t EditField(std::string& text, int32_t column, int32_t row, bool editable, int32_t width,
                  int32_t max_length);
uint8_t EditLine(std::string& text, int32_t column, int32_t row, int32_t max_length, bool editable);
std::string ReadLineEcho();
// An empty line leaves value as it was.
void ReadIntegerEcho(int32_t& value);
uint8_t ReadKeyEcho();

}  // namespace gnedit
