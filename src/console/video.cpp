/*
 * Reads the console window's settings and draws its character cells, scrolling, caret and
 * magnifier. One static Video holds the settings, font metrics, frame sizes, title and magnifier
 * flag; the cells themselves come from Console(). The drawing functions turn columns and rows into
 * pixels with the metrics, so these must be set before anything is drawn. Painting goes from a
 * pixel rectangle to a range of cells and from there to runs of equal colour. The magnifier works
 * on a snapshot of the window between button down and button up.
 */
#include "console/video.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace gncrt {
namespace {

constexpr const char* kIni = "GARNEL.INI";

const platform::Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {142, 0, 142},
    {68, 34, 34},    {192, 192, 192}, {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
    {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255},
};

// The title is the program's file name.
std::string ModuleFileName() {
  std::string name = platform::ExecutablePath();
  if (name.empty()) name = "tavrim18";
  if (name.size() > 80) name.resize(80);
  return name;
}

// Built on first use, with the title a reset keeps.
Video& TheVideo() {
  static Video v = [] {
    Video start;
    start.title = ModuleFileName();
    return start;
  }();
  return v;
}

bool FirstIsS(const std::string& v, bool either_case) {
  return !v.empty() && (v[0] == 'S' || (either_case && v[0] == 's'));
}

// A size in pixels: the setting when it has one, else the work area's share.
int SizeSetting(platform::PlainKey key, int work, double per, double cells) {
  std::string v = platform::PlainSetting(key);
  if (!v.empty()) {
    bool whole;
    return LeadingNumber(v, &whole);
  }
  // Without a setting the cell grows with the work area: a width of 1920 gives 1920 / 1024 x 13 =
  // 24.375, cut to 24.
  return static_cast<int>(static_cast<double>(work) / per * cells);
}

platform::Surface& Win() { return platform::Window(); }

}  // namespace

int LeadingNumber(const std::string& text, bool* whole) {
  platform::ScannedInteger n = platform::ScanInteger(text, false);
  *whole = n.Whole(text);
  // Limited before the cast: 3000000000 becomes 2147483647, which still fits an int when negated.
  auto v = static_cast<int64_t>(std::min<uint64_t>(n.magnitude, INT_MAX));
  return static_cast<int>(n.negative ? -v : v);
}

