// Line input with spoken echo: one field editor that a blind user drives
// by ear, and the three line readers built on it.
#pragma once
#include <cstdint>
#include <string>

namespace gnedit {

constexpr int32_t kMaxFieldLength = 2048;

// Edits text at (column, row), width characters shown, at most max_length
// held. Returns the byte of the key that ended editing; the text comes
// back without trailing blanks.
uint8_t EditField(std::string& text, int32_t column, int32_t row, bool editable, int32_t width, int32_t max_length);
// A field from (column, row) to the right edge of the console.
uint8_t EditLine(std::string& text, int32_t column, int32_t row, int32_t max_length, bool editable);
// A line at the cursor; Esc gives an empty text.
std::string ReadLineEcho();
// An integer at the cursor; an empty line leaves value as it was.
void ReadIntegerEcho(int32_t& value);
// One key byte, said by its character clip.
uint8_t ReadKeyEcho();

}  // namespace gnedit
