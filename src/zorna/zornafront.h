// The engine front: how the engine dispatcher uses the MBROLA-based engine
// as engine type 3, and the engine's settings of GARNEL.INI.
#pragma once
#include <cstdint>
#include <string>

namespace zorna {

// Section ZORNATTS: MBROLA_DB, DIR, BASE.
struct ZornaSettings {
  bool loaded = false;
  std::string database;
  std::string directory;  // always ends in "\" (or "/")
  std::string base;
  std::string rules, exceptions, abbreviations, prosody, diphones;  // directory + base + .nrl .exc .abr .pro .dfn
};

const ZornaSettings& ZornaFrontSettings();
// Reads the settings (done once, before the first open); again for tests.
void LoadZornaSettings();

// The voice number is not used; pitch factor (pitch + 11) / 11, duration
// factor 0.8 - speed / 15. outputName empty: the engine plays.
bool ZornaServerOpen(int32_t voice, int32_t speed, int32_t pitch, const std::string& outputName);
// False when the synthesizer failed on the text (ZornaLastError says why).
bool ZornaServerSpeak(const std::string& text);
// A waiting key stops the sound (the key stays queued) and answers false.
bool ZornaServerBusy();
void ZornaServerStop();
void ZornaServerClose();

// True when the engine could start here: the synthesizer program is found.
bool ZornaAvailable(std::string* why);

// The wake-up message posted after engine work; it carries no data.
constexpr uint32_t kWakeZorna = 2980;

}  // namespace zorna
