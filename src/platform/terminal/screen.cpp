// The console screen drawn in the terminal: every "pixel" of this surface
// is a cell. Drawing lands in a back buffer; an update sends only the cells
// that differ from what the terminal shows, with terminfo's sequences.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/terminal/terminal.h"

namespace platform::terminal {
namespace {

// The console's palette, to find which colour number an RGB value shows.
const Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {142, 0, 142},
    {68, 34, 34},    {192, 192, 192}, {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255},
};
// DOS colour order (blue 1, red 4) to the terminal's (red 1, blue 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The logical screen stays 80 x 25 whatever the terminal's size. A larger terminal leaves the rest
// unused, and a smaller one shows a window onto it, placed by Follow.
constexpr int kCols = 80, kRows = 25;

// Equality decides what is sent: a cell whose character and both colour numbers match the front
// buffer costs no output.
struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7, bg = 0;
  bool operator==(const Cell&) const = default;
};

class TermScreen final : public Surface {
 public:
  // The terminfo entry must already be loaded, as the colour count is read here once. Ending with
  // Invalidate makes the next Flush clear the terminal and repaint it all.
  void Output(int fd, int cols, int rows) {
    fd_ = fd;
    cols_ = cols;
    rows_ = rows;
    colours_ = NumCap("colors");
    utf8_ = Utf8Locale();
    Invalidate(false);
  }
  void ForceRedraw() { front_valid_ = false; }

  Rect ScreenRect() override { return {0, 0, cols_, rows_}; }
  Rect WorkArea() override { return {0, 0, cols_, rows_}; }
  FrameSizes Frame() override { return {}; }
  bool CreateFont(const FontSpec&) override { return true; }
  FontMetrics Metrics() override { return {1, 1, 0, 0}; }
  bool Create(const WindowSpec&) override {
    back_.assign(kCols * kRows, Cell{});
    front_valid_ = false;
    return true;
  }
  void Destroy() override {}
  void SetTitle(const std::string&) override {}
  void DrawText(int x, int y, const uint8_t* chars, int n, Rgb fg, Rgb bg) override {
    if (y < 0 || y >= kRows || back_.empty()) return;
    auto f = static_cast<uint8_t>(PaletteIndex(fg)), b = static_cast<uint8_t>(PaletteIndex(bg));
    for (int i = 0; i < n; ++i)
      if (x + i >= 0 && x + i < kCols) back_[y * kCols + x + i] = {chars[i], f, b};
  }
  void FillRect(const Rect& r, Rgb colour) override {
    if (back_.empty()) return;
    auto b = static_cast<uint8_t>(PaletteIndex(colour));
    for (int y = std::max(0, r.y); y < std::min(kRows, r.Bottom()); ++y)
      for (int x = std::max(0, r.x); x < std::min(kCols, r.Right()); ++x) back_[y * kCols + x] = {' ', 7, b};
  }
  void MovePixels(const Rect& src, int dy) override {
    if (back_.empty()) return;
    std::vector<Cell> copy = back_;
    for (int y = std::max(0, src.y); y < std::min(kRows, src.Bottom()); ++y) {
      int to = y + dy;
      if (to < 0 || to >= kRows) continue;
      for (int x = std::max(0, src.x); x < std::min(kCols, src.Right()); ++x)
        back_[to * kCols + x] = copy[y * kCols + x];
    }
  }
  Rect WindowRect() override { return {0, 0, kCols, kRows}; }
  int ClientWidth() override { return kCols; }
  int ClientHeight() override { return kRows; }
  // Scrolling repaints: only the changed cells go out anyway.
  bool IsActive() override { return false; }
  void Invalidate(bool) override { front_valid_ = false; }
  void Update() override { Flush(); }
  void ShowCaret(const Rect& r) override {
    caret_ = true;
    caret_x_ = r.x;
    caret_y_ = r.y;
    Follow(r.x, r.y);
    Flush();
  }
  // The console's cursor: the terminal's stands there even while hidden,
  // for the screen readers and Braille displays that follow it.
  void ShowArea(const Rect& r) override {
    cursor_x_ = r.x;
    cursor_y_ = r.y;
    Follow(r.x, r.y);
  }
  void Bell() override {
    out_ += Cap("bel").empty() ? std::string("\a") : Cap("bel");
    Write();
  }
  void HideCaret() override {
    caret_ = false;
    Flush();
  }
  void TakeSnapshot(int, int) override {}
  void DrawSnapshot(const Rect&, const Rect&) override {}
  void DropSnapshot() override {}

 private:
  // A terminal smaller than the screen shows the part with the cursor: from
  // the start while that shows it, else just far enough.
  void Follow(int x, int y) {
    // With 60 columns and the cursor at x = 70, the view starts at min(71 - 60, 80 - 60) = 11 and
    // shows columns 11 to 70. The second bound keeps the view from running past the last column.
    int vx = cols_ >= kCols || x < cols_ ? 0 : std::min(x + 1 - cols_, kCols - cols_);
    int vy = rows_ >= kRows || y < rows_ ? 0 : std::min(y + 1 - rows_, kRows - rows_);
    if (vx != view_x_ || vy != view_y_) {
      view_x_ = vx;
      view_y_ = vy;
      // The front buffer is indexed by screen position, not terminal position, so after a shift it
      // no longer tells what the terminal shows.
      front_valid_ = false;
    }
  }

