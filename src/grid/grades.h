// The grids as text: the saved file read back across runs, and one grid as
// CSV for a spreadsheet.
#pragma once
#include <cstdint>
#include <string>

#include "grid/tavrim18.h"

namespace tavrim18 {

using Cells = int32_t[kGrids][kCells];

// The first line of a saved file; a file with another first line is not read.
inline constexpr const char* kSavedGridsVersion = "TAVRIM18 GRADES 1";

// A version line, then one line per grid: "N: " and its 50 values joined by
// ";", an empty cell written as nothing.
std::string SavedGridsText(const Cells& cells);
// False, leaving cells as they were, for anything but a whole saved file
// (wrong version, a grid or a value missing, a value out of range).
bool ReadSavedGrids(const std::string& text, Cells& cells);

// One grid as five lines of ten values separated by ";", empty cells
// empty, lines ending in CR LF; with decimal places, the values with their
// comma (1250 with two places is 12,50).
std::string GridCsv(const int32_t (&grid)[kCells], int places = 0);

// Where the grids are saved: grades.txt in the user's data folder.
std::string SavedGridsPath();

}  // namespace tavrim18
