#include "review/gnreview.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "console/GnCrt.h"
#include "console/braille.h"
#include "console/keycodes.h"
#include "console/video.h"
#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "router/gnwin.h"

namespace gnreview {
namespace {

State review;

// The review always treats a line as 80 columns.
constexpr int32_t kLineColumns = 80;

namespace key = gncrt::key;
constexpr uint8_t kSpace = ' ';

int32_t Rows() {
  const gncrt::State& s = gncrt::Console();
  return s.wind_max.y - s.wind_min.y + 1;
}

// Outside the screen a cell reads as a blank with attribute 0.
uint8_t CellChar(int32_t row, int32_t col) {
  if (row < 1 || row > Rows() || col < 1 || col > kLineColumns) return ' ';
  return gncrt::ScreenChar(col, row);
}
uint8_t CellAttr(int32_t row, int32_t col) {
  if (row < 1 || row > Rows() || col < 1 || col > kLineColumns) return 0;
  return gncrt::ScreenAttr(col, row);
}

bool IsBlank(uint8_t c) { return c == ' '; }
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsWordChar(uint8_t c) {
  // À Á Â Ã Ç É Ê Í Ñ Ó Ô Õ Ú and their small forms, in code page 1252.
  static const std::string kAccented =
      "ÀÁÂÃÇÉÊÍÑÓÔÕÚ"_cp
      "àáâãçéêíñóôõú"_cp;
  return IsAsciiLetter(c) || IsDigit(c) || kAccented.find(static_cast<char>(c)) != std::string::npos;
}
bool IsConsonant(uint8_t c) {
  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  return std::string_view("BCDFGHJKLMNPQRSTVWXYZ").find(static_cast<char>(c)) != std::string_view::npos;
}
// Bytes 176-223 were the box-drawing and block characters of the DOS
// screen; in code page 1252 most of them are capitals with accents, which
// belong to their words.
bool IsFieldSeparator(uint8_t c) {
  return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 176 && c <= 223 && !IsWordChar(c));
}

// The review line on the Braille display, its cursor at the review column.
gncrt::BrailleLine ReviewLine(const State& s) {
  gncrt::BrailleLine line;
  line.console = false;
  for (int32_t c = 1; c <= kLineColumns; ++c) line.text += static_cast<char>(CellChar(s.row, c));
  size_t end = line.text.find_last_not_of(' ');
  line.text.resize(end == std::string::npos ? 0 : end + 1);
  line.cursor = s.col - 1;
  return line;
}

// An impossible move: the keys typed ahead go with the buzz.
void Refuse() {
  gnwin::ErrorBuzz();
  while (gncrt::KeyPressed()) gncrt::ReadKey();
}

// A key the review does not know.
void Unknown() {
  gnwin::ErrorBuzz();
  gnwin::ClickTone();
  gnwin::ErrorBuzz();
}

void GoLineEnd(State& s) {
  int32_t last = kLineColumns;
  while (last >= 1 && IsBlank(CellChar(s.row, last))) --last;
  s.col = last + 1;
}

// Reads the word at col, not beyond the column last, and leaves col
// after it.
void SpeakScreenWord(State& s, int32_t last = kLineColumns) {
  while (IsBlank(CellChar(s.row, s.col)) && s.col < last) ++s.col;
  // A word that begins in the last column is read too: otherwise a range
  // over the line would never get past it.
  if (s.col > last || IsBlank(CellChar(s.row, s.col))) return;
  std::string word;
  do {
    gncrt::GotoXY(s.col, s.row);
    word += static_cast<char>(CellChar(s.row, s.col));
    ++s.col;
  } while (s.col <= last && IsWordChar(CellChar(s.row, s.col)));
  if (word.size() == 1) {
    // A run of one character (a ruler of hyphens) is said as three, and
    // three clicks tell it was longer.
    const char c = word[0];
    int32_t run = 1;
    while (s.col <= last && CellChar(s.row, s.col) == static_cast<uint8_t>(c)) {
      if (word.size() < 3) word += c;
      ++run;
      ++s.col;
    }
    gnwin::SpeakText(word);
    if (run > 3)
      for (int i = 0; i < 3; ++i) gnwin::ClickTone();
  } else if (std::all_of(word.begin(), word.end(), [](char c) { return IsConsonant(static_cast<uint8_t>(c)); })) {
    gnwin::SpellText(word);  // initials such as CPF
  } else {
    gnwin::SpeakText(word);
  }
}

struct Bounds {
  int32_t start, end;
};

// The cells around col with its attribute, up to a field separator.
Bounds FieldBounds(const State& s) {
  if (IsFieldSeparator(CellChar(s.row, s.col))) return {s.col + 1, s.col - 1};
  const uint8_t a = CellAttr(s.row, s.col);
  auto inside = [&](int32_t c) { return CellAttr(s.row, c) == a && !IsFieldSeparator(CellChar(s.row, c)); };
  Bounds b{s.col, s.col};
  while (b.start > 1 && inside(b.start - 1)) --b.start;
  while (b.end < kLineColumns && inside(b.end + 1)) ++b.end;
  return b;
}

// Reads from (r1, c1) to (r2, c2): with a voice engine one text a line,
// otherwise word by word. A waiting key stops it between words or lines.
void ReadRange(State& s, int32_t r1, int32_t c1, int32_t r2, bool restore, int32_t c2) {
  if (r1 == r2 && c2 < c1) {
    gnwin::ErrorBuzz();
    return;
  }
  const int32_t saved_row = s.row, saved_col = s.col;
  s.col = c1;
  for (int32_t r = r1; r <= r2; ++r) {
    s.row = r;
    const int32_t last = r == r2 ? c2 : kLineColumns;
    const int32_t first = r == r1 ? c1 : 1;
    if (gnwin::Speech().engine_open) {
      std::string line;
      for (int32_t c = first; c <= last; ++c) line += static_cast<char>(CellChar(r, c));
      if (!line.empty()) gnwin::SpeakText(line);
    } else if (last >= s.col) {
      // Words are cut at the range's end, as a voice engine would be given
      // only the range's text.
      do {
        SpeakScreenWord(s, std::min(last, kLineColumns));
        while (IsBlank(CellChar(s.row, s.col)) && s.col <= last) ++s.col;
      } while (s.col <= last && !gncrt::KeyPressed());
    }
    if (gncrt::KeyPressed()) break;
    s.col = 1;
    gnwin::ClickTone();
  }
  gnwin::SpeechBusy();
  if (c2 >= kLineColumns) GoLineEnd(s);
  if (restore) {
    s.row = saved_row;
    s.col = saved_col;
  }
}

// A byte as the folded search compares it: letters in small letters, and
// the accented ones as the rule translator folds them, to their plain
// letter, so "acao" finds "AÇÃO". One byte stays one byte, so a match
// keeps its column.
char FoldForSearch(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (const char* folded = gntradutor::FoldOf(c)) {
    const uint8_t first = static_cast<uint8_t>(folded[0]);
    if (first == 0xE7) return 'c';  // ç, which the translator says as "ss"
    if (IsAsciiLetter(first)) return static_cast<char>(first | 0x20);
  }
  return static_cast<char>(c);
}

std::string FoldedForSearch(const std::string& text) {
  std::string out = text;
  for (char& ch : out) ch = FoldForSearch(static_cast<uint8_t>(ch));
  return out;
}

// Searches the text from the cell after the review position onwards: the
// exact bytes, or folded when the last search was the folded one.
void SearchAgain(State& s) {
  const std::string text = s.search_folded ? FoldedForSearch(s.search_text) : s.search_text;
  if (!text.empty()) {
    for (int32_t r = gncrt::WhereY(); r <= Rows(); ++r) {
      std::string line;
      for (int32_t c = 1; c <= kLineColumns; ++c) line += static_cast<char>(CellChar(r, c));
      if (s.search_folded) line = FoldedForSearch(line);
      // Only text after the review position can match on its own line.
      size_t from = r == gncrt::WhereY() ? static_cast<size_t>(gncrt::WhereX()) : 0;
      size_t at = line.find(text, from);
      if (at != std::string::npos) {
        s.row = r;
        s.col = static_cast<int32_t>(at) + 1;
        gnwin::ClickTone();
        return;
      }
    }
  }
  gnwin::ErrorBuzz();
  gnwin::ErrorBuzz();
}

// The text being typed, on the Braille display.
gncrt::BrailleLine SearchLine(const std::string& text) {
  gncrt::BrailleLine line;
  line.console = false;
  line.text = "Qual texto: " + text;
  line.cursor = static_cast<int32_t>(line.text.size());
  return line;
}

void TypeSearchText(State& s);

void Search(State& s) {
  s.search_folded = false;
  TypeSearchText(s);
}

// As F5, but letter case and accents do not count.
void FoldedSearch(State& s) {
  s.search_folded = true;
  TypeSearchText(s);
}

void TypeSearchText(State& s) {
  gncrt::BrailleMessage("Qual texto");
  gnwin::SpeakText("Qual texto");
  s.search_text.clear();
  gncrt::BrailleLineSource review_line = gncrt::BrailleSourceShown();
  gncrt::ShowOnBraille([&s] { return SearchLine(s.search_text); });
  for (;;) {
    uint8_t b = gncrt::ReadKey();
    if (b == key::kEnter) break;
    if (b == key::kEsc) {
      gncrt::ShowOnBraille(review_line);
      return;  // what was typed stays for Ctrl+F5
    }
    if (b == key::kBackspace) {
      if (s.search_text.empty()) {
        gnwin::ErrorBuzz();
        continue;
      }
      gnwin::PlayClip("_DEL");
      gnwin::PlayCharClip(static_cast<uint8_t>(s.search_text.back()));
      s.search_text.pop_back();
    } else if (b == 0) {
      uint8_t code = gncrt::ReadKey();
      // AltGr arrives as Ctrl+Alt: these codes come ahead of the character
      // it types, which the next round takes.
      if (code == key::kAltQ || code == key::kAltW || code == key::kAltE) continue;
      if (code == key::kBrlPan) continue;  // the display moved, nothing else
      gnwin::ErrorBuzz();  // a key without a character has no place in the text
    } else {
      s.search_text += static_cast<char>(b);
      gnwin::PlayCharClip(b);
    }
  }
  gncrt::ShowOnBraille(review_line);
  SearchAgain(s);
}

void GoToTypedPosition(State& s) {
  gncrt::BrailleMessage("Entre linha e coluna");
  gnwin::SpeakText("Entre linha e coluna");
  int32_t digits[4];
  for (int32_t& d : digits) {
    uint8_t b = gncrt::ReadKey();
    if (!IsDigit(b)) {
      gnwin::ErrorBuzz();
      gnwin::ErrorBuzz();
      return;
    }
    gnwin::PlayCharClip(b);
    d = b - '0';
  }
  // Out of range values are put back by the loop, with its buzz.
  s.row = digits[0] * 10 + digits[1];
  s.col = digits[2] * 10 + digits[3];
}

void CopyScreen(State&) {
  std::string text;
  for (int32_t r = 1; r <= Rows(); ++r) {
    for (int32_t c = 1; c <= kLineColumns; ++c) text += static_cast<char>(CellChar(r, c));
    text += "\r\n";
  }
  gncrt::CopyToClipboard(text.c_str());
}

void ReadLine(State& s) { ReadRange(s, s.row, 1, s.row, true, kLineColumns); }

// I (from the start), T or L (all), F (to the end), then T (screen),
// L (line) or C (field).
void ReadCommand(State& s, uint8_t first) {
  first = static_cast<uint8_t>(first & ~0x20);
  if (first != 'I' && first != 'T' && first != 'F' && first != 'L') {
    Unknown();
    return;
  }
  if (first == 'L') first = 'T';
  uint8_t second = gncrt::ReadKey();
  if (IsAsciiLetter(second)) second = static_cast<uint8_t>(second & ~0x20);
  const int32_t rows = Rows();
  switch (second) {
    case 'T':
      if (first == 'I')
        ReadRange(s, 1, 1, s.row, false, s.col - 1);
      else if (first == 'T')
        ReadRange(s, 1, 1, rows, false, kLineColumns);
      else
        ReadRange(s, s.row, s.col, rows, false, kLineColumns);
      break;
    case 'L':
      if (first == 'I')
        ReadRange(s, s.row, 1, s.row, true, s.col - 1);
      else if (first == 'T')
        ReadLine(s);
      else
        ReadRange(s, s.row, s.col, s.row, true, kLineColumns);
      break;
    case 'C': {
      Bounds b = FieldBounds(s);
      if (first == 'I')
        ReadRange(s, s.row, b.start, s.row, true, s.col);
      else if (first == 'T')
        ReadRange(s, s.row, b.start, s.row, true, b.end);
      else
        ReadRange(s, s.row, s.col, s.row, true, b.end);
      break;
    }
    default:
      Unknown();
      break;
  }
}

// Keys giving one byte.
void NextLineSilent(State& s) {
  ++s.row;
  s.col = 1;
  gnwin::ClickTone();
}
void LeftKey(State& s) {
  if (s.col > 1)
    gnwin::PlayCharClip(CellChar(s.row, s.col - 1));
  else
    gnwin::ErrorBuzz();
  --s.col;
}
void NextField(State& s) {
  s.col = FieldBounds(s).end + 2;
  if (s.col <= kLineColumns)
    gnwin::ClickTone();
  else
    GoLineEnd(s);
}
void SayPosition(State& s) { gnwin::SpeakText(std::to_string(s.row) + " " + std::to_string(s.col)); }

// Keys giving 0 and a code.
void F1Key(State& s) {
  if (!(gncrt::KeyPressed() && gnwin::Speech().engine_open)) SpeakScreenWord(s);
  if (s.col >= kLineColumns) {
    gnwin::ClickTone();
    GoLineEnd(s);
  }
}
void HomeKey(State& s) { s.col = 1; }
// A routing key of the Braille display: the review column to the cell
// under it, whose character is said.
void RoutedKey(State& s) {
  int32_t at = gncrt::TakeBrailleRoute();
  if (at < 0) return;
  s.col = std::min(at + 1, kLineColumns + 1);
  gnwin::PlayCharClip(CellChar(s.row, s.col));
}
void DisplayOnly(State&) {}
void UpKey(State& s) {
  --s.row;
  s.col = 1;
  if (s.row > 0) {
    ReadLine(s);
  } else {
    gnwin::ErrorBuzz();
    s.row = 1;
  }
}
void PgUpKey(State& s) {
  s.row = 1;
  s.col = 1;
  ReadLine(s);
}
void RightKey(State& s) {
  if (s.col <= kLineColumns + 1)
    gnwin::PlayCharClip(CellChar(s.row, s.col));
  else
    gnwin::ErrorBuzz();
  ++s.col;
}
void EndKey(State& s) { GoLineEnd(s); }
void DownKey(State& s) {
  NextLineSilent(s);
  if (s.row <= Rows()) {
    ReadLine(s);
  } else {
    gnwin::ErrorBuzz();
    s.row = Rows();
  }
}
void PgDnKey(State& s) {
  s.row = Rows();
  s.col = 1;
  ReadLine(s);
}
void ReadField(State& s) {
  Bounds b = FieldBounds(s);
  ReadRange(s, s.row, b.start, s.row, true, b.end);
}
void PreviousWord(State& s) {
  do --s.col;
  while (s.col > 0 && IsBlank(CellChar(s.row, s.col)));
  if (s.col <= 0) {
    gnwin::ErrorBuzz();
    s.col = 1;
    return;
  }
  while (s.col > 0 && !IsBlank(CellChar(s.row, s.col))) --s.col;
  if (s.col > 0)
    gnwin::ClickTone();
  else
    gnwin::ErrorBuzz();
  ++s.col;
}
void NextWord(State& s) {
  while (s.col <= kLineColumns && !IsBlank(CellChar(s.row, s.col))) ++s.col;
  while (s.col <= kLineColumns && IsBlank(CellChar(s.row, s.col))) ++s.col;
  if (s.col != kLineColumns + 1) {
    gnwin::ClickTone();
  } else {
    gnwin::ErrorBuzz();
    GoLineEnd(s);
  }
}
// Colour names by palette entry: the DOS colours, the second eight the
// bright ones.
constexpr const char* kColourNames[16] = {
    "preto",           "azul",           "verde",          "ciano",
    "vermelho",        "magenta",        "marrom",         "branco",
    "cinza",           "azul brilhante", "verde brilhante", "ciano brilhante",
    "vermelho brilhante", "magenta brilhante", "amarelo brilhante", "branco brilhante",
};

// The name of colour number n of an attribute, through the colour table,
// as the window shows it.
std::string ColourName(int n) {
  const int entry = gncrt::VideoState().settings.colour_table[n & 15];
  return kColourNames[entry >= 0 && entry < 16 ? entry : 0];
}

void SayColour(State& s) {
  const uint8_t a = CellAttr(s.row, s.col);
  gnwin::SpeakText(ColourName(a & 15) + " sobre " + ColourName(a >> 4));
}

// Cells in reading order, 0 for row 1 column 1; column 81 counts as 80.
int32_t CellIndex(int32_t row, int32_t col) { return (row - 1) * kLineColumns + std::min(col, kLineColumns) - 1; }
uint8_t AttrAt(int32_t index) { return CellAttr(index / kLineColumns + 1, index % kLineColumns + 1); }
// A change of attribute begins at a cell whose attribute differs from the
// cell before it, the line before's last cell for a line's first.
bool ChangeAt(int32_t index) { return index > 0 && AttrAt(index) != AttrAt(index - 1); }

// Goes to the cell at index and reads the stretch of its attribute there.
void ReadChangeAt(State& s, int32_t index) {
  s.row = index / kLineColumns + 1;
  s.col = index % kLineColumns + 1;
  const uint8_t a = CellAttr(s.row, s.col);
  int32_t end = s.col;
  while (end < kLineColumns && CellAttr(s.row, end + 1) == a) ++end;
  ReadRange(s, s.row, s.col, s.row, true, end);
}

void NextAttributeChange(State& s) {
  const int32_t cells = Rows() * kLineColumns;
  for (int32_t i = CellIndex(s.row, s.col) + 1; i < cells; ++i)
    if (ChangeAt(i)) {
      ReadChangeAt(s, i);
      return;
    }
  gnwin::ErrorBuzz();
  gnwin::ErrorBuzz();
}

// The start of the stretch the position is in, or of the one before when
// the position is at a start; the screen's first cell starts a stretch.
void PreviousAttributeChange(State& s) {
  const int32_t here = CellIndex(s.row, s.col);
  for (int32_t i = here - 1; i > 0; --i)
    if (ChangeAt(i)) {
      ReadChangeAt(s, i);
      return;
    }
  if (ChangeAt(here)) {
    ReadChangeAt(s, 0);
    return;
  }
  gnwin::ErrorBuzz();
  gnwin::ErrorBuzz();
}

// The character at the review position by its phonetic name, as the line
// input's Alt+Right says it; other characters by their clip.
void SpellPhonetic(State& s) {
  const uint8_t c = CellChar(s.row, s.col);
  if (IsAsciiLetter(c))
    gnwin::PlayClip("_FON" + std::to_string(c));
  else
    gnwin::PlayCharClip(c);
}

void SayAgain(State&) { gnwin::SayAgain(); }

void LastLetter(State& s) {
  for (int32_t r = Rows(); r >= 1; --r)
    for (int32_t c = kLineColumns; c >= 1; --c)
      if (IsAsciiLetter(CellChar(r, c))) {
        s.row = r;
        s.col = c;
        ReadLine(s);
        return;
      }
  ReadLine(s);
}
void FirstLetter(State& s) {
  for (int32_t r = 1; r <= Rows(); ++r)
    for (int32_t c = 1; c <= kLineColumns; ++c)
      if (IsAsciiLetter(CellChar(r, c))) {
        s.row = r;
        s.col = c;
        ReadLine(s);
        return;
      }
  ReadLine(s);
}

using Action = void (*)(State&);
struct KeyAction {
  uint8_t code;
  Action act;
};

constexpr KeyAction kByteKeys[] = {
    {key::kEnter, NextLineSilent}, {kSpace, ReadLine},         {key::kBackspace, LeftKey}, {key::kTab, NextField},
    {key::kCtrlC, CopyScreen},     {key::kCtrlK, SayPosition}, {key::kCtrlL, SayPosition}, {key::kCtrlN, SayAgain},
};

constexpr KeyAction kExtendedKeys[] = {
    {key::kF1, F1Key},
    {key::kF2, SayColour},
    {key::kF3, NextAttributeChange},
    {key::kCtrlF3, PreviousAttributeChange},
    {key::kF4, FoldedSearch},
    {key::kF5, Search},
    {key::kF6, GoToTypedPosition},
    {key::kF7, SpellPhonetic},
    {key::kHome, HomeKey},
    {key::kUp, UpKey},
    {key::kPgUp, PgUpKey},
    {key::kLeft, LeftKey},
    {key::kRight, RightKey},
    {key::kEnd, EndKey},
    {key::kDown, DownKey},
    {key::kPgDn, PgDnKey},
    {key::kCtrlF1, ReadField},
    {key::kCtrlF5, SearchAgain},
    {key::kCtrlLeft, PreviousWord},
    {key::kCtrlRight, NextWord},
    {key::kCtrlPgDn, LastLetter},
    {key::kCtrlPgUp, FirstLetter},
    // The Braille display's keys: its line keys move as Up and Down do.
    {key::kBrlRoute, RoutedKey},
    {key::kBrlPan, DisplayOnly},
    {key::kBrlLineUp, UpKey},
    {key::kBrlLineDown, DownKey},
};

Action Find(const KeyAction* table, size_t n, uint8_t code) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].act;
  return nullptr;
}

