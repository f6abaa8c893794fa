#include "console/braille.h"

#include <algorithm>

#include "console/GnCrt.h"
#include "console/keycodes.h"
#include "console/keys.h"
#include "console/video.h"
#include "platform/braille.h"
#include "platform/keys.h"

namespace gncrt {
namespace {

enum class Source { None, Console, Line, Message };

struct Shown {
  std::string text;
  int cursor = 0, mark_from = 0, mark_to = 0;
  bool operator==(const Shown&) const = default;
};

struct DisplayState {
  platform::BrailleDisplay* display = nullptr;
  BrailleLineSource source;
  std::string message;
  bool message_on = false;
  // The window over the line: its first index, and what it was placed for.
  int32_t offset = 0;
  Source placed_for = Source::None;
  std::string placed_text;
  int32_t placed_cursor = -1;
  // The line keys over the console: lines above (-) or below (+) the cursor's.
  int32_t console_lines = 0;
  int32_t console_at = -1;  // the cursor's cell when they were counted: a move brings the display back
  Shown written;
  bool rewrite = true;
  int32_t route = -1;  // the last routing key's index
};

DisplayState brl;

int Cells() { return brl.display ? brl.display->Cells() : 0; }

std::string ScreenLine(int32_t row) {
  const State& s = Console();
  std::string text(reinterpret_cast<const char*>(&s.chars[row * s.screen_size.x]), static_cast<size_t>(s.screen_size.x));
  size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

// What stands on the display now, before the window is placed over it.
BrailleLine Current(Source* source) {
  if (brl.message_on) {
    *source = Source::Message;
    BrailleLine m;
    m.console = false;
    m.text = brl.message;
    return m;
  }
  if (brl.source) {
    BrailleLine l = brl.source();
    if (!l.console) {
      *source = Source::Line;
      return l;
    }
  }
  *source = Source::Console;
  const State& s = Console();
  int32_t row = s.wind_min.y + s.cursor.y;
  int32_t at = row * s.screen_size.x + s.wind_min.x + s.cursor.x;
  if (at != brl.console_at) {
    brl.console_at = at;
    brl.console_lines = 0;
  }
  BrailleLine c;
  c.console = false;
  int32_t shown_row = std::clamp(row + brl.console_lines, 0, s.screen_size.y - 1);
  c.text = ScreenLine(shown_row);
  c.cursor = shown_row == row ? s.wind_min.x + s.cursor.x : -1;
  return c;
}

int32_t Length(const BrailleLine& l) { return std::max<int32_t>(static_cast<int32_t>(l.text.size()), l.cursor + 1); }

void WindowOverCursor(int32_t cursor, int cells) {
  if (cursor >= 0 && (cursor < brl.offset || cursor >= brl.offset + cells)) brl.offset = cursor / cells * cells;
}

// The window follows the line: a new line shows from its start, a moved
// cursor brings the window over it; the panning keys move it in between.
void Place(Source source, const BrailleLine& l, int cells) {
  bool new_source = source != brl.placed_for;
  if (new_source) brl.offset = 0;
  if (!new_source && l.text != brl.placed_text && brl.offset >= Length(l)) brl.offset = 0;
  if (new_source || l.cursor != brl.placed_cursor) WindowOverCursor(l.cursor, cells);
  brl.placed_for = source;
  brl.placed_text = l.text;
  brl.placed_cursor = l.cursor;
}

void Pan(int direction) {
  int cells = Cells();
  if (cells <= 0) return;
  Source source;
  BrailleLine l = Current(&source);
  Place(source, l, cells);
  if (direction < 0)
    brl.offset = std::max(0, brl.offset - cells);
  else if (direction > 0 && brl.offset + cells < Length(l))
    brl.offset += cells;
  else if (direction == 0) {
    brl.offset = 0;
    WindowOverCursor(l.cursor, cells);
  }
}

uint8_t ByteForKey(uint32_t vk) {
  switch (vk) {
    case platform::VK_RETURN:
      return key::kEnter;
    case platform::VK_ESCAPE:
      return key::kEsc;
    case platform::VK_BACK:
      return key::kBackspace;
    case platform::VK_TAB:
      return key::kTab;
    case platform::VK_SPACE:
      return ' ';
    default:
      return 0;
  }
}

}  // namespace

void OpenBrailleDisplay() {
  // Tools that only speak leave the display to the screen reader.
  if (!VideoState().settings.braille_display || !platform::ConsoleShown()) return;
  brl.display = platform::OpenBraille();
  brl.rewrite = true;
}

void ResetBraille() { brl = DisplayState{}; }

void ShowOnBraille(BrailleLineSource source) { brl.source = std::move(source); }
void ShowConsoleOnBraille() { brl.source = nullptr; }
BrailleLineSource BrailleSourceShown() { return brl.source; }

void BrailleMessage(const std::string& cp1252) {
  brl.message = cp1252;
  brl.message_on = true;
}

void BrailleKeyRead() { brl.message_on = false; }

void FlushBraille() {
  int cells = Cells();
  if (cells <= 0) return;
  Source source;
  BrailleLine l = Current(&source);
  Place(source, l, cells);
  Shown s;
  if (brl.offset < static_cast<int32_t>(l.text.size())) s.text = l.text.substr(static_cast<size_t>(brl.offset), cells);
  if (l.cursor >= brl.offset && l.cursor < brl.offset + cells) s.cursor = l.cursor - brl.offset + 1;
  int32_t from = std::max(l.mark_from, brl.offset), to = std::min(l.mark_to, brl.offset + cells);
  if (from < to) {
    s.mark_from = from - brl.offset + 1;
    s.mark_to = to - brl.offset;
  }
  if (!brl.rewrite && s == brl.written) return;
  brl.rewrite = false;
  brl.written = s;
  brl.display->Write(s.text, s.cursor, s.mark_from, s.mark_to);
}

void BrailleKeyMessage(const platform::Message& m) {
  if (!brl.display) return;
  auto arg = static_cast<int32_t>(m.lparam);
  switch (m.wparam) {
    case platform::kBrailleAttached:
      brl.rewrite = true;
      return;
    case platform::kBrailleRoute: {
      if (KeyRoom() < 2) return;
      int cells = Cells();
      Source source;
      BrailleLine l = Current(&source);
      if (cells > 0) Place(source, l, cells);
      // Over a message, a routing key only puts it away.
      int32_t at = source == Source::Message || arg < 0 || arg >= cells ? -1 : brl.offset + arg;
      brl.route = at;
      QueueKey2(0, key::kBrlRoute);
      return;
    }
    case platform::kBraillePanLeft:
    case platform::kBraillePanRight:
    case platform::kBrailleHome:
      Pan(m.wparam == platform::kBraillePanLeft ? -1 : m.wparam == platform::kBraillePanRight ? 1 : 0);
      FlushBraille();
      QueueKey2(0, key::kBrlPan);
      return;
    case platform::kBrailleLineUp:
    case platform::kBrailleLineDown: {
      bool up = m.wparam == platform::kBrailleLineUp;
      // Over the console the line keys move the display from line to line;
      // a program's own line takes them as its commands.
      // Over a message they act on what it covers, and put it away.
      bool console = !brl.source || brl.source().console;
      if (console) {
        brl.message_on = false;
        Source shown;
        Current(&shown);  // counts the lines from the cursor as it is now
        const State& s = Console();
        int32_t row = s.wind_min.y + s.cursor.y + brl.console_lines + (up ? -1 : 1);
        if (row >= 0 && row < s.screen_size.y) brl.console_lines += up ? -1 : 1;
        FlushBraille();
        QueueKey2(0, key::kBrlPan);
      } else {
        QueueKey2(0, up ? key::kBrlLineUp : key::kBrlLineDown);
      }
      return;
    }
    case platform::kBrailleDots: {
      uint8_t c = BrailleDotsChar(static_cast<uint32_t>(arg));
      if (c != kNoBrailleChar) QueueKey(c);
      return;
    }
    case platform::kBrailleChar:
      QueueKey(static_cast<uint8_t>(arg));
      return;
    case platform::kBrailleKey:
      if (uint8_t b = ByteForKey(static_cast<uint32_t>(arg)))
        QueueKey(b);
      else
        TranslateKeyDown(static_cast<uint32_t>(arg), 0);
      return;
    default:
      return;
  }
}

int32_t TakeBrailleRoute() {
  int32_t at = brl.route;
  brl.route = -1;
  return at;
}

}  // namespace gncrt
