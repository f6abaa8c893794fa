// Until the MBROLA-based engine's front is part of the build, type 3 does
// not open and says why.
#include "voices/zorna_route.h"

#include "voices/gnsapi.h"

namespace gnsapi {
namespace {
constexpr const char* kMissing = "o motor com MBROLA ainda n\xe3o faz parte deste programa";
}

bool ZornaOpen(int32_t, int32_t, int32_t, const std::string&) {
  EngineFailed(3, "zorna", kMissing);
  return false;
}
void ZornaSpeak(const std::string&) {}
bool ZornaBusy() { return false; }
void ZornaStop() {}
void ZornaClose() {}
bool ZornaVoices(std::vector<std::string>*, std::vector<std::string>*, std::string* reason) {
  if (reason) *reason = kMissing;
  return false;
}

}  // namespace gnsapi
