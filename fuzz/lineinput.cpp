// Line input on any stream of keys: each byte of the second part (cut at
// "\n@@\n") is a key with its modifiers; the first part is the text the
// field starts with and the clipboard holds. Esc and Enter keep coming
// after the last key, so that the field always ends.
#include "console/GnCrt.h"
#include "console/window.h"
#include "platform/clipboard.h"
#include "platform/keys.h"
#include "platform/launcher.h"
#include "speech/lineinput/gnedit.h"
#include "support.h"

namespace {

struct Key {
  uint32_t vk = 0;
  int ch = -1;
  uint32_t mods = 0;
};

// 64 keys: what people type, move and edit with, and every function key.
const char* const kNames[] = {
    "a",    "b",    "c",    "d",     "e",   "k",   "l",         "s",      "u",      "v",    "y",   "z",    "0",
    "1",    "2",    "3",    "4",     "5",   "9",   " ",         ".",      ",",      "-",    "/",   ":",    "(",
    "\xe7", "\xe3", "\xe9", "Enter", "Esc", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "Left", "Right",
    "Up",   "Down", "PgUp", "PgDn",  "F1",  "F2",  "F3",        "F4",     "F5",     "F6",   "F7",  "F8",   "F9",
    "F10",  "F11",  "F12",  "w",     "x",   "h",   "t",         "\\",     "q",      "=",    "+",   "@",
};
static_assert(sizeof kNames / sizeof *kNames == 64);
const uint32_t kMods[4] = {platform::ModNone, platform::ModShift, platform::ModCtrl, platform::ModAlt};

Key MakeKey(uint8_t byte) {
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

void Press(const Key& k) {
  using platform::MsgType;
  bool sys = ((k.mods & platform::ModAlt) && !(k.mods & platform::ModCtrl)) || k.vk == platform::VK_F10;
  platform::PostMessage({sys ? MsgType::SysKeyDown : MsgType::KeyDown, k.vk, 0, k.mods});
  if (k.ch >= 0)
    platform::PostMessage({sys ? MsgType::SysChar : MsgType::Char, static_cast<uint32_t>(k.ch), 0, k.mods});
  platform::PostMessage({sys ? MsgType::SysKeyUp : MsgType::KeyUp, k.vk, 0, k.mods});
}

bool active = false;

// Esc, then Enter, then Esc ... every two seconds while the field runs.
void Pump(uint64_t at, bool enter) {
  platform::headless::Schedule(at, [at, enter] {
    if (!active) return;
    Press(MakeKey(enter ? 29 : 30));
    Pump(at + 2000, !enter);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    fuzzsupport::StartSpeech();
    gncrt::SetCheckBreak(false);
    return true;
  }();
  (void)started;
  fuzzsupport::ResetHeadless();
  gncrt::ClearKeys();
  platform::ClearLaunched();
  std::vector<std::string> p = fuzzsupport::Parts(data, size, 2);
  std::string text = p[0].substr(0, 255);
  platform::Clip().Put(p[0]);
  uint64_t at = 0;
  for (unsigned char b : p[1]) {
    at += 20 + (b % 3) * 150;  // typed ahead, quick, or heard
    Key k = MakeKey(b);
    platform::headless::Schedule(at, [k] { Press(k); });
  }
  active = true;
  Pump(at + 2000, false);
  gnedit::EditField(text, 1, 5, true, 40, 255);
  active = false;
  return 0;
}
