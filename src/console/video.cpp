/*
 * Reads the console window's settings from the INI file and draws the screen's cells with them.
 * One shared Video object holds settings, font metrics, frame sizes and title; ReadVideoSettings
 * only returns its result, so the caller has to store it there before colours and drawing follow
 * it. DrawCells takes characters and attributes from the console state and turns cells into pixels
 * through the metrics, and PaintRect and the repainting branch of ScrollWindowUp rest on it. The
 * magnifier works on a snapshot of the window between button down and button up.
 */
#include "console/video.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "console/GnCrt.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace gncrt {
namespace {

constexpr const char* kIni = "GARNEL.INI";
constexpr size_t kValueSize = 80;

const platform::Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {142, 0, 142},
    {68, 34, 34},    {192, 192, 192}, {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255},
};

// The title is the program's file name.
std::string ModuleFileName() {
  // An unknown path gives a fixed title, and a long one is cut to its first 80 bytes.
  std::string name = platform::ExecutablePath();
  if (name.empty()) name = "tavrim18";
  if (name.size() > 80) name.resize(80);
  return name;
}

// Built on first use, with the title a reset keeps.
Video& TheVideo() {
  // A function-local static, so the executable path is asked for once, when the video state is
  // first needed.
  static Video v = [] {
    Video start;
    start.title = ModuleFileName();
    return start;
  }();
  return v;
}

std::string Setting(const char* section, const char* key, const char* def) {
  return platform::GetPrivateProfileString(section, key, def, kIni, kValueSize);
}

// Only the first letter counts, so "S" and "SIM" are both yes; an empty value is no.
bool FirstIsS(const std::string& v, bool either_case) {
  return !v.empty() && (v[0] == 'S' || (either_case && v[0] == 's'));
}

// A size in pixels: the setting when it has one, else the work area's share.
int SizeSetting(const char* key, int work, double per, double cells) {
  std::string v = Setting("VIDEO", key, "");
  if (!v.empty()) {
    bool whole;
    return LeadingNumber(v, &whole);
  }
  // The share is cut to whole pixels: a work area 1920 wide gives 1920 / 1024 * 13 = 24.375, so
  // 24.
  return static_cast<int>(static_cast<double>(work) / per * cells);
}

platform::Surface& Win() { return platform::Window(); }

}  // namespace

int LeadingNumber(const std::string& text, bool* whole) {
  platform::ScannedInteger n = platform::ScanInteger(text, false);
  *whole = n.Whole(text);
  // Limited to INT_MAX before the sign is applied, so that a huge number neither overflows the
  // cast nor the negation.
  auto v = static_cast<int64_t>(std::min<uint64_t>(n.magnitude, INT_MAX));
  return static_cast<int>(n.negative ? -v : v);
}

void ParseColourTable(const std::string& value, int table[16]) {
  // Each colour starts as itself, so entries the text does not reach keep their own number.
  // "4,2z,9" sets entry 0 to 4 and entry 1 to 2, then stops; entry 2 stays 2.
  for (int i = 0; i < 16; ++i) table[i] = i;
  if (value.empty()) return;
  size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    size_t comma = value.find(',', pos);
    std::string item = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    bool whole;
    table[i] = LeadingNumber(item, &whole);
    if (!whole || comma == std::string::npos) return;
    pos = comma + 1;
  }
}