  void Attr(const Cell& c) {
    if (have_attr_ && c.fg == cur_.fg && c.bg == cur_.bg) return;
    // Bold and reverse are dropped by a full reset, which also loses the colours, so both are sent
    // again after it.
    out_ += Cap("sgr0");
    if (colours_ >= 16) {
      // Only the low three bits change order; bit 3 stays as brightness. Colour 12 becomes
      // kAnsi[4] + 8 = 9.
      out_ += Param(Cap("setaf"), kAnsi[c.fg & 7] + (c.fg & 8));
      out_ += Param(Cap("setab"), kAnsi[c.bg & 7] + (c.bg & 8));
    } else if (colours_ >= 8) {
      // Eight colours: a bright foreground is bold.
      if (c.fg & 8) out_ += Cap("bold");
      out_ += Param(Cap("setaf"), kAnsi[c.fg & 7]);
      // A bright background loses its brightness here: 15 is sent as 7, and 8 as 0.
      out_ += Param(Cap("setab"), kAnsi[c.bg & 7]);
    } else if ((c.bg & 7) > (c.fg & 7)) {
      out_ += Cap("rev");  // no colours: a light background shows reversed
    }
    cur_ = c;
    have_attr_ = true;
  }

  // Nothing drawn is ever a control to the terminal: C0, DEL and the bytes
  // code page 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D would be C1
  // controls, 0x9D starting an OSC string, 0x90 a DCS) show as '?'.
  void Char(uint8_t b) {
    char32_t cp = Cp1252ToCodepoint(b);
    if (b < 32 || b == 127 || (cp >= 0x80 && cp < 0xA0)) b = '?';
    if (utf8_) {
      out_ += Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
    } else {
      char32_t cp = Cp1252ToCodepoint(b);
      out_ += cp < 256 ? static_cast<char>(cp) : '?';
    }
  }

  void Flush() {
    if (fd_ < 0 || back_.empty()) return;
    if (!front_valid_) {
      front_.assign(kCols * kRows, Cell{0, 255, 255});
      have_attr_ = false;
      out_ += Cap("sgr0");
      out_ += Cap("clear");
      // Cleared cells show blank in the default colours: redraw them all.
      front_valid_ = true;
    }
    bool no_last = FlagCap("am") && !FlagCap("xenl");
    int show_rows = std::min(rows_, kRows), show_cols = std::min(cols_, kCols);
    for (int ty = 0; ty < show_rows; ++ty) {
      int y = ty + view_y_;
      int at = -1;  // the column where the terminal's cursor now stands
      for (int tx = 0; tx < show_cols; ++tx) {
        int x = tx + view_x_;
        const Cell& c = back_[y * kCols + x];
        if (front_[y * kCols + x] == c) continue;
        if (no_last && ty == rows_ - 1 && tx == cols_ - 1) continue;
        if (at != tx) out_ += Param(Cap("cup"), ty, tx);
        Attr(c);
        Char(c.ch);
        front_[y * kCols + x] = c;
        at = tx + 1;
      }
    }
    if (caret_ && caret_x_ - view_x_ < cols_ && caret_y_ - view_y_ < rows_) {
      out_ += Param(Cap("cup"), caret_y_ - view_y_, std::min(caret_x_ - view_x_, show_cols - 1));
      out_ += Cap("cnorm");
    } else {
      out_ += Cap("civis");
      if (cursor_x_ - view_x_ < cols_ && cursor_y_ - view_y_ < rows_)
        out_ += Param(Cap("cup"), cursor_y_ - view_y_, std::min(cursor_x_ - view_x_, show_cols - 1));
    }
    Write();
  }

  void Write() {
    size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped, and one
    // interrupted by a signal is repeated.
    while (done < out_.size()) {
      ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    out_.clear();
  }

  int fd_ = -1, cols_ = kCols, rows_ = kRows, colours_ = -1;
  bool utf8_ = true;
  std::vector<Cell> back_, front_;
  bool front_valid_ = false;
  Cell cur_;
  bool have_attr_ = false;
  bool caret_ = false;
  int caret_x_ = 0, caret_y_ = 0, cursor_x_ = 0, cursor_y_ = 0, view_x_ = 0, view_y_ = 0;
  std::string out_;
};

TermScreen screen;

}  // namespace

// Takes the smallest squared distance over the three components; on a tie the lower number wins.
// For (250, 10, 10), entry 4 is 25 + 100 + 100 = 225 away and is chosen.
int PaletteIndex(Rgb c) {
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int dr = c.r - kPalette[i].r, dg = c.g - kPalette[i].g, db = c.b - kPalette[i].b;
    int d = dr * dr + dg * dg + db * db;
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

Surface* TerminalSurface() { return &screen; }
void SetSurfaceOutput(int fd, int cols, int rows) { screen.Output(fd, cols, rows); }
void InvalidateTerminal() { screen.ForceRedraw(); }

}  // namespace platform::terminal
