// Keys from bytes, for the targets that read keys: each byte one of 64
// keys with its modifiers, pressed as the window's messages.
#pragma once
#include <string>

#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace fuzzkeys {

struct Key {
  uint32_t vk = 0;
  int ch = -1;
  uint32_t mods = 0;
};

// 64 keys: what people type, move and edit with, and every function key.
inline const char* const kNames[] = {
    "a",    "b",    "c",    "d",     "e",   "k",   "l",         "s",      "u",      "v",    "y",   "z",    "0",
    "1",    "2",    "3",    "4",     "5",   "9",   " ",         ".",      ",",      "-",    "/",   ":",    "(",
    "\xe7", "\xe3", "\xe9", "Enter", "Esc", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "Left", "Right",
    "Up",   "Down", "PgUp", "PgDn",  "F1",  "F2",  "F3",        "F4",     "F5",     "F6",   "F7",  "F8",   "F9",
    "F10",  "F11",  "F12",  "w",     "x",   "h",   "t",         "\\",     "i",      "=",    "+",   "f",
};
static_assert(sizeof kNames / sizeof *kNames == 64);
inline const uint32_t kMods[4] = {platform::ModNone, platform::ModShift, platform::ModCtrl, platform::ModAlt};

inline Key MakeKey(uint8_t byte) {
  Key k;
  k.mods = kMods[byte >> 6];
  const char* name = kNames[byte & 63];
  if (uint32_t vk = platform::VkFromName(name)) {
    k.vk = vk;
    k.ch = vk == platform::VK_SPACE ? ' ' : platform::ControlCharForKey(vk, k.mods);
    return k;
  }
  unsigned char c = static_cast<unsigned char>(name[0]);
  bool shift = false;
  k.vk = platform::VkForChar(c, &shift);
  if (shift) k.mods |= platform::ModShift;
  k.ch = (k.mods & platform::ModCtrl) ? platform::ControlCharForKey(k.vk, k.mods) : c;
  return k;
}

inline void Press(const Key& k) {
  platform::PostKeyDown(k.vk, k.ch, k.mods);
  platform::PostKeyUp(k.vk, k.mods);
}

inline bool active = false;

// Esc, then Enter, then Esc ... every two seconds while the field runs.
inline void Pump(uint64_t at, bool enter) {
  platform::headless::Schedule(at, [at, enter] {
    if (!active) return;
    Press(MakeKey(enter ? 29 : 30));
    Pump(at + 2000, !enter);
  });
}

// Schedules one key for each byte, quick or typed ahead or heard, from
// time 0; then Esc and Enter keep coming until active is cleared.
inline void ScheduleKeys(const std::string& bytes) {
  uint64_t at = 0;
  for (unsigned char b : bytes) {
    at += 20 + (b % 3) * 150;
    Key k = MakeKey(b);
    platform::headless::Schedule(at, [k] { Press(k); });
  }
  active = true;
  Pump(at + 2000, false);
}

}  // namespace fuzzkeys