VideoSettings ReadVideoSettings(const platform::Rect& work_area) {
  VideoSettings s;
  bool whole;
  ParseColourTable(Setting("VIDEO", "TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"), s.colour_table);
  s.fixed_colours = FirstIsS(Setting("VIDEO", "CORESFIXAS", "N"), true);
  s.slow_scroll = FirstIsS(Setting("VIDEO", "LENTO", "N"), false);
  std::string back = Setting("VIDEO", "CORFUNDO", "0");
  s.background = back.empty() ? 0 : LeadingNumber(back, &whole);
  std::string fore = Setting("VIDEO", "CORLETRA", "15");
  // An empty value gives 7, unlike the default of 15 passed for the setting.
  s.foreground = fore.empty() ? 7 : LeadingNumber(fore, &whole);
  std::string zoom = Setting("VIDEO", "AMPLIF", "2");
  // The low three bits of the first character keep the factor within 0..7: '2' is 50 and gives 2,
  // while '8' is 56 and gives 0, which turns the magnifier off.
  s.zoom = zoom.empty() ? 0 : static_cast<unsigned char>(zoom[0]) & 7;
  s.face = Setting("VIDEO", "FONTE", "Lucida Console");
  s.char_width = SizeSetting("LARGURALETRA", work_area.w, 1024, 13);
  s.char_height = SizeSetting("ALTURALETRA", work_area.h, 734, 28);
  s.weight = LeadingNumber(Setting("VIDEO", "PESOLETRA", "700"), &whole);
  s.normal_size = FirstIsS(Setting("VIDEO", "CANTOTELA", "SIM"), true);
  std::string mode = Setting("BRAILLE", "MODO", "0");
  // Two bits allow 0..3; SetBrailleMode takes a 3 as mode 1.
  s.braille_mode = mode.empty() ? 0 : static_cast<unsigned char>(mode[0]) & 3;
  return s;
}

Video& VideoState() { return TheVideo(); }

void ResetVideo() {
  // Saved first, because assigning a fresh Video wipes the title with the rest.
  std::string title = TheVideo().title;
  TheVideo() = Video{};
  TheVideo().title = title;
}

platform::Rgb ColourOf(int n) {
  int entry = TheVideo().settings.colour_table[n & 15];
  // The table comes from the INI file unchecked, so an entry outside 0..15 is shown as black
  // instead of reading past the palette.
  return entry >= 0 && entry < 16 ? kPalette[entry] : platform::Rgb{0, 0, 0};
}

// Background in the high four bits, foreground in the low: 1 and 14 give 30. The defaults, 0 and
// 15, give 15, the same as kStartAttr.
uint8_t InitialTextAttr(const VideoSettings& s) { return static_cast<uint8_t>(s.background * 16 + s.foreground); }

platform::WindowSpec ComputeWindowSpec(const Video& v, const platform::Rect& screen, int rows) {
  const platform::FontMetrics& m = v.metrics;
  const platform::FrameSizes& f = v.frame;
  platform::WindowSpec w;
  w.title = v.title;
  w.client_width = kColumns * m.cell_width;
  w.client_height = rows * m.cell_height;
  w.maximized = !v.settings.normal_size;
  // The limits of the window less its frame and caption.
  w.max_width = std::min(kColumns * m.cell_width, screen.w);
  // Client height that still fits the screen together with the caption: with a caption of 30, 700
  // pixels of rows and a screen of 720, min(730, 720) - 30 = 690.
  w.max_height = std::min(f.caption + rows * m.cell_height, screen.h) - f.caption;
  w.min_width = 16 * m.cell_width;
  w.min_height = 4 * m.cell_height;
  return w;
}

// Draws each run of cells with equal attributes in one call, since a call takes a single pair of
// colours. An empty or reversed range draws nothing.
void DrawCells(int row, int l, int r) {
  if (r <= l) return;
  const State& s = Console();
  const platform::FontMetrics& m = TheVideo().metrics;
  const uint8_t* chars = &s.chars[row * kColumns];
  const uint8_t* attrs = &s.attrs[row * kColumns];
  int c = l;
  while (c < r) {
    int end = c + 1;
    while (end < r && attrs[end] == attrs[c]) ++end;
    Win().DrawText(c * m.cell_width + m.overhang, row * m.cell_height, chars + c, end - c, ColourOf(attrs[c] & 15),
                   ColourOf(attrs[c] >> 4));
    c = end;
  }
}

