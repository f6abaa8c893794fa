// Screen review on any screen and any stream of keys: the first part (cut
// at "\n@@\n") is written on the console, each byte of the second is a key
// with its modifiers. Esc and Enter keep coming after the last key, so
// that the review always ends.
#include "console/GnCrt.h"
#include "console/window.h"
#include "keys.h"
#include "review/gnreview.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::StartKeysTarget();
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 2);
  gncrt::ClrScr();
  gncrt::WriteText(p[0].substr(0, 4000));
  fuzzkeys::ScheduleKeys(p[1]);
  gnreview::ScreenReview();
  fuzzkeys::active = false;
  return 0;
}
