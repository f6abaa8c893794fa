// The headless script as anything at all: reading it into events.
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzsupport::Dir() + "/script.txt";
  fuzzsupport::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  platform::headless::Start(path, &error);
  platform::headless::ResetClock();
  return 0;
}
