// SpeakText on the installation's voice data, with any text at all: the
// piece router, the number reader, spelling, the rules and the synthesizer.
#include "router/gnwin.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::StartSpeech();
  fuzzsupport::ResetHeadless();
  gnwin::SpeakText(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
