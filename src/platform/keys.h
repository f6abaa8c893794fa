// Windows virtual-key codes and the characters a key gives, shared by the
// backends that make key messages (SDL, terminal, headless script).
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

enum Vk : uint32_t {
  VK_CANCEL = 0x03,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F4 = 0x73,
  VK_F9 = 0x78,
  VK_F10 = 0x79,
  VK_F11 = 0x7A,
  VK_F12 = 0x7B,
  VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB,
  VK_OEM_COMMA = 0xBC,
  VK_OEM_MINUS = 0xBD,
  VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF,
  VK_OEM_3 = 0xC0,
  VK_OEM_4 = 0xDB,
  VK_OEM_5 = 0xDC,
  VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE,
  VK_OEM_102 = 0xE2,
};

// The virtual key of a named key (Enter, F1, PgUp ...), 0 if unknown.
uint32_t VkFromName(std::string_view name);
// The virtual key that types code page 1252 character c, and whether Shift
// is part of it (capital letters). Characters without a key of their own
// get an OEM code, as a national keyboard would give.
uint32_t VkForChar(unsigned char c, bool* shift);
// The character message Windows would make for a key down: -1 for none.
// Control characters come from Enter, Backspace, Esc, Tab and Ctrl+letter.
int ControlCharForKey(uint32_t vk, uint32_t mods);
// With Ctrl, the keys of [ \ ] ^ _ give 27 28 29 30 31, whichever key of
// the layout carries them: sym is the character of the key without Shift
// (^ and _ are Shift+6 and Shift+- where they have no key of their own).
// -1 for any other.
int ControlCharForSymbol(char32_t sym, bool shift);

// Alt without Ctrl, or F10: the key comes as a system key.
bool IsSystemKey(uint32_t vk, uint32_t mods);
// A key as a window receives it: its key-down and, when ch >= 0, its
// character (the system forms for a system key); then its key-up.
void PostKeyDown(uint32_t vk, int ch, uint32_t mods);
void PostKeyUp(uint32_t vk, uint32_t mods);

}  // namespace platform
