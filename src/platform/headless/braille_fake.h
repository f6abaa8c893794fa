// The headless Braille display: its size from the script (braille N), what
// it shows in the trace (braille "TEXT" CURSOR), its keys from the script.
#pragma once
#include <cstdint>
#include <string>

#include "platform/braille.h"

namespace platform::headless {

// The fake, for the run: it answers once the script gives it cells.
BrailleDisplay* OpenFakeBraille();
// A clean start: no display, nothing shown.
void ResetFakeBraille();
// The script's commands: a display of cells cells; one of its keys.
void AttachFakeBraille(int cells);
void FakeBrailleKey(BrailleKeyKind kind, intptr_t arg);

}  // namespace platform::headless
