#include "console/GnCrt.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "console/braille.h"
#include "console/keys.h"
#include "console/window.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace gncrt {
namespace {

// Constant-initialised, so it is ready before the constructors of other static objects run.
constinit State state;

// Both window corners are inclusive and count from 0: columns 0 to 79 give a width of 80.
int Width() { return state.wind_max.x - state.wind_min.x + 1; }
int Height() { return state.wind_max.y - state.wind_min.y + 1; }
// Takes a position inside the window and gives its place in the arrays, whose rows are as long as
// the whole screen and not the window.
int Index(int x, int y) { return (state.wind_min.y + y) * state.screen_size.x + state.wind_min.x + x; }

void BlankCell(int x, int y) {
  int i = Index(x, y);
  state.chars[i] = ' ';
  state.attrs[i] = state.text_attr;
}

void NewLine(int* l, int* r) {
  // The pending stretch belongs to the row being left, so it must be drawn before the cursor moves
  // or the rows scroll. The column is left to the caller.
  DrawStretch(state.cursor.y, *l, *r);
  *l = *r = 0;
  ++state.cursor.y;
  if (state.cursor.y >= Height()) {
    state.cursor.y = Height() - 1;
    for (int y = 1; y < Height(); ++y) {
      // Copies the window's columns only, so cells of the screen outside the window do not scroll.
      std::memmove(&state.chars[Index(0, y - 1)], &state.chars[Index(0, y)], Width());
      std::memmove(&state.attrs[Index(0, y - 1)], &state.attrs[Index(0, y)], Width());
    }
    for (int x = 0; x < Width(); ++x) BlankCell(x, Height() - 1);
    ScrollOneRow();
  }
}

// Output file: a 128-byte buffer flushed to WriteBuf after every write.
class ConsoleOut final : public std::streambuf {
 public:
  ConsoleOut() { setp(buf_, buf_ + sizeof buf_); }

 protected:
  int_type overflow(int_type c) override {
    // Emptying the buffer first makes the room that c needs.
    Flush();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    auto n = static_cast<uint16_t>(pptr() - pbase());
    if (n) WriteBuf(reinterpret_cast<uint8_t*>(pbase()), n);
    // Reset before messages are served, so that anything written while serving them starts with an
    // empty buffer and does not send these bytes again.
    setp(buf_, buf_ + sizeof buf_);
    KeyPressed();  // serve messages while the program writes
  }
  char buf_[128];
};

// Input file: refilled a line at a time by ReadBuf.
class ConsoleIn final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The line arrives with 13 and 10 at its end, so std::getline leaves the 13 in its string.
    uint16_t n = ReadBuf(reinterpret_cast<uint8_t*>(buf_), sizeof buf_);
    setg(buf_, buf_, buf_ + n);
    return n ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  char buf_[128];
};

ConsoleOut out_buf;
ConsoleIn in_buf;
std::ostream out_stream(&out_buf);
std::istream in_stream(&in_buf);
bool trace_hooks_set = false;

}  // namespace

State& Console() { return state; }

void ResetConsole() {
  state = State{};
  // The streams are not part of the state; an end-of-file or failure mark left on them would block
  // later reads and writes.
  out_stream.clear();
  in_stream.clear();
}

void InitConsole() {
  if (!state.created) CreateConsoleWindow();
}

void WriteBuf(const uint8_t* bytes, uint16_t count) {
  InitConsole();
  // l and r bound the columns changed on the current row, r excluded: writing two characters from
  // column 5 leaves 5 and 7.
  int l = state.cursor.x, r = state.cursor.x;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    switch (b) {
      case 7:
        platform::TraceLine("beep");
        platform::Sound().Beep();
        break;
      case 8:
        if (state.cursor.x > 0) {
          --state.cursor.x;
          BlankCell(state.cursor.x, state.cursor.y);
          l = std::min(l, static_cast<int>(state.cursor.x));
        }
        break;
      case 10:
        NewLine(&l, &r);
        state.cursor.x = 0;
        break;
      case 13:
        // What follows lands left of the stretch: redraw from the edge.
        state.cursor.x = 0;
        l = 0;
        break;
      default:
        // Control bytes without a case above are dropped and take no cell.
        if (b < 32) break;
        // The wrap waits for the next printable character. A row filled to its last column
        // therefore does not scroll by itself, and a line feed after it moves down one row, not
        // two.
        if (state.cursor.x == Width()) {
          state.cursor.x = 0;
          NewLine(&l, &r);
        }
        state.chars[Index(state.cursor.x, state.cursor.y)] = b;
        state.attrs[Index(state.cursor.x, state.cursor.y)] = state.text_attr;
        ++state.cursor.x;
        r = std::max(r, static_cast<int>(state.cursor.x));
        break;
    }
  }
  DrawStretch(state.cursor.y, l, r);
  FollowCursor();
}

