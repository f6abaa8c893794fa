/*
 * Turns key messages into entries of the console's key queue and runs the six-key Braille mode.
 * TranslateChar queues one byte for a character; TranslateKeyDown queues a pair, 0 and a code, for
 * a key without one. In Braille mode presses gather dots in one shared BrailleState and ChordKeyUp
 * queues the character when the last chord key is released, so both presses and releases must
 * arrive. Chords from a Braille display share the table and the pending signs, but BrailleDotsChar
 * returns its byte instead of queuing it.
 */
#include "console/keys.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "console/GnCrt.h"
#include "console/keycodes.h"
#include "console/window.h"
#include "platform/cp1252.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace gncrt {
namespace {

namespace key = gncrt::key;

struct KeyEntry {
  uint16_t vk;
  uint8_t code;
  uint8_t ctrl_code;  // kWithShift: the entry with a Shift code as well
};
// Insert: Ctrl+Insert's code, and Shift+Insert has one too.
constexpr uint8_t kWithShift = key::kCtrlInsert;

// Searched in order, first match.
// F1 ... F12 give 59 ... 70, with Ctrl 94 ... 105.
constexpr KeyEntry kKeyTable[22] = {
    {platform::VK_F1 + 0, key::kF1 + 0, key::kCtrlF1 + 0},
    {platform::VK_F1 + 1, key::kF1 + 1, key::kCtrlF1 + 1},
    {platform::VK_F1 + 2, key::kF1 + 2, key::kCtrlF1 + 2},
    {platform::VK_F1 + 3, key::kF1 + 3, key::kCtrlF1 + 3},
    {platform::VK_F1 + 4, key::kF1 + 4, key::kCtrlF1 + 4},
    {platform::VK_F1 + 5, key::kF1 + 5, key::kCtrlF1 + 5},
    {platform::VK_F1 + 6, key::kF1 + 6, key::kCtrlF1 + 6},
    {platform::VK_F1 + 7, key::kF1 + 7, key::kCtrlF1 + 7},
    {platform::VK_F1 + 8, key::kF1 + 8, key::kCtrlF1 + 8},
    {platform::VK_F1 + 9, key::kF1 + 9, key::kCtrlF1 + 9},
    {platform::VK_F1 + 10, key::kF1 + 10, key::kCtrlF1 + 10},
    {platform::VK_F1 + 11, key::kF1 + 11, key::kCtrlF1 + 11},
    {platform::VK_INSERT, key::kInsert, kWithShift},
    {platform::VK_DELETE, key::kDelete, key::kDelete},
    {platform::VK_HOME, key::kHome, key::kCtrlHome},
    {platform::VK_END, key::kEnd, key::kCtrlEnd},
    {platform::VK_PRIOR, key::kPgUp, key::kCtrlPgUp},
    {platform::VK_NEXT, key::kPgDn, key::kCtrlPgDn},
    {platform::VK_UP, key::kUp, key::kCtrlUp},
    {platform::VK_DOWN, key::kDown, key::kCtrlDown},
    {platform::VK_LEFT, key::kLeft, key::kCtrlLeft},
    {platform::VK_RIGHT, key::kRight, key::kCtrlRight},
};

// The scan codes of A..Z and the codes of 0..9 with Ctrl+Alt.
constexpr uint8_t kCtrlAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint8_t kCtrlAltDigit[10] = {key::kCtrlAltDigit0, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// Indexed by the six dot bits; code page 1252.
constexpr uint8_t kBraille[64] = {
    ' ',  'a',  ',',  'b',  '\'', 'k', ';', 'l',  '^',  'c',  'i',  'f',  0xED, 'm', 's',  'p',
    '~',  'e',  ':',  'h',  '*',  'o', '!', 'r',  0xAC, 'd',  'j',  'g',  0xE3, 'n', 't',  'q',
    0xFD, 0xE2, '?',  0xEA, '-',  'u', '"', 'v',  '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x', 0xE8, 0xE7,
    '$',  0xFB, 0xFF, 0xFC, '}',  'z', '=', 0xE1, '_',  0xF4, 'w',  0xEF, '#',  'y', 0xFA, 0xE9,
};
constexpr uint8_t kCapitalSign = '{';
constexpr uint8_t kNumberSign = '#';
constexpr uint8_t kNoChar = 254;

BrailleState braille;
std::function<void(const std::string&)> notice;

// With GARNEL_TRACE_KEYS set, every entry queued is a "keys" trace line:
// that is how tests of the real window see what the keyboard gave.
bool TraceKeys() {
  static const bool on = std::getenv("GARNEL_TRACE_KEYS") != nullptr;
  return on;
}

void Put(uint8_t b) {
  if (QueueKey(b) && TraceKeys()) platform::TraceLine("keys " + std::to_string(b));
}

// Both bytes go to the queue in one call: a 0 without its code would make a reader take the next
// key's byte for the code.
void Put2(uint8_t a, uint8_t b) {
  if (QueueKey2(a, b) && TraceKeys()) platform::TraceLine("keys " + std::to_string(a) + " " + std::to_string(b));
}

// The bits index kBraille: F, D, S are dots 1 to 3 and J, K, L dots 4 to 6, so F with D gives 1 +
// 2 = 3, the entry of 'b'. The space bar is 64, outside the index; 0 means the key has no part in
// a chord.
uint8_t ChordBit(uint32_t vk) {
  switch (vk) {
    case 'F':
      return 1;
    case 'D':
      return 2;
    case 'S':
      return 4;
    case 'J':
      return 8;
    case 'K':
      return 16;
    case 'L':
      return 32;
    case platform::VK_SPACE:
      return 64;
    default:
      return 0;
  }
}

bool IsLetterKey(uint32_t vk) { return vk >= 'A' && vk <= 'Z'; }

void ClearSigns() { braille.number = braille.capital = braille.caps_lock = false; }

// Braille mode 2: the number and capital signs change the character that
// follows them, and are no character themselves.
uint8_t ApplySigns(uint8_t r) {
  // While the number sign holds, a to i become 1 to 9 and j becomes 0: the sign followed by a, b,
  // j types 120. It lasts until '~', which is itself still returned, or until ClearSigns.
  if (braille.number) {
    if (r == '\'')
      r = '.';
    else if (r >= 'a' && r <= 'i')
      r = static_cast<uint8_t>('1' + (r - 'a'));
    else if (r == 'j')
      r = '0';
    else if (r == '~')
      braille.number = false;
  }
  if ((braille.capital || braille.caps_lock) && r >= 'a' && r <= 'z') r = static_cast<uint8_t>(r - 32);
  if (r == kNumberSign) {
    braille.number = true;
    return kNoChar;
  }
  if (r == kCapitalSign) {
    // A second capital sign before the next character turns on caps_lock, which lasts until
    // ClearSigns; one sign covers one character.
    if (braille.capital) braille.caps_lock = true;
    braille.capital = true;
    return kNoChar;
  }
  braille.capital = false;
  return r;
}

void Tone(uint16_t hz) {
  StartTone(hz);
  Delay(200);
  StopTone();
}

}  // namespace

BrailleState& Braille() { return braille; }
void ResetKeys() { braille = BrailleState{}; }

uint8_t BrailleChar(int dots) { return kBraille[dots & 63]; }

uint8_t BrailleDotsChar(uint32_t dots) {
  constexpr uint32_t kDot7 = 64, kDot8 = 128, kSpace = 256;
  uint8_t six = static_cast<uint8_t>(dots & 63);
  if (dots & kSpace) {
    ClearSigns();
    // With the space bar the dots give a control code, the low five bits of their character: the
    // dots of 'm' (109) give 13, Enter's byte.
    return six == 0 ? ' ' : static_cast<uint8_t>(kBraille[six] & 31);
  }
  if (six == 0) {
    if (dots == kDot7) return key::kBackspace;
    if (dots == kDot8) return key::kEnter;
    return kNoChar;
  }
  // The display's keyboard always types; with the six-key mode off it
  // takes the signs, as Braille is written.
  uint8_t r = kBraille[six];
  if (braille.mode != 1) r = ApplySigns(r);
  if ((dots & kDot7) && r >= 'a' && r <= 'z') r = static_cast<uint8_t>(r - 32);
  return r;
}

void TranslateChar(uint8_t c, uint32_t mods) {
  bool ctrl = mods & platform::ModCtrl;
  // In this mode letters and the space bar are typed as chords, so their plain characters are
  // dropped; digits and punctuation still pass.
  if (braille.mode && (c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return;
  if (KeyRoom() < 1) return;
  if (c == key::kBackspace)
    c = ctrl ? key::kCtrlBackspace : key::kBackspace;
  else if (c == key::kEnter)
    c = ctrl ? key::kCtrlEnter : key::kEnter;
  Put(c);
}

void TranslateKeyDown(uint32_t vk, uint32_t mods) {
  bool ctrl = mods & platform::ModCtrl;
  bool alt = mods & platform::ModAlt;
  bool shift = mods & platform::ModShift;
  if (CheckBreak() && vk == platform::VK_CANCEL) BreakProgram();
  // Alt combinations are settled before the chord test, so in Braille mode Alt+F queues its code
  // and adds no dot.
  if (alt) {
    if (ctrl && vk == platform::VK_F12) {
      SetBrailleMode(0);
      return;
    }
    if (ctrl && vk == platform::VK_F11) {
      SetBrailleMode(braille.mode + 1);
      return;
    }
    if (vk >= '0' && vk <= '9') {
      Put2(0, kCtrlAltDigit[vk - '0']);
      return;
    }
    if (IsLetterKey(vk)) {
      Put2(0, kCtrlAltLetter[vk - 'A']);
      return;
    }
  }
  if (!ctrl && braille.mode) {
    if (uint8_t bit = ChordBit(vk)) {
      // Joined with OR, so a repeated key-down changes nothing. chord keeps the dots pressed since
      // the last character, while held loses them as the keys go up.
      braille.chord |= bit;
      braille.held |= bit;
      return;
    }
  }
  // A pair needs two free places; with one left the key is dropped whole.
  if (Console().key_count > kKeyQueueSize - 2) return;
  for (const KeyEntry& e : kKeyTable) {
    if (e.vk != vk) continue;
    // Ctrl wins over Shift. The value 255 in the Ctrl column stands in Insert's row alone, so
    // Shift leaves the other keys with their plain code.
    uint8_t code = ctrl ? e.ctrl_code : (e.ctrl_code == kWithShift && shift) ? key::kShiftInsert : e.code;
    Put2(0, code);
    return;
  }
}

// While break checking is on, Left and Right are the system keys translated here, and false hands
// the others to DefaultSysKey. With it off they are translated too, so Alt+F4 no longer closes the
// window.
bool TranslateSysKeyDown(uint32_t vk, uint32_t mods) {
  if (CheckBreak() && vk != platform::VK_LEFT && vk != platform::VK_RIGHT) return false;
  TranslateKeyDown(vk, mods);
  return true;
}

bool ChordKeyUp(uint32_t vk, uint32_t mods) {
  if (!braille.mode) return false;
  if ((mods & platform::ModCtrl) || !(vk == platform::VK_SPACE || IsLetterKey(vk))) {
    ClearSigns();
    return false;
  }
  // The character waits for the last release: with F and D down, F up leaves held at 2, then D up
  // leaves 0 and chord 3 gives 'b'.
  braille.held &= static_cast<uint8_t>(~ChordBit(vk));
  if (braille.held) return true;
  uint8_t r;
  if (braille.chord >= 64) {
    ClearSigns();
    r = braille.chord == 64 ? ' ' : static_cast<uint8_t>(kBraille[braille.chord & 63] & 31);
  } else {
    r = kBraille[braille.chord];
    if (braille.mode == 2) r = ApplySigns(r);
  }
  if (r != kNoChar && Console().key_count <= kKeyQueueSize - 1) Put(r);
  braille.chord = 0;
  return true;
}

void SetNoticeHandler(std::function<void(const std::string&)> handler) { notice = std::move(handler); }

void SetBrailleMode(int32_t m) {
  if (m > 2) m = 1;
  // Chords need key releases, which a terminal never gives.
  if (m != 0 && platform::InTerminal()) {
    // Marked first: saying it serves the keys that come meanwhile.
    bool said = braille.unavailable_said;
    braille.unavailable_said = true;
    if (!said && notice) notice("Modo braille indisponível no terminal"_cp);
    return;
  }
  if (m == 0) {
    // The low tone sounds when a mode was on, so opening the window with mode 0 is silent; pending
    // dots and signs are dropped either way.
    bool was_on = braille.mode != 0;
    braille.chord = braille.held = 0;
    ClearSigns();
    if (was_on) Tone(100);
  } else {
    Tone(800);
    Tone(m == 1 ? 1600 : 400);
  }
  braille.mode = m;
}

}  // namespace gncrt
