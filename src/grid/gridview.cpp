/*
 * Draws the current grid with fixed rows and columns on the text console and places the cursor in
 * it. DrawGridView repaints line by line over the old picture, without clearing the screen. Grid,
 * row, column and cell numbers in GridState count from 1, so they are reduced by one to index the
 * cells.
 */
#include "grid/gridview.h"

#include "console/GnCrt.h"
#include "speech/speech.h"

namespace tavrim18 {
namespace {

// Swaps the foreground and background halves: 0x07 becomes 0x70.
uint8_t Reversed(uint8_t attr) { return static_cast<uint8_t>(((attr & 15) << 4) | (attr >> 4)); }

void Row(int y, const std::string& text) {
  gncrt::GotoXY(1, y);
  gncrt::WriteText(text);
  // Wipes what a longer earlier text left on the line.
  gncrt::ClrEol();
}

std::string RightAligned(const std::string& s, int width) {
  return s.size() >= static_cast<size_t>(width) ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::string CellText(int32_t value, int places) {
  if (value == EMPTY_CELL) return std::string(kViewCellWidth, ' ');
  std::string v = ValueText(value, places);
  // At most six characters are shown, so a blank always parts neighbours; 1234567 becomes
  // "######", while the title line still gives it in full.
  if (v.size() > static_cast<size_t>(kViewCellWidth - 1)) v = std::string(kViewCellWidth - 1, '#');
  return RightAligned(v, kViewCellWidth);
}

void DrawGridView(const GridState& g, const std::string& status) {
  const int32_t* cells = g.cells[g.grid - 1];
  int32_t current = cells[g.cell - 1];
  std::string where = "Tavrim " + std::to_string(g.grid) + "  linha " + std::to_string(g.row) + ", coluna " +
                      std::to_string(g.column) + ": " + (current == EMPTY_CELL ? "vazia" : ValueText(current, g.notation.places));
  Row(kViewTitleRow, where);
  std::string header(kViewLabelWidth, ' ');
  for (int c = 1; c <= 10; ++c) header += RightAligned(std::to_string(c), kViewCellWidth);
  Row(kViewHeaderRow, header);
  uint8_t normal = gncrt::TextAttr();
  for (int r = 1; r <= 5; ++r) {
    int y = kViewFirstCellRow + r - 1;
    // Row clears the line and leaves the cursor after the label, where the cells are then written
    // one after another.
    Row(y, RightAligned(std::to_string(r), kViewLabelWidth - 1) + " ");
    for (int c = 1; c <= 10; ++c) {
      bool here = r == g.row && c == g.column;
      if (here) gncrt::TextAttr() = Reversed(normal);
      gncrt::WriteText(CellText(cells[(r - 1) * 10 + c - 1], g.notation.places));
      if (here) gncrt::TextAttr() = normal;
    }
  }
  Row(kViewStatusRow, gnwin::Speech().status_row == kViewStatusRow ? gnwin::StatusText() : status);
  // Must come last, since every write above moves the cursor.
  CursorOnCell(g);
}

void CursorOnCell(const GridState& g) {
  // Column 1 ends at 4 + 7 = 11, column 10 at 74.
  gncrt::GotoXY(kViewLabelWidth + g.column * kViewCellWidth, kViewFirstCellRow + g.row - 1);
}

void PlaceCursorInCell(const GridState& g) {
  int x = kViewLabelWidth + (g.column - 1) * kViewCellWidth + 1;
  int y = kViewFirstCellRow + g.row - 1;
  gncrt::GotoXY(x, y);
  gncrt::WriteText(std::string(kViewCellWidth, ' '));
  // Writing the blanks moved the cursor, so it is set again, one column in: for column 1 the
  // blanks cover 5 to 11 and typing starts at 6.
  gncrt::GotoXY(x + 1, y);
}

}  // namespace tavrim18
