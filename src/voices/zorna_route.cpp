// Type 3: the MBROLA-based engine's front.
#include "voices/zorna_route.h"

#include "audio/gnwav.h"
#include "platform/cp1252.h"
#include "platform/trace.h"
#include "voices/gnsapi.h"
#include "zorna/uttsZorna.h"
#include "zorna/zornafront.h"

namespace gnsapi {
namespace {
// Result of the last ZornaOpen, cleared by ZornaClose. While it is false, ZornaBusy answers false
// and ZornaStop and ZornaClose leave the server alone.
bool open = false;
}

bool ZornaOpen(int32_t voice, int32_t speed, int32_t pitch, const std::string& path) {
  open = zorna::ZornaServerOpen(voice, speed, pitch, path);
  if (open)
    platform::TraceLine("engine-open 3 zorna " + platform::TraceString(zorna::ZornaFrontSettings().database) +
                        " rate " + std::to_string(speed) + " pitch " + std::to_string(pitch));
  if (!open) {
    std::string why = zorna::ZornaOpenFailure();
    EngineFailed(3, "zorna", why.empty() ? "o motor com MBROLA não abriu"_cp : why);
  }
  return open;
}
void ZornaSpeak(const std::string& text) {
  platform::TraceQuoted("engine", text);
  // A text the synthesizer failed on (it ended without sound, say) is an
  // engine fault like a failed open: the trace has it, garnel say tells it.
  if (!zorna::ZornaServerSpeak(text)) {
    std::string why = zorna::ZornaLastError();
    EngineFailed(3, "zorna", why.empty() ? "o motor com MBROLA falhou no texto"_cp : why);
  }
}
bool ZornaBusy() { return open && zorna::ZornaServerBusy(); }
void ZornaStop() {
  if (!open) return;
  if (gnwav::WavePlayer().in_flight > 0) platform::TraceLine("engine-stop 3");
  zorna::ZornaServerStop();
}
void ZornaClose() {
  if (!open) return;
  zorna::ZornaServerClose();
  open = false;
}

bool ZornaVoices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason) {
  std::string why;
  if (!zorna::ZornaAvailable(&why)) {
    // reason may be null, while names and languages must be valid whenever the engine is
    // available.
    if (reason) *reason = why;
    return false;
  }
  names->push_back(zorna::ZornaFrontSettings().database);
  languages->push_back("pt-BR");
  return true;
}

}  // namespace gnsapi
