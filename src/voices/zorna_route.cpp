// Type 3: the MBROLA-based engine's front.
#include "voices/zorna_route.h"

#include "platform/trace.h"
#include "zorna/uttsZorna.h"
#include "zorna/zornafront.h"

namespace gnsapi {

bool ZornaOpen(int32_t voice, int32_t speed, int32_t pitch, const std::string& path) {
  if (zorna::ZornaServerOpen(voice, speed, pitch, path)) return true;
  platform::TraceLine(std::string("engine-fail 3 zorna ") + platform::TraceString(zorna::ZornaOpenFailure()));
  return false;
}
void ZornaSpeak(const std::string& text) {
  platform::TraceQuoted("engine", text);
  zorna::ZornaServerSpeak(text);
}
bool ZornaBusy() { return zorna::ZornaServerBusy(); }
void ZornaStop() { zorna::ZornaServerStop(); }
void ZornaClose() { zorna::ZornaServerClose(); }

bool ZornaVoices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason) {
  std::string why;
  if (!zorna::ZornaAvailable(&why)) {
    if (reason) *reason = why;
    return false;
  }
  names->push_back(zorna::ZornaFrontSettings().database);
  languages->push_back("pt-BR");
  return true;
}

}  // namespace gnsapi