void PaintRect(const platform::Rect& rect) {
  const platform::FontMetrics& m = TheVideo().metrics;
  // At least 1, so that metrics not yet filled in do not cause a division by zero.
  int cw = std::max(1, m.cell_width), ch = std::max(1, m.cell_height);
  int rows = Console().screen_size.y;
  // Rounded outwards to include cells touched in part: with cells 10 wide, pixels 15 to 32 give
  // columns 1 up to, not including, 4. The clamps keep the indexes inside the screen arrays.
  int c0 = std::max(0, rect.x / cw), c1 = std::min(kColumns, (rect.Right() + cw - 1) / cw);
  int r0 = std::max(0, rect.y / ch), r1 = std::min(rows, (rect.Bottom() + ch - 1) / ch);
  Console().painting = true;
  for (int y = r0; y < r1; ++y) DrawCells(y, c0, c1);
  Console().painting = false;
  Win().Update();
}

// Repainting reads the console's cells as they stand, so they must be shifted before this call.
void ScrollWindowUp(uint8_t text_attr, int wind_rows) {
  const platform::FontMetrics& m = TheVideo().metrics;
  platform::Rect win = Win().WindowRect();
  // Moving pixels relies on what the window already shows, so it is used only for an active window
  // whose bottom lies more than 32 pixels above the screen's end.
  if (TheVideo().settings.slow_scroll && Win().IsActive() && win.Bottom() < Win().ScreenRect().h - 32) {
    Win().MovePixels({0, m.cell_height, kColumns * m.cell_width, (wind_rows - 1) * m.cell_height}, -m.cell_height);
    // The move leaves the last row's old pixels behind; they are covered with the background of
    // text_attr.
    Win().FillRect({0, (wind_rows - 1) * m.cell_height, kColumns * m.cell_width, m.cell_height},
                   ColourOf(text_attr >> 4));
    Win().Update();
  } else {
    // The whole window invalidated and updated at once: painted now.
    PaintRect({0, 0, Win().ClientWidth(), Win().ClientHeight()});
  }
}

void PlaceCaret(int col, int row) {
  const platform::FontMetrics& m = TheVideo().metrics;
  // A bar two pixels high and one cell wide, starting at the font's ascent.
  Win().ShowCaret({col * m.cell_width, row * m.cell_height + m.ascent, m.cell_width, 2});
}

void DropCaret() { Win().HideCaret(); }

void ShowCell(int col, int row) {
  const platform::FontMetrics& m = TheVideo().metrics;
  Win().ShowArea({col * m.cell_width, row * m.cell_height, m.cell_width, m.cell_height});
}

namespace {
void DrawMagnified(int x, int y) {
  int z = TheVideo().settings.zoom;
  int w = Win().ClientWidth(), h = Win().ClientHeight();
  // A pointer dragged outside the window holds at its edge.
  x = std::clamp(x, 0, w);
  y = std::clamp(y, 0, h);
  // Keeps the point under the pointer in place: with a factor of 2 and x = 100 the source starts
  // at 50, and (100 - 50) * 2 is 100 again. The divisions need a factor other than 0, which
  // MagnifierDown checks.
  int sx = std::max(0, x - x / z), sy = std::max(0, y - y / z);
  Win().DrawSnapshot({sx, sy, w / z, h / z}, {0, 0, w, h});
}
}  // namespace

void MagnifierDown(int x, int y) {
  // A factor of 0 asks for no magnification: the button does nothing.
  if (TheVideo().magnifier || TheVideo().settings.zoom == 0) return;
  // The snapshot comes before the first drawing, so later moves magnify the plain picture and not
  // an enlarged one. A second press while active would spoil that and is ignored.
  TheVideo().magnifier = true;
  Win().TakeSnapshot(Win().ClientWidth(), Win().ClientHeight());
  DrawMagnified(x, y);
}

void MagnifierMove(int x, int y) {
  if (TheVideo().magnifier) DrawMagnified(x, y);
}

void MagnifierUp() {
  if (!TheVideo().magnifier) return;
  TheVideo().magnifier = false;
  Win().DropSnapshot();
  // The window still shows the enlarged picture, so all of it has to be painted again.
  Win().Invalidate(true);
}

}  // namespace gncrt