void ParseColourTable(const std::string& value, int table[16], std::string* problem) {
  std::string said;
  // Filled first, so colours without an item keep their own number: "4,5" changes colours 0 and 1
  // and leaves 2 to 15.
  for (int i = 0; i < 16; ++i) table[i] = i;
  if (value.empty()) return;
  size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    size_t comma = value.find(',', pos);
    std::string item = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    bool whole;
    table[i] = LeadingNumber(item, &whole);
    // The number stays in the table even when out of range, and ColourOf shows it as black. The
    // first such item is the one reported, unless an item that is not a whole number follows and
    // replaces the message.
    if (said.empty() && (table[i] < 0 || table[i] > 15))
      said = "item " + std::to_string(i + 1) + " fora do intervalo de 0 a 15; essa cor fica preta";
    if (!whole) {
      // Its leading number still counts; the colours after it keep their own.
      said = "item " + std::to_string(i + 1) + " não é um número inteiro; usado "_cp + std::to_string(table[i]) +
             " e as cores seguintes ficam as próprias"_cp;
      break;
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  if (problem) *problem = said;
}

VideoSettings ReadVideoSettings(const platform::Rect& work_area) {
  VideoSettings s;
  bool whole;
  auto warn = [](platform::PlainKey key, const std::string& value, const std::string& problem) {
    if (!problem.empty()) platform::WarnSetting(kIni, key.row->section, key.row->key, value, problem);
  };
  std::string problem;
  constexpr platform::PlainKey kTable{"VIDEO", "TABCORES"};
  std::string table = platform::PlainSetting(kTable);
  ParseColourTable(table, s.colour_table, &problem);
  warn(kTable, table, problem);
  auto yes_no = [&](platform::PlainKey key, bool either_case) {
    std::string v = platform::PlainSetting(key);
    bool yes = FirstIsS(v, either_case);
    std::string problem = platform::YesNoProblem(v, yes);
    if (!either_case && !problem.empty() && v[0] == 's') problem = "s minúsculo não liga (só S); vale como N"_cp;
    warn(key, v, problem);
    return yes;
  };
  s.fixed_colours = yes_no({"VIDEO", "CORESFIXAS"}, true);
  s.slow_scroll = yes_no({"VIDEO", "LENTO"}, false);
  // Either colour may be any number: the first attribute is back x 16 +
  // fore as a byte, so a number beyond 15 colours the other half too.
  constexpr platform::PlainKey kBack{"VIDEO", "CORFUNDO"}, kFore{"VIDEO", "CORLETRA"};
  std::string back = platform::PlainSetting(kBack);
  s.background = back.empty() ? 0 : LeadingNumber(back, &whole);
  // whole serves both reads and is not set for an empty value, so the result is kept here before
  // the next read overwrites it.
  bool back_whole = back.empty() || whole;
  std::string fore = platform::PlainSetting(kFore);
  s.foreground = fore.empty() ? 7 : LeadingNumber(fore, &whole);
  bool fore_whole = fore.empty() || whole;
  uint8_t attr = InitialTextAttr(s);
  std::string colours =
      "; o texto começa com a cor "_cp + std::to_string(attr & 15) + " em fundo " + std::to_string(attr >> 4);
  auto colour = [&](platform::PlainKey key, const std::string& v, int n, bool w) {
    std::string p = platform::NumberProblem(w, n, key.row->lo, key.row->hi, n);
    // Keeps NumberProblem's text up to the semicolon and ends it with the colours the text really
    // gets, which can differ from the numbers written: background 1 with letter 20 gives 36,
    // colour 4 on 2.
    if (!p.empty()) warn(key, v, p.substr(0, p.find(';')) + colours);
  };
  colour(kBack, back, s.background, back_whole);
  colour(kFore, fore, s.foreground, fore_whole);
  constexpr platform::PlainKey kZoom{"VIDEO", "AMPLIF"};
  std::string zoom = platform::PlainSetting(kZoom);
  // The low three bits of the first character: '0' to '7' give their digit and '9' gives 1. An
  // empty value gives 0, which leaves the magnifier off.
  s.zoom = zoom.empty() ? 0 : static_cast<unsigned char>(zoom[0]) & 7;
  if (!zoom.empty() && (zoom.size() > 1 || zoom[0] < '0' || zoom[0] > '7'))
    warn(kZoom, zoom,
         "não é um algarismo de 0 a 7 (só o primeiro caractere conta); usado "_cp + std::to_string(s.zoom));
  s.face = platform::PlainSetting({"VIDEO", "FONTE"});
  constexpr platform::PlainKey kWidth{"VIDEO", "LARGURALETRA"}, kHeight{"VIDEO", "ALTURALETRA"};
  s.char_width = SizeSetting(kWidth, work_area.w, 1024, 13);
  s.char_height = SizeSetting(kHeight, work_area.h, 734, 28);
  for (auto [key, size] : {std::pair{kWidth, s.char_width}, {kHeight, s.char_height}}) {
    std::string v = platform::PlainSetting(key);
    if (!v.empty()) {
      LeadingNumber(v, &whole);
      warn(key, v, platform::NumberProblem(whole, size, key.row->lo, key.row->hi, size));
    }
  }
  constexpr platform::PlainKey kWeight{"VIDEO", "PESOLETRA"};
  std::string weight = platform::PlainSetting(kWeight);
  s.weight = LeadingNumber(weight, &whole);
  // The font's weights go from 1 to 1000; 0 is the normal one.
  const int lo = static_cast<int>(kWeight.row->lo), hi = static_cast<int>(kWeight.row->hi);
  warn(kWeight, weight, platform::NumberProblem(whole, s.weight, lo, hi, std::clamp(s.weight, lo, hi)));
  s.normal_size = yes_no({"VIDEO", "CANTOTELA"}, true);
  constexpr platform::PlainKey kMode{"BRAILLE", "MODO"};
  std::string mode = platform::PlainSetting(kMode);
  // The low two bits of the first character: '3' gives 3, which SetBrailleMode takes as mode 1,
  // hence the 1 in the warning.
  s.braille_mode = mode.empty() ? 0 : static_cast<unsigned char>(mode[0]) & 3;
  if (!mode.empty() && (mode.size() > 1 || mode[0] < '0' || mode[0] > '2'))
    warn(kMode, mode, "não é 0, 1 nem 2; usado o modo "_cp + std::to_string(s.braille_mode == 3 ? 1 : s.braille_mode));
  // A yes/no: yes unless it begins with N.
  constexpr platform::PlainKey kLine{"BRAILLE", "LINHA"};
  std::string line = platform::PlainSetting(kLine);
  s.braille_display = !line.empty() && line[0] != 'N' && line[0] != 'n';
  warn(kLine, line, platform::YesNoProblem(line, s.braille_display));
  return s;
}

Video& VideoState() { return TheVideo(); }

// The title is set aside because assigning a new Video clears it along with the settings, metrics
// and magnifier flag.
void ResetVideo() {
  std::string title = TheVideo().title;
  TheVideo() = Video{};
  TheVideo().title = title;
}

// Two lookups: the colour number picks an entry of colour_table, and that entry a palette colour.
// With colour_table[2] at 12, colour 2 shows as 255, 128, 128; an entry outside 0 to 15 shows as
// black.
platform::Rgb ColourOf(int n) {
  int entry = TheVideo().settings.colour_table[n & 15];
  return entry >= 0 && entry < 16 ? kPalette[entry] : platform::Rgb{0, 0, 0};
}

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
  // The caption counts against the screen's height and is then taken off: 25 rows of 28 under a
  // caption of 30 make 730, so a screen of 720 leaves 690.
  w.max_height = std::min(f.caption + rows * m.cell_height, screen.h) - f.caption;
  w.min_width = 16 * m.cell_width;
  w.min_height = 4 * m.cell_height;
  return w;
}

