// Video settings of the console window, its colours, painting, scrolling,
// caret, size limits and the right-button magnifier.
#pragma once
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace gncrt {

struct VideoSettings {
  int colour_table[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  bool fixed_colours = false;  // TextBackground does nothing
  bool slow_scroll = false;    // scrolling moves pixels when it can
  int background = 0;
  int foreground = 15;
  int zoom = 2;  // magnifier factor, 0..7
  std::string face = "Lucida Console";
  int char_width = 0, char_height = 0;
  int weight = 700;
  bool normal_size = true;  // false: the window opens maximized
  int braille_mode = 0;
  bool braille_display = true;  // [BRAILLE] LINHA: the Braille display shows the console
};

// [VIDEO] and [BRAILLE] of GARNEL.INI; sizes from the work area when unset.
// A value that cannot be used as written keeps what its reading gives and
// is warned about (platform::WarnSetting).
VideoSettings ReadVideoSettings(const platform::Rect& work_area);
// TABCORES: item by item up to the first that is not a whole number. What
// is wrong with the value, if anything, goes to *problem.
void ParseColourTable(const std::string& value, int table[16], std::string* problem = nullptr);
// A number as the settings read it: blanks, a sign and digits; *whole is
// false when something else follows (the leading number still counts).
int LeadingNumber(const std::string& text, bool* whole);

struct Video {
  VideoSettings settings;
  platform::FontMetrics metrics;
  platform::FrameSizes frame;
  bool magnifier = false;
  std::string title;
};

Video& VideoState();
void ResetVideo();

// The palette colour that shows colour number n (0..15) of an attribute.
platform::Rgb ColourOf(int n);
uint8_t InitialTextAttr(const VideoSettings& s);
// Window spec (client size, limits, title) for the settings and metrics.
platform::WindowSpec ComputeWindowSpec(const Video& v, const platform::Rect& screen, int rows);

// Drawing for the screen. Absolute cells, columns [l, r) of one row.
void DrawCells(int row, int l, int r);
// Paints the cells that touch the client rectangle.
void PaintRect(const platform::Rect& r);
void ScrollWindowUp(uint8_t text_attr, int wind_rows);
void PlaceCaret(int col, int row);
void DropCaret();
// A window smaller than the screen's cells shows the part with this cell.
void ShowCell(int col, int row);

// Right button: down, moves while held, up.
void MagnifierDown(int x, int y);
void MagnifierMove(int x, int y);
void MagnifierUp();

}  // namespace gncrt
