/*
 * Writes the grids as text and reads them back, and exports one grid as CSV. Saving and export
 * share AppendValues, but the saved file holds the raw scaled numbers while the CSV can carry
 * decimal commas. Reading is strict: it goes line by line and field by field, and the caller's
 * cells change only after the whole text has been accepted.
 */
#include "grid/grades.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "grid/amounts.h"
#include "platform/userfiles.h"

namespace tavrim18 {
namespace {

void AppendValues(std::string& out, const int32_t* values, int count, int places = 0) {
  for (int i = 0; i < count; ++i) {
    // The separator is written even beside an empty cell, so positions survive: 5, empty, 7 gives
    // "5;;7".
    if (i > 0) out += ';';
    if (values[i] != EMPTY_CELL) out += ValueText(values[i], places);
  }
}

// One field of a saved line: empty or a whole 32-bit decimal.
bool ReadField(std::string_view field, int32_t* value) {
  if (field.empty()) {
    *value = EMPTY_CELL;
    return true;
  }
  const char* end = field.data() + field.size();
  // from_chars does not take a leading plus, so it is stepped over. Stopping before the end, as in
  // "12a", or leaving the 32-bit range refuses the field.
  auto [at, ec] = std::from_chars(field.data() + (field[0] == '+' ? 1 : 0), end, *value);
  return ec == std::errc() && at == end;
}

}  // namespace

std::string SavedGridsText(const Cells& cells) {
  std::string out = kSavedGridsVersion;
  out += '\n';
  for (int g = 0; g < kGrids; ++g) {
    out += std::to_string(g + 1) + ": ";
    // No places are passed: 1250 is saved as 1250, because ReadField refuses a comma.
    AppendValues(out, cells[g], kCells);
    out += '\n';
  }
  return out;
}

bool ReadSavedGrids(const std::string& text, Cells& cells) {
  Cells read{};
  std::string_view rest = text;
  auto next_line = [&rest](std::string_view* line) {
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) return false;  // every line ends: a cut file is refused
    *line = rest.substr(0, nl);
    // Accepts a file whose lines end in CR LF.
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    rest.remove_prefix(nl + 1);
    return true;
  };
  std::string_view line;
  if (!next_line(&line) || line != kSavedGridsVersion) return false;
  for (int g = 0; g < kGrids; ++g) {
    std::string prefix = std::to_string(g + 1) + ": ";
    if (!next_line(&line) || line.substr(0, prefix.size()) != prefix) return false;
    line.remove_prefix(prefix.size());
    for (int c = 0; c < kCells; ++c) {
      size_t semi = line.find(';');
      bool last = c == kCells - 1;
      // The last value must have no ";" after it and each earlier one must, so both 49 and 51
      // values are refused.
      if (last != (semi == std::string_view::npos)) return false;
      if (!ReadField(line.substr(0, semi), &read[g][c])) return false;
      line.remove_prefix(last ? line.size() : semi + 1);
    }
  }
  if (!rest.empty()) return false;
  // Reached only when everything was valid; read is a true array here, so sizeof covers all the
  // grids.
  std::memcpy(cells, read, sizeof read);
  return true;
}

std::string GridCsv(const int32_t (&grid)[kCells], int places) {
  std::string out;
  for (int row = 0; row < 5; ++row) {
    AppendValues(out, grid + row * 10, 10, places);
    out += "\r\n";
  }
  return out;
}

std::string SavedGridsPath() { return platform::UserDataDir() + "grades.txt"; }

}  // namespace tavrim18
