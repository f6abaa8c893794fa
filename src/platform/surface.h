// The window that shows the console screen. The console decides what to
// draw; a backend only puts cells on the screen.
#pragma once
#include <cstdint>

namespace platform {

class Surface {
 public:
  virtual ~Surface() = default;
  // Creates and shows the window for a screen of cols x rows cells.
  virtual bool Create(int cols, int rows) = 0;
  virtual void Destroy() = 0;
  // Cells [l, r) of row changed.
  virtual void DrawRow(int row, int l, int r, const uint8_t* chars, const uint8_t* attrs) = 0;
  // The image moves up one row; the freed row takes attr's background.
  virtual void ScrollUp(uint8_t attr) = 0;
  virtual void RepaintAll(const uint8_t* chars, const uint8_t* attrs) = 0;
  virtual void ShowCaret(int col, int row) = 0;
  virtual void HideCaret() = 0;
};

Surface& Window();
void SetWindow(Surface* s);

}  // namespace platform
