// The bytes of the key queue, in the DOS manner: a key that types a
// character is that byte; a key without one is 0 followed by a code, the
// keyboard's scan code or, with Ctrl or Shift, a code of its own.
//
// Readers that take the two kinds as one byte (the grid tool) see some
// numbers both ways: 72 is 'H' and the scan code of Up, 75 'K' and Left,
// 77 'M' and Right, 80 'P' and Down, 61 '=' and F3, 62 '>' and F4, 63 '?'
// and F5, 66 'B' and F8.
#pragma once
#include <cstdint>

namespace gncrt::key {

// Characters.
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlE = 5;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlEnter = 10;
constexpr uint8_t kCtrlK = 11;
constexpr uint8_t kCtrlL = 12;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kCtrlN = 14;  // the last text said, again (no key queues 0, 14)
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlU = 21;
constexpr uint8_t kCtrlV = 22;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlBackslash = 28;
constexpr uint8_t kCtrlCloseBracket = 29;  // Ctrl+[ is Esc (27)
constexpr uint8_t kCtrlCaret = 30;
constexpr uint8_t kCtrlUnderscore = 31;
constexpr uint8_t kCtrlBackspace = 127;
// Reserved for focus notices, which the console never queues.
constexpr uint8_t kFocusGained = 222;
constexpr uint8_t kFocusLost = 223;

// Codes after 0.
// The Braille display's keys that are no key of the keyboard's. Below 32,
// so that a line read from the standard input takes them for nothing.
constexpr uint8_t kBrlRoute = 1;  // a routing key: which cell, from TakeBrailleRoute (braille.h)
constexpr uint8_t kBrlPan = 2;    // the display moved its window: nothing for the program to do
constexpr uint8_t kBrlLineUp = 4;
constexpr uint8_t kBrlLineDown = 6;
constexpr uint8_t kAltQ = 16;  // Ctrl+Alt+Q, W, E: also what AltGr sends ahead of its character
constexpr uint8_t kAltW = 17;
constexpr uint8_t kAltE = 18;
constexpr uint8_t kF1 = 59;  // F1 ... F12 are 59 ... 70
constexpr uint8_t kF2 = 60;
constexpr uint8_t kF3 = 61;
constexpr uint8_t kF4 = 62;
constexpr uint8_t kF5 = 63;
constexpr uint8_t kF6 = 64;
constexpr uint8_t kF7 = 65;
constexpr uint8_t kF8 = 66;
constexpr uint8_t kF9 = 67;
constexpr uint8_t kF12 = 70;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kInsert = 82;
constexpr uint8_t kDelete = 83;
constexpr uint8_t kCtrlF1 = 94;  // Ctrl+F1 ... Ctrl+F12 are 94 ... 105
constexpr uint8_t kCtrlF3 = 96;
constexpr uint8_t kCtrlF4 = 97;
constexpr uint8_t kCtrlF5 = 98;
constexpr uint8_t kCtrlF8 = 101;
constexpr uint8_t kCtrlF9 = 102;
constexpr uint8_t kAltF1 = 104;  // as DOS gave it; the console queues 104 for Ctrl+F11
constexpr uint8_t kCtrlUp = 113;
constexpr uint8_t kCtrlDown = 114;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;
constexpr uint8_t kCtrlEnd = 117;
constexpr uint8_t kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119;
constexpr uint8_t kCtrlAltDigit1 = 120;  // Ctrl+Alt+1 ... 9 are 120 ... 128, Ctrl+Alt+0 129
constexpr uint8_t kCtrlAltDigit0 = 129;
constexpr uint8_t kCtrlPgUp = 132;
constexpr uint8_t kShiftInsert = 254;
constexpr uint8_t kCtrlInsert = 255;

}  // namespace gncrt::key