// After every command: the position back on the screen, each correction
// with a buzz that takes the keys typed ahead.
void KeepInRange(State& s) {
  if (s.col < 1) {
    Refuse();
    s.col = 1;
  }
  if (s.col > kLineColumns + 1) {
    Refuse();
    s.col = kLineColumns;
  }
  if (s.row < 1) {
    Refuse();
    s.row = 1;
  }
  if (s.row > Rows()) {
    Refuse();
    s.row = Rows();
  }
}

}  // namespace

State& Review() { return review; }
void ResetReview() { review = State{}; }

void ScreenReview() {
  State& s = review;
  gnwin::ErrorBuzz();
  s.row = s.saved_y = gncrt::WhereY();
  s.col = s.saved_x = gncrt::WhereX();
  gncrt::BrailleLineSource before = gncrt::BrailleSourceShown();
  gncrt::ShowOnBraille([&s] { return ReviewLine(s); });
  uint8_t b;
  do {
    gncrt::GotoXY(s.col, s.row);
    b = gncrt::ReadKey();
    if (b == 0) {
      if (Action act = Find(kExtendedKeys, std::size(kExtendedKeys), gncrt::ReadKey()))
        act(s);
      else
        Unknown();
    } else if (b != key::kEsc) {
      if (Action act = Find(kByteKeys, std::size(kByteKeys), b))
        act(s);
      else if (IsAsciiLetter(b))
        ReadCommand(s, b);
      else
        Unknown();
    }
    KeepInRange(s);
  } while (b != key::kEsc);
  gncrt::ShowOnBraille(before);
  gnwin::ErrorBuzz();
  gnwin::ErrorBuzz();
  gncrt::GotoXY(s.saved_x, s.saved_y);
}

}  // namespace gnreview