void WriteChar(uint8_t b) { WriteBuf(&b, 1); }

void WriteScreenRow(int32_t row, const std::string& text) {
  InitConsole();
  if (row < 1 || row > state.screen_size.y) return;
  const int y = row - 1, width = state.screen_size.x;
  for (int x = 0; x < width; ++x) {
    uint8_t b = x < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[x]) : ' ';
    state.chars[y * width + x] = b < 32 ? ' ' : b;
    state.attrs[y * width + x] = state.text_attr;
  }
  // Rows are drawn relative to the text window, whose top is the screen's.
  DrawStretch(y - state.wind_min.y, 0, width);
  FollowCursor();
}

void KeepLastRow(bool keep) {
  state.wind_max.y = state.screen_size.y - (keep ? 2 : 1);
  state.cursor.y = std::min(state.cursor.y, Height() - 1);
}

void Bell() {
  platform::TraceLine("bell");
  platform::Window().Bell();
}

void WriteText(const std::string& text) {
  size_t pos = 0;
  // The count of WriteBuf has 16 bits, so 70000 bytes go out as 65535 and 4465. Empty text still
  // makes one call, which creates the window if needed.
  do {
    size_t n = std::min<size_t>(text.size() - pos, 0xFFFF);
    WriteBuf(reinterpret_cast<const uint8_t*>(text.data() + pos), static_cast<uint16_t>(n));
    pos += n;
  } while (pos < text.size());
}

void ClrScr() {
  InitConsole();
  // Blank cells take the current text colour, so a colour set before the call fills the window.
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) BlankCell(x, y);
  state.cursor = {0, 0};
  RepaintAll();
}

void ClrEol() {
  InitConsole();
  for (int x = state.cursor.x; x < Width(); ++x) BlankCell(x, state.cursor.y);
  DrawStretch(state.cursor.y, state.cursor.x, Width());
}

void GotoXY(int32_t x, int32_t y) {
  // Callers count from 1 and the state from 0; a position outside the window lands on its nearest
  // edge.
  state.cursor.x = std::clamp(x - 1, 0, Width() - 1);
  state.cursor.y = std::clamp(y - 1, 0, Height() - 1);
}

int32_t WhereX() { return state.cursor.x + 1; }
int32_t WhereY() { return state.cursor.y + 1; }

uint8_t& TextAttr() { return state.text_attr; }

// Not a plain query: it serves the waiting messages first, which is how keys reach the queue and
// how a polling loop keeps the window alive. A quit message met here ends the program.
bool KeyPressed() {
  InitConsole();
  PumpMessages();
  return state.key_count > 0;
}

uint8_t ReadKey() {
  if (!KeyPressed()) {
    state.reading = true;
    FollowCursor();
    if (state.focused) ShowCaret();
    do {
      platform::WaitMessage();
    } while (!KeyPressed());
    if (state.focused) RemoveCaret();
    state.reading = false;
  }
  uint8_t b = state.key_queue[0];
  --state.key_count;
  ++state.keys_read;
  std::memmove(state.key_queue, state.key_queue + 1, static_cast<size_t>(state.key_count));
  BrailleKeyRead();
  return b;
}

uint16_t ReadBuf(uint8_t* buffer, uint16_t size) {
  uint16_t i = 0;
  uint8_t b;
  do {
    b = ReadKey();
    if (b == 8) {
      // Backspace stops at the start of the typed text, so a prompt before it is not erased.
      if (i > 0) {
        WriteChar(8);
        --i;
      }
    } else if (b >= 32 && size >= 2 && i < size - 2) {
      buffer[i++] = b;
      WriteChar(b);
    }
  } while (b != 13);
  // A buffer too small for the line end still consumes the keys up to Enter but gets nothing.
  if (size < 2) return 0;
  buffer[i] = 13;
  buffer[i + 1] = 10;
  static const uint8_t crlf[2] = {13, 10};
  WriteBuf(crlf, 2);
  return static_cast<uint16_t>(i + 2);
}

void Delay(uint16_t ms) {
  platform::Sleep(ms);
  PumpMessages();
  PumpWindowMessages();
}

void PumpMessages() {
  platform::Message m;
  while (platform::PeekMessage(m)) {
    if (m.type == platform::MsgType::Quit) {
      RemoveCaret();
      // Status 255 marks a quit through the window; DoneConsole ends with 0.
      platform::Exit(255);
    }
    DispatchMessage(m);
  }
}

