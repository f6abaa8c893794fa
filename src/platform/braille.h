// A refreshable Braille display beside the console: a line of cells with a
// cursor, and the display's own keys. The real one is BRLTTY's, reached
// through libbrlapi and taken for the program's terminal or window;
// headless runs have a fake one whose size the script sets.
//
// The display's keys come to the main thread as MsgType::BrailleKey
// messages: wparam a BrailleKeyKind, lparam its argument.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum BrailleKeyKind : uint32_t {
  kBrailleAttached = 1,  // a display answered (headless: the script's braille N); lparam its cells
  kBrailleRoute,         // routing key over cell lparam (0 = the first)
  kBraillePanLeft,       // the panning keys: the window a display's width back, on
  kBraillePanRight,
  kBrailleLineUp,  // the line keys
  kBrailleLineDown,
  kBrailleHome,  // back to the cursor
  kBrailleDots,  // the display's Braille keyboard: lparam the dot bits (kDot1 ...), kDotSpace with the space bar
  kBrailleKey,   // a key of the keyboard's (Enter, Esc, ...): lparam its virtual-key code
  kBrailleChar,  // a character BRLTTY typed for the display: lparam its code page 1252 byte
};

constexpr uint32_t kDot1 = 1, kDot2 = 2, kDot3 = 4, kDot4 = 8, kDot5 = 16, kDot6 = 32, kDot7 = 64, kDot8 = 128;
constexpr uint32_t kDotSpace = 256;

class BrailleDisplay {
 public:
  virtual ~BrailleDisplay() = default;
  // Cells on the display's line; 0 while none is there.
  virtual int Cells() = 0;
  // Shows text (code page 1252, at most Cells() bytes; the rest blank) in
  // computer Braille through the user's text table. cursor: 1-based cell,
  // 0 for none. The cells from mark_from to mark_to (1-based, inclusive;
  // 0 for none) get dots 7 and 8 as well.
  virtual void Write(const std::string& cp1252, int cursor, int mark_from, int mark_to) = 0;
  // What BRLTTY says the display is ("driver model"); empty when unknown.
  virtual std::string Name() = 0;
  // Gives the display back to the screen reader.
  virtual void Close() = 0;
};

// The display, opened at the first call: the headless fake in headless
// runs, else BRLTTY's when one answers (the connection as BrlAPI reads it
// from BRLAPI_HOST and BRLAPI_AUTH). Null when there is none; no message,
// and an absent BRLTTY costs no waiting.
BrailleDisplay* OpenBraille();
// The display opened, or null; never opens one.
BrailleDisplay* Braille();
// Gives it back; the program's exit does it too.
void CloseBraille();

}  // namespace platform
