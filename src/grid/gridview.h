// The grid drawn on the console for a low-vision user (MOSTRARGRADE): the
// current grid as a table with the current cell in reverse video, a line
// that names the cell, and a status line with what the tool last said.
#pragma once
#include <string>

#include "grid/tavrim18.h"

namespace tavrim18 {

// Rows of the view on the screen (1-based).
constexpr int kViewTitleRow = 1;
constexpr int kViewHeaderRow = 2;
constexpr int kViewFirstCellRow = 3;
constexpr int kViewStatusRow = 9;
constexpr int kViewFreeRow = 11;  // where other output begins
constexpr int kViewLabelWidth = 4;
constexpr int kViewCellWidth = 7;

// The text of one cell in its fixed column: right-aligned; "######" when it
// does not fit.
std::string CellText(int32_t value, int places = 0);

// Draws the table, the cell line and the status line (what the session's
// status line shows, when it stands there); the cursor is left on the
// current cell, where screen readers and Braille displays look.
void DrawGridView(const GridState& g, const std::string& status);
// The cursor on the current cell's last column, as the Braille line has it.
void CursorOnCell(const GridState& g);
// The cursor in the current cell's column, the cell blanked: the value
// being typed is echoed there.
void PlaceCursorInCell(const GridState& g);

}  // namespace tavrim18