// Every message of this program goes to the console window: one queue.
void PumpWindowMessages() { PumpMessages(); }

uint8_t ScreenChar(int32_t x, int32_t y) { return state.chars[Index(x - 1, y - 1)]; }
uint8_t ScreenAttr(int32_t x, int32_t y) { return state.attrs[Index(x - 1, y - 1)]; }

void CopyToClipboard(const char* text) { platform::Clip().Put(text); }

void PasteFromClipboard(char* buffer, int32_t size) {
  if (size <= 0) return;
  std::string text;
  bool has_text = false;
  // A failed read leaves the caller's buffer as it was, while a clipboard without text gives an
  // empty string.
  if (!platform::Clip().Get(&text, &has_text)) return;
  if (!has_text) {
    buffer[0] = 0;
    return;
  }
  // Counts the closing zero: with size 5, abcdef is cut to abcd, and ab takes 3 bytes.
  size_t n = std::min(static_cast<size_t>(size), text.size() + 1);
  std::memcpy(buffer, text.c_str(), n);
  buffer[n - 1] = 0;
}

void GetDate(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* weekday) {
  platform::LocalTime t = platform::Now();
  *year = static_cast<uint16_t>(t.year);
  *month = static_cast<uint16_t>(t.month);
  *day = static_cast<uint16_t>(t.day);
  *weekday = static_cast<uint16_t>(t.weekday);
}

// Hundredths are milliseconds cut down, not rounded: 987 gives 98.
void GetTime(uint16_t* hour, uint16_t* minute, uint16_t* second, uint16_t* hundredths) {
  platform::LocalTime t = platform::Now();
  *hour = static_cast<uint16_t>(t.hour);
  *minute = static_cast<uint16_t>(t.minute);
  *second = static_cast<uint16_t>(t.second);
  *hundredths = static_cast<uint16_t>(t.millisecond / 10);
}

void DoneConsole() {
  if (state.created) {
    ClearKeys();
    DestroyConsoleWindow();
    state.created = false;
  }
  platform::Exit(0);
}

int32_t KeyRoom() { return kKeyQueueSize - state.key_count; }

bool QueueKey(uint8_t b) {
  if (KeyRoom() < 1) return false;
  state.key_queue[state.key_count++] = b;
  return true;
}

bool QueueKey2(uint8_t a, uint8_t b) {
  // Both bytes go in or neither does, so a full queue cannot leave half of a pair for the reader.
  if (KeyRoom() < 2) return false;
  state.key_queue[state.key_count++] = a;
  state.key_queue[state.key_count++] = b;
  return true;
}

void ClearKeys() { state.key_count = 0; }

std::ostream& Output() { return out_stream; }
std::istream& Input() { return in_stream; }

void BindStandardFiles() {
  // Flushes after each output operation; otherwise short text would sit unseen in the buffer.
  out_stream.setf(std::ios::unitbuf);
  // Shares the buffer of Output, so text written through either stream keeps its order.
  std::cout.rdbuf(&out_buf);
  std::cout.setf(std::ios::unitbuf);
  std::cin.rdbuf(&in_buf);
}

void TraceScreen(bool all_rows) {
  if (!platform::TraceOn()) return;
  for (int y = 0; y < state.screen_size.y; ++y) {
    const char* row = reinterpret_cast<const char*>(&state.chars[y * state.screen_size.x]);
    int n = state.screen_size.x;
    while (n > 0 && row[n - 1] == ' ') --n;
    // Row numbers come from the screen position, so skipped blank rows leave gaps in the
    // numbering.
    if (n == 0 && !all_rows) continue;
    platform::TraceLine("screen " + std::to_string(y + 1) + " " +
                        platform::TraceString(std::string_view(row, static_cast<size_t>(n))));
  }
}

void StartConsole() {
  ResetConsole();
  ResetWindow();
  ResetKeys();
  ResetBraille();
  // Once a process: the hooks outlive a reset.
  if (trace_hooks_set) return;
  trace_hooks_set = true;
  platform::SetExitHook([] { TraceScreen(false); });
  platform::SetExitHook(RunExitProcedure);
  // The Braille display shows the state the program waits in.
  platform::SetIdleHook(FlushBraille);
  platform::SetDumpHook([] {
    TraceScreen(true);
    platform::TraceLine("cursor " + std::to_string(WhereX()) + " " + std::to_string(WhereY()));
  });
}

}  // namespace gncrt
