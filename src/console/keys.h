// Keyboard translation: key messages become key queue bytes, in the DOS
// manner (0 and a code for keys without a character), with the six-key
// Braille chord mode.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace gncrt {

struct BrailleState {
  int32_t mode = 0;  // 0 off, 1 six keys, 2 with capital and number signs
  uint8_t chord = 0;
  uint8_t held = 0;
  bool capital = false;
  bool caps_lock = false;
  bool number = false;
  bool unavailable_said = false;  // the terminal has no key releases
};

BrailleState& Braille();
void ResetKeys();

void TranslateChar(uint8_t c, uint32_t mods);
void TranslateKeyDown(uint32_t vk, uint32_t mods);
// false: the platform's default handling (not queued).
bool TranslateSysKeyDown(uint32_t vk, uint32_t mods);
// false when not handled.
bool ChordKeyUp(uint32_t vk, uint32_t mods);
void SetBrailleMode(int32_t mode);
// What the console must tell the user (the Braille mode is unavailable in
// a terminal), said by the speech session, which registers it.
void SetNoticeHandler(std::function<void(const std::string& cp1252)> handler);

// The Braille character of six dot bits, code page 1252.
uint8_t BrailleChar(int dots);

// A chord typed on the Braille display's own keyboard (platform dot bits,
// with the space bar as kDotSpace): the byte the six-key mode gives for the
// same dots, with the capital and number signs unless the mode is 1; dot 7 alone is Backspace, dot 8
// alone Enter, dot 7 with a letter its capital. kNoBrailleChar for none.
constexpr uint8_t kNoBrailleChar = 254;
uint8_t BrailleDotsChar(uint32_t dots);

}  // namespace gncrt
