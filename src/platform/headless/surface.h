// The in-memory window of headless runs: nothing is shown; every cell
// drawn is kept with its colours so that tests can look at it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform::headless {

struct DrawnCell {
  uint8_t ch = ' ';
  Rgb fg, bg;
};

struct MemoryWindow {
  Rect screen{0, 0, 1024, 768};
  Rect work_area{0, 0, 1024, 734};
  FrameSizes frame{};
  Rect position{0, 0, 0, 0};  // where the window stands (frame included)
  bool active = true;
  bool created = false;
  bool font_ok = true;  // false: the face "does not exist"
  FontSpec font;
  FontMetrics metrics;
  WindowSpec spec;
  std::string title;
  std::vector<DrawnCell> cells;  // client area in cells, row-major
  int cols = 0, rows = 0;
  // What happened, for tests.
  int text_calls = 0, fills = 0, moves = 0, invalidations = 0, updates = 0;
  bool caret_shown = false;
  Rect caret;
  bool snapshot = false;
  Rect snapshot_src, snapshot_dst;
  int snapshot_draws = 0;
};

MemoryWindow& Memory();
// A fresh memory window with the given screen (tests).
void ResetMemory();
Surface* MemorySurface();

}  // namespace platform::headless
