// The Braille display chosen for the run: the headless fake, or BRLTTY's.
#include "platform/braille.h"

#include "platform/brlapi/brlapi_display.h"
#include "platform/headless/braille_fake.h"
#include "platform/platform.h"

namespace platform {
namespace {

BrailleDisplay* opened = nullptr;

}  // namespace

BrailleDisplay* OpenBraille() {
  if (!opened) opened = Headless() ? headless::OpenFakeBraille() : brl::OpenDisplay();
  return opened;
}

BrailleDisplay* Braille() { return opened; }

void CloseBraille() {
  if (!opened) return;
  opened->Close();
  opened = nullptr;
}

}  // namespace platform
