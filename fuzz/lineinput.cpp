// Line input on any stream of keys: each byte of the second part (cut at
// "\n@@\n") is a key with its modifiers; the first part is the text the
// field starts with and the clipboard holds. Esc and Enter keep coming
// after the last key, so that the field always ends.
#include "console/GnCrt.h"
#include "console/window.h"
#include "keys.h"
#include "platform/clipboard.h"
#include "platform/launcher.h"
#include "lineinput/gnedit.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::StartKeysTarget();
  platform::ClearLaunched();
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 2);
  std::string text = p[0].substr(0, 255);
  platform::Clip().Put(p[0]);
  fuzzkeys::ScheduleKeys(p[1]);
  gnedit::EditField(text, 1, 5, true, 40, 255);
  fuzzkeys::active = false;
  return 0;
}
