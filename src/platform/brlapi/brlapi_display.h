// BRLTTY's Braille display through libbrlapi, opened at its first use.
#pragma once
#include "platform/braille.h"

namespace platform::brl {

// Null when no BRLTTY answers (or libbrlapi is not installed). The display
// is taken for the terminal the program runs in, or, for its window, for
// the graphical session as a screen reader takes it.
BrailleDisplay* OpenDisplay();

}  // namespace platform::brl
