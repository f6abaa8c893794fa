/*
 * Builds the engine's file paths from the settings and passes open, speak, busy, stop and close on
 * to the engine driver. The settings sit in one shared record, filled by the first open or
 * availability check. Speak, busy and stop post a wake message once the driver call is done.
 * Closing waits through the busy check, so a waiting key ends the wait early.
 */
#include "zorna/zornafront.h"

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/mbrola/mbrola_child.h"
#include "platform/platform.h"
#include "zorna/minireg.h"
#include "zorna/uttsZorna.h"

namespace zorna {
namespace {

ZornaSettings settings;

void PostWake() { platform::PostMessage({platform::MsgType::Wake, kWakeZorna, 0, 0}); }

bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

}  // namespace

const ZornaSettings& ZornaFrontSettings() { return settings; }

void LoadZornaSettings() {
  ZornaSettings s;
  s.database = gnconfig::ExpandedSetting({"ZORNATTS", "MBROLA_DB"});
  std::string dir = gnconfig::ExpandedSetting({"ZORNATTS", "DIR"});
  s.base = gnconfig::ExpandedSetting({"ZORNATTS", "BASE"});
  if (dir.empty()) {
    // The folder of the BR4 database, whose path ends in "br4".
    std::string value;
    // The last three characters are cut off: c:\x\br4 leaves c:\x\, and a value shorter than three
    // leaves nothing, which the separator check below turns into "\".
    if (zorna::ReadRegistryString(RegistryRoot::kLocalMachine, std::string(kMbrolaDatabasesKey) + "BR4\\", &value))
      dir = value.size() >= 3 ? value.substr(0, value.size() - 3) : "";
    else
      dir = "\\kelbor\\zornatts\\";
  }
  if (!EndsWithSeparator(dir)) dir += "\\";
  s.directory = dir;
  s.rules = dir + s.base + ".nrl";
  s.exceptions = dir + s.base + ".exc";
  s.abbreviations = dir + s.base + ".abr";
  s.prosody = dir + s.base + ".pro";
  s.diphones = dir + s.base + ".dfn";
  s.loaded = true;
  settings = s;
}

bool ZornaAvailable(std::string* why) {
  if (!settings.loaded) LoadZornaSettings();
  if (platform::mbrola::LoadLibrary(nullptr)) return true;
  if (why) *why = "o programa mbrola não foi achado"_cp;
  return false;
}

bool ZornaServerOpen(int32_t, int32_t speed, int32_t pitch, const std::string& outputName) {
  if (!settings.loaded) LoadZornaSettings();
  ZornaSetOutputFile(outputName);
  bool r = ZornaOpen(settings.database, settings.rules, settings.exceptions, settings.abbreviations, settings.prosody,
                     settings.diphones);
  // Pitch 0 gives 1.0 and 11 gives 2.0; speed -3 gives 1.0 and 3 gives 0.6, so a higher speed
  // shortens the sounds.
  ZornaSetFactors((pitch + 11) / 11.0, 0.8 - speed / 15.0);
  return r;
}

bool ZornaServerSpeak(const std::string& text) {
  bool ok = ZornaSpeak(text);
  PostWake();
  return ok;
}

bool ZornaServerBusy() {
  bool r = ZornaBusy();
  if (gncrt::KeyPressed()) {
    ZornaServerStop();
    r = false;
  }
  PostWake();
  return r;
}

void ZornaServerStop() {
  ZornaStop();
  PostWake();
}

// Asks every 500 ms until the sound ends or a key makes ZornaServerBusy stop it; only then is the
// engine closed.
void ZornaServerClose() {
  while (ZornaServerBusy()) gncrt::Delay(500);
  ZornaServerStop();
  ZornaClose();
}

}  // namespace zorna
