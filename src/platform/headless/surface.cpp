/*
 * Records window calls in one global MemoryWindow and keeps the client area as a grid of character
 * cells. CreateFont sets the metrics, Create sizes the grid from them, and the drawing calls use
 * the same metrics to turn pixels into cells; so the font has to be chosen before the window is
 * created. The surface object holds no state of its own, which lets tests change or read
 * everything through Memory().
 */
#include "platform/headless/surface.h"

#include <algorithm>

#include "platform/platform.h"

namespace platform::headless {
namespace {

MemoryWindow memory;

class Memsurface final : public Surface {
 public:
  Rect ScreenRect() override { return memory.screen; }
  Rect WorkArea() override { return memory.work_area; }
  FrameSizes Frame() override { return memory.frame; }
  bool CreateFont(const FontSpec& spec) override {
    memory.font = spec;
    // Sizes of zero or less get defaults: height 16, and a width of half the height rounded up, so
    // height 15 gives width 8. The metrics are filled in even when the call fails, and the caller
    // can go on with the 8 by 16 font.
    int h = spec.height > 0 ? spec.height : 16;
    int w = spec.width > 0 ? spec.width : (h + 1) / 2;
    if (!memory.font_ok) w = 8, h = 16;  // the stock fixed font
    memory.metrics = FontMetrics{w, h, h * 3 / 4, 0};
    return memory.font_ok;
  }
  FontMetrics Metrics() override { return memory.metrics; }
  bool Create(const WindowSpec& spec) override {
    memory.spec = spec;
    memory.title = spec.title;
    memory.created = true;
    // Only whole cells count, with at least one each way: a 640 by 400 client area with 8 by 16
    // cells gives 80 columns and 25 rows.
    memory.cols = std::max(1, spec.client_width / std::max(1, memory.metrics.cell_width));
    memory.rows = std::max(1, spec.client_height / std::max(1, memory.metrics.cell_height));
    memory.cells.assign(static_cast<size_t>(memory.cols * memory.rows), DrawnCell{});
    FrameSizes f = memory.frame;
    // A maximized window hangs its frame outside the screen: with a frame width of 4 it starts at
    // x = -4 and is 8 pixels wider than max_width.
    if (spec.maximized)
      memory.position = {-f.frame_width, -f.frame_height, spec.max_width + 2 * f.frame_width,
                         spec.max_height + f.caption + 2 * f.frame_height};
    else
      memory.position = {memory.work_area.x + 40, memory.work_area.y + 30, spec.client_width + 2 * f.frame_width,
                         spec.client_height + f.caption + 2 * f.frame_height};
    return true;
  }
  void Destroy() override { memory.created = false; }
  void SetTitle(const std::string& t) override { memory.title = t; }
  void DrawText(int x, int y, const uint8_t* chars, int n, Rgb fg, Rgb bg) override {
    ++memory.text_calls;
    const FontMetrics& m = memory.metrics;
    int col = (x - m.overhang) / std::max(1, m.cell_width), row = y / std::max(1, m.cell_height);
    // A row outside the grid drops the whole text, while columns are checked one by one, so a text
    // crossing the left or right edge keeps its visible part.
    if (row < 0 || row >= memory.rows) return;
    for (int i = 0; i < n; ++i)
      if (col + i >= 0 && col + i < memory.cols) memory.cells[row * memory.cols + col + i] = {chars[i], fg, bg};
  }
  void FillRect(const Rect& r, Rgb colour) override {
    ++memory.fills;
    ForCells(r, [&](DrawnCell& c) { c = {' ', colour, colour}; });
  }
  void MovePixels(const Rect& src, int dy) override {
    ++memory.moves;
    const FontMetrics& m = memory.metrics;
    int drows = dy / std::max(1, m.cell_height);
    // Rows are read from a copy, because source and destination may overlap and a row already
    // overwritten would otherwise be copied again. With 16-pixel cells, dy = -16 moves the text up
    // one row. The rows left behind keep their old cells until something draws over them.
    std::vector<DrawnCell> before = memory.cells;
    int c0 = src.x / std::max(1, m.cell_width), c1 = src.Right() / std::max(1, m.cell_width);
    int r0 = src.y / std::max(1, m.cell_height), r1 = src.Bottom() / std::max(1, m.cell_height);
    for (int r = r0; r < r1; ++r)
      for (int c = c0; c < c1; ++c) {
        int to = r + drows;
        if (to < 0 || to >= memory.rows || r < 0 || r >= memory.rows || c < 0 || c >= memory.cols) continue;
        memory.cells[to * memory.cols + c] = before[r * memory.cols + c];
      }
  }
  Rect WindowRect() override { return memory.position; }
  int ClientWidth() override { return memory.spec.client_width; }
  int ClientHeight() override { return memory.spec.client_height; }
  bool IsActive() override { return memory.active; }
  void Invalidate(bool) override {
    ++memory.invalidations;
    // The paint request goes through the message queue, so nothing is redrawn inside this call.
    PostMessage({MsgType::Paint, 0, static_cast<intptr_t>(PackPoint(ClientWidth(), ClientHeight())), 0});
  }
  void Update() override { ++memory.updates; }
  void ShowCaret(const Rect& r) override {
    memory.caret_shown = true;
    memory.caret = r;
  }
  void HideCaret() override { memory.caret_shown = false; }
  void TakeSnapshot(int, int) override { memory.snapshot = true; }
  void DrawSnapshot(const Rect& src, const Rect& dst) override {
    memory.snapshot_src = src;
    memory.snapshot_dst = dst;
    ++memory.snapshot_draws;
  }
  void DropSnapshot() override { memory.snapshot = false; }

 private:
  template <class F>
  void ForCells(const Rect& r, F f) {
    const FontMetrics& m = memory.metrics;
    // Right and bottom edges round up, so a partly covered cell is included: with 8-pixel cells, x
    // from 4 to 20 touches columns 0 to 2. The loops then clip to the grid.
    int c0 = r.x / std::max(1, m.cell_width), c1 = (r.Right() + m.cell_width - 1) / std::max(1, m.cell_width);
    int r0 = r.y / std::max(1, m.cell_height), r1 = (r.Bottom() + m.cell_height - 1) / std::max(1, m.cell_height);
    for (int y = std::max(0, r0); y < std::min(memory.rows, r1); ++y)
      for (int x = std::max(0, c0); x < std::min(memory.cols, c1); ++x) f(memory.cells[y * memory.cols + x]);
  }
};

}  // namespace

MemoryWindow& Memory() { return memory; }
// Assigning in place keeps references from Memory() valid, though the cells are emptied until the
// next Create.
void ResetMemory() { memory = MemoryWindow{}; }
Surface* MemorySurface() {
  static Memsurface surface;
  return &surface;
}

}  // namespace platform::headless
