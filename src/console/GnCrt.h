// The text console: the 80 x 25 screen, the cursor, the standard text
// files and the key queue. Coordinates given to and returned by these
// operations are 1-based and relative to the text window.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace gncrt {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kKeyQueueSize = 64;

struct Point {
  int32_t x = 0, y = 0;
};

// At module start the screen is blank in the initial attribute.
constexpr uint8_t kStartAttr = 15;
struct State {
  constexpr State() {
    for (uint8_t& c : chars) c = ' ';
    for (uint8_t& a : attrs) a = kStartAttr;
    for (uint8_t& k : key_queue) k = 0;
  }
  Point screen_size{kColumns, kRows};
  uint8_t chars[kColumns * kRows];
  uint8_t attrs[kColumns * kRows];
  Point wind_min{0, 0};
  Point wind_max{kColumns - 1, kRows - 1};
  Point cursor{0, 0};
  uint8_t text_attr = kStartAttr;
  uint8_t key_queue[kKeyQueueSize];
  int32_t key_count = 0;
  uint32_t keys_read = 0;  // bytes taken by ReadKey, so a caller can tell a new key came
  bool created = false;
  bool focused = false;
  bool reading = false;
  bool painting = false;
  bool caret_shown = false;
};

State& Console();
// Module start, at the start of a program: a blank screen, the window, key
// translation and video settings as at start, and the screen's rows in the
// trace at exit and at the script's dump.
void StartConsole();
// Back to the state at module start (tests).
void ResetConsole();

void InitConsole();
void WriteBuf(const uint8_t* bytes, uint16_t count);
void WriteChar(uint8_t b);
void WriteText(const std::string& cp1252);  // WriteBuf in pieces of any length
void ClrScr();
void ClrEol();
void GotoXY(int32_t x, int32_t y);
int32_t WhereX();
int32_t WhereY();
void TextBackground(uint8_t colour);
uint8_t& TextAttr();
bool KeyPressed();
uint8_t ReadKey();
uint16_t ReadBuf(uint8_t* buffer, uint16_t size);
void Delay(uint16_t ms);
void PumpMessages();
void PumpWindowMessages();
uint8_t ScreenChar(int32_t x, int32_t y);
uint8_t ScreenAttr(int32_t x, int32_t y);
void CopyToClipboard(const char* text);
void PasteFromClipboard(char* buffer, int32_t size);
void GetDate(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* weekday);
void GetTime(uint16_t* hour, uint16_t* minute, uint16_t* second, uint16_t* hundredths);
[[noreturn]] void DoneConsole();

// A whole row of the screen (1-based, absolute) written in TextAttr,
// blank after the text, the cursor left where it is: the status line.
void WriteScreenRow(int32_t row, const std::string& cp1252);
// The text window without the screen's last row (true) or the whole
// screen: writing and scrolling then never reach a status line there.
void KeepLastRow(bool keep);
// The console's bell: the terminal's own, which screen readers announce.
void Bell();

// Key queue producers (key translation): whole entries or nothing.
int32_t KeyRoom();
bool QueueKey(uint8_t b);
bool QueueKey2(uint8_t a, uint8_t b);
void ClearKeys();

// The standard text files bound to the console: every write reaches the
// screen before it returns; input is read a line at a time through ReadBuf.
std::ostream& Output();
std::istream& Input();
// Makes std::cout and std::cin the console's files.
void BindStandardFiles();

// The rows of the screen, trailing blanks cut, as "screen N" trace lines.
void TraceScreen(bool all_rows);

}  // namespace gncrt
