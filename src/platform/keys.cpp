/*
 * Turns key names and characters into virtual-key codes, works out the control character a key
 * gives, and posts the key messages. The script's ParseKey tries VkFromName first and falls back
 * to VkForChar for a single character; ControlCharForKey, then ControlCharForSymbol, supply the
 * control code. The result goes to PostKeyDown and PostKeyUp, which choose plain or system
 * messages through IsSystemKey. Nothing is remembered between calls, so modifiers must be passed
 * each time.
 */
#include "platform/keys.h"

#include <cctype>
#include <string>

#include "platform/platform.h"

namespace platform {

// Matching is exact, case included; 0 means no such name, which ParseKey takes as the cue to try
// the text as a character.
uint32_t VkFromName(std::string_view name) {
  struct Named {
    const char* name;
    uint32_t vk;
  };
  static const Named kNames[] = {
      {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE},   {"Tab", VK_TAB},   {"Backspace", VK_BACK}, {"Space", VK_SPACE},
      {"Up", VK_UP},        {"Down", VK_DOWN},    {"Left", VK_LEFT}, {"Right", VK_RIGHT},    {"Home", VK_HOME},
      {"End", VK_END},      {"PgUp", VK_PRIOR},   {"PgDn", VK_NEXT}, {"Insert", VK_INSERT},  {"Delete", VK_DELETE},
      {"Pause", VK_PAUSE},  {"Break", VK_CANCEL},
  };
  for (const Named& n : kNames)
    if (name == n.name) return n.vk;
  // A lone "F" skips this and gives 0, so it can still be typed as a letter; "F12" gives VK_F1 +
  // 11.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    if (name.size() > 3) return 0;  // F1 to F12: at most two digits
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 12) return VK_F1 + static_cast<uint32_t>(n - 1);
  }
  return 0;
}

// Sets *shift on every path, true only where the character needs Shift on its key; 'a' and 'A'
// share code 65 and differ only in that flag.
uint32_t VkForChar(unsigned char c, bool* shift) {
  *shift = false;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 'A' && c <= 'Z') {
    *shift = true;
    return c;
  }
  if (c >= '0' && c <= '9') return c;
  switch (c) {
    case ' ':
      return VK_SPACE;
    case '\r':
      return VK_RETURN;
    case '\t':
      return VK_TAB;
    case 8:
      return VK_BACK;
    case 27:
      return VK_ESCAPE;
    case '=':
      return VK_OEM_PLUS;
    case '+':
      *shift = true;
      return VK_OEM_PLUS;
    case ',':
      return VK_OEM_COMMA;
    case '<':
      *shift = true;
      return VK_OEM_COMMA;
    case '-':
      return VK_OEM_MINUS;
    case '_':
      *shift = true;
      return VK_OEM_MINUS;
    case '.':
      return VK_OEM_PERIOD;
    case '>':
      *shift = true;
      return VK_OEM_PERIOD;
    case ';':
      return VK_OEM_2;
    case ':':
      *shift = true;
      return VK_OEM_2;
    case '\'':
      return VK_OEM_3;
    case '"':
      *shift = true;
      return VK_OEM_3;
    case '[':
      return VK_OEM_6;
    case ']':
      return VK_OEM_5;
    case '/':
      return VK_OEM_102;
    case 0xE7:
      return VK_OEM_1;  // ç has its own key on a Brazilian keyboard
    case 0xC7:
      *shift = true;
      return VK_OEM_1;
    default:
      break;
  }
  // Symbols typed with Shift on a digit row, accented letters from dead
  // keys: no key of their own on this side; the character carries them.
  return VK_OEM_7;
}

int ControlCharForKey(uint32_t vk, uint32_t mods) {
  bool ctrl = mods & ModCtrl;
  bool alt = mods & ModAlt;
  switch (vk) {
    case VK_RETURN:
      return ctrl ? 10 : 13;
    case VK_BACK:
      return ctrl ? 127 : 8;
    case VK_ESCAPE:
      return 27;
    case VK_TAB:
      return ctrl ? -1 : 9;
    default:
      break;
  }
  // Ctrl+C gives 67 - 65 + 1 = 3. Alt held as well gives -1, so no character message follows.
  if (ctrl && !alt && vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 1);
  return -1;
}

// Takes the character, not the key code, since several symbols share VK_OEM_7 and could not be
// told apart by it.
int ControlCharForSymbol(char32_t sym, bool shift) {
  switch (sym) {
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
      return 30;
    case '_':
      return 31;
    case '6':
      return shift ? 30 : -1;
    case '-':
      return shift ? 31 : -1;
    default:
      return -1;
  }
}

// Ctrl+Alt counts as plain, but F10 is a system key whatever the modifiers.
bool IsSystemKey(uint32_t vk, uint32_t mods) { return ((mods & ModAlt) && !(mods & ModCtrl)) || vk == VK_F10; }

void PostKeyDown(uint32_t vk, int ch, uint32_t mods) {
  bool sys = IsSystemKey(vk, mods);
  PostMessage({sys ? MsgType::SysKeyDown : MsgType::KeyDown, vk, 0, mods});
  // Posted after the key message and in the same class; the test is >= 0 because -1 stands for no
  // character.
  if (ch >= 0) PostMessage({sys ? MsgType::SysChar : MsgType::Char, static_cast<uint32_t>(ch), 0, mods});
}

void PostKeyUp(uint32_t vk, uint32_t mods) {
  PostMessage({IsSystemKey(vk, mods) ? MsgType::SysKeyUp : MsgType::KeyUp, vk, 0, mods});
}

}  // namespace platform