void DrawCells(int row, int l, int r) {
  if (r <= l) return;
  const State& s = Console();
  const platform::FontMetrics& m = TheVideo().metrics;
  const uint8_t* chars = &s.chars[row * kColumns];
  const uint8_t* attrs = &s.attrs[row * kColumns];
  // Neighbours with the same attribute go out in one call: attributes 7, 7, 7, 31 make two draws,
  // three cells and then one in colour 15 on 1.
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
  int cw = std::max(1, m.cell_width), ch = std::max(1, m.cell_height);
  int rows = Console().screen_size.y;
  // The left edge rounds down and the right edge up, so cells partly inside are drawn whole: with
  // cells 8 wide, pixels 10 to 19 give columns 1 and 2.
  int c0 = std::max(0, rect.x / cw), c1 = std::min(kColumns, (rect.Right() + cw - 1) / cw);
  int r0 = std::max(0, rect.y / ch), r1 = std::min(rows, (rect.Bottom() + ch - 1) / ch);
  Console().painting = true;
  for (int y = r0; y < r1; ++y) DrawCells(y, c0, c1);
  Console().painting = false;
  Win().Update();
}

// The repaint branch draws from Console(), so the cells must be shifted before this call. Pixels
// are moved instead when slow_scroll is on, the window is active and its bottom edge is more than
// 32 pixels above the screen's.
void ScrollWindowUp(uint8_t text_attr, int wind_rows) {
  const platform::FontMetrics& m = TheVideo().metrics;
  platform::Rect win = Win().WindowRect();
  if (TheVideo().settings.slow_scroll && Win().IsActive() && win.Bottom() < Win().ScreenRect().h - 32) {
    // The rows below the first move up by one and the freed last row takes the background colour:
    // with 25 rows of 16 pixels, 384 pixels move and the 16 from 384 on are filled.
    Win().MovePixels({0, m.cell_height, kColumns * m.cell_width, (wind_rows - 1) * m.cell_height}, -m.cell_height);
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
  Win().ShowCaret({col * m.cell_width, row * m.cell_height + m.ascent, m.cell_width, 2});
}

void DropCaret() { Win().HideCaret(); }

void ShowCell(int col, int row) {
  const platform::FontMetrics& m = TheVideo().metrics;
  Win().ShowArea({col * m.cell_width, row * m.cell_height, m.cell_width, m.cell_height});
}

namespace {
// Divides by zoom, which must not be 0; MagnifierDown turns that case away before setting the flag
// that MagnifierMove tests.
void DrawMagnified(int x, int y) {
  int z = TheVideo().settings.zoom;
  int w = Win().ClientWidth(), h = Win().ClientHeight();
  // A pointer dragged outside the window holds at its edge.
  x = std::clamp(x, 0, w);
  y = std::clamp(y, 0, h);
  // Keeps the point under the pointer in place: with zoom 2 and width 640, x 320 shows source
  // pixels 160 to 479, and (320 - 160) x 2 is 320 again.
  int sx = std::max(0, x - x / z), sy = std::max(0, y - y / z);
  Win().DrawSnapshot({sx, sy, w / z, h / z}, {0, 0, w, h});
}
}  // namespace

void MagnifierDown(int x, int y) {
  // A factor of 0 asks for no magnification: the button does nothing.
  if (TheVideo().magnifier || TheVideo().settings.zoom == 0) return;
  TheVideo().magnifier = true;
  // Taken before the first magnified drawing, so that later moves enlarge the plain screen and not
  // an enlarged one.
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
  // The magnified picture is still on the window; this asks for the cells to be painted again.
  Win().Invalidate(true);
}

}  // namespace gncrt
