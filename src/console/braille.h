// What the Braille display shows, and its keys in the key queue.
//
// The display shows one line: by default the console line under the cursor;
// a program part (the grid, the line input, the review) puts its own line
// there while it runs. A message stands over either until the next key is
// read. A line longer than the display is shown a display's width at a
// time: it follows the cursor, and the panning keys move it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace gncrt {

struct BrailleLine {
  bool console = true;  // the console line under the cursor; the fields below unused
  std::string text;     // code page 1252, any length
  int32_t cursor = -1;  // index in text (may be one past its end); -1 for none
  int32_t mark_from = 0, mark_to = 0;  // the indices [from, to) shown with dots 7 and 8
};

// Takes the display when one answers and the configuration allows it
// ([BRAILLE] LINHA); at the console's creation.
void OpenBrailleDisplay();
// Back to the state at module start (tests).
void ResetBraille();

// The program's line, asked for whenever the display is brought up to date
// (the program is about to wait): it always shows the state of the moment.
using BrailleLineSource = std::function<BrailleLine()>;
void ShowOnBraille(BrailleLineSource source);
void ShowConsoleOnBraille();
// To put back what was shown before.
BrailleLineSource BrailleSourceShown();
// Shown until the next key is read.
void BrailleMessage(const std::string& cp1252);
// A key was taken from the queue: the message goes.
void BrailleKeyRead();
// Writes what changed to the display.
void FlushBraille();

// The display's keys from the window procedure: each queues an entry, so
// that it cuts speech as any key does.
void BrailleKeyMessage(const platform::Message& m);
// For the code kBrlRoute: the index, in the line shown, of the last
// routing key's cell; -1 when it was over nothing of it (or taken).
int32_t TakeBrailleRoute();

}  // namespace gncrt
