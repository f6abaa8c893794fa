// Key sequences from terminfo: the cursor, editing and function keys of
// each terminal named, their modified forms, Alt as an Esc prefix, and the
// control characters of a keyboard in raw mode.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/cp1252.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace platform::terminal {
namespace {

constexpr char kEsc = 0x1b;

struct Named {
  const char* cap;      // the standard capability
  const char* shifted;  // its Shift form, whose name takes 3..8 for the others
  uint32_t vk;
};

const Named kKeys[] = {
    {"kcuu1", "kUP", VK_UP},     {"kcud1", "kDN", VK_DOWN},   {"kcub1", "kLFT", VK_LEFT}, {"kcuf1", "kRIT", VK_RIGHT},
    {"khome", "kHOM", VK_HOME},  {"kend", "kEND", VK_END},    {"kpp", "kPRV", VK_PRIOR},  {"knp", "kNXT", VK_NEXT},
    {"kich1", "kIC", VK_INSERT}, {"kdch1", "kDC", VK_DELETE}, {"kfnd", nullptr, VK_HOME}, {"kslt", nullptr, VK_END},
};

// The xterm modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4.
uint32_t ParamMods(int m) {
  int bits = m - 1;
  uint32_t mods = 0;
  if (bits & 1) mods |= ModShift;
  if (bits & 2) mods |= ModAlt;
  if (bits & 4) mods |= ModCtrl;
  return mods;
}

// The modifiers of function key kfN in terminfo's numbering (12 per set).
uint32_t FunctionKeyMods(int group) {
  static const uint32_t kGroups[6] = {0, ModShift, ModCtrl, ModCtrl | ModShift, ModAlt, ModAlt | ModShift};
  return kGroups[group];
}

struct Found {
  std::string seq;
  uint32_t vk, mods;
};

// A Shift form "...;2X" names the others: ";3X" to ";8X".
void AddModified(const std::string& shifted, uint32_t vk, std::vector<Found>* out) {
  size_t n = shifted.size();
  if (n < 4 || shifted[n - 3] != ';' || shifted[n - 2] != '2') return;
  for (int m = 2; m <= 8; ++m) {
    std::string s = shifted;
    s[n - 2] = static_cast<char>('0' + m);
    out->push_back({s, vk, ParamMods(m)});
  }
}

std::vector<Found> KeysOfCurrentTerminal() {
  std::vector<Found> out;
  for (const Named& k : kKeys) {
    std::string s = Cap(k.cap);
    if (!s.empty()) {
      out.push_back({s, k.vk, 0});
      // Cursor keys come as ESC O x in keypad mode and ESC [ x outside it.
      if (s.size() == 3 && s[0] == kEsc && s[1] == 'O') out.push_back({std::string("\x1b[") + s[2], k.vk, 0});
    }
    if (!k.shifted) continue;
    std::string sh = Cap(k.shifted);
    if (!sh.empty()) AddModified(sh, k.vk, &out);
    for (int m = 3; m <= 8; ++m) {
      std::string name = std::string(k.shifted) + static_cast<char>('0' + m);
      std::string v = Cap(name.c_str());
      if (!v.empty()) out.push_back({v, k.vk, ParamMods(m)});
    }
  }
  // F13 and beyond are modified F-keys only in the parameter form; elsewhere
  // (the Linux console) they are keys of their own.
  bool param_form = Cap("kf13").find(';') != std::string::npos;
  for (int i = 1; i <= 63; ++i) {
    if (i > 12 && !param_form) break;
    std::string name = "kf" + std::to_string(i);
    std::string s = Cap(name.c_str());
    if (s.empty()) continue;
    uint32_t vk = VK_F1 + static_cast<uint32_t>((i - 1) % 12);
    uint32_t mods = FunctionKeyMods((i - 1) / 12);
    out.push_back({s, vk, mods});
    if (mods == ModShift) AddModified(s, vk, &out);
  }
  if (std::string s = Cap("kcbt"); !s.empty()) out.push_back({s, VK_TAB, ModShift});
  return out;
}

// A character key as the script and the window give it.
TermKey CharKey(unsigned char c, uint32_t mods) {
  bool shift = false;
  TermKey k;
  k.vk = VkForChar(c, &shift);
  k.mods = mods | (shift ? uint32_t{ModShift} : 0u);
  k.ch = c;
  return k;
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

bool Utf8Locale() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A locale without a code set (C, POSIX, pt_BR) names none: UTF-8, as
    // terminals are today.
    return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos ||
           s.find('.') == std::string::npos;
  }
  return true;
}

void KeyDecoder::LoadTerminals(const std::vector<std::string>& names, int fd) {
  for (const std::string& name : names) {
    if (!LoadTerminfo(name, fd)) continue;
    for (const Found& f : KeysOfCurrentTerminal()) Add(f.seq, f.vk, f.mods);
  }
}

void KeyDecoder::Add(const std::string& seq, uint32_t vk, uint32_t mods) {
  if (seq.size() < 2 || seq[0] != kEsc) return;  // single bytes are decoded as characters
  for (const Seq& s : seqs_)
    if (s.bytes == seq) return;
  seqs_.push_back({seq, vk, mods});
}

size_t KeyDecoder::Plain(std::string_view b, bool force, TermKey* k) {
  auto c = static_cast<unsigned char>(b[0]);
  if (c == break_char_) {
    *k = {VK_CANCEL, ModCtrl, -1};
    return 1;
  }
  switch (c) {
    case 13:
      *k = {VK_RETURN, 0, 13};
      return 1;
    case 10:  // Ctrl+Enter, as terminals give it
      *k = {VK_RETURN, ModCtrl, 10};
      return 1;
    case 9:
      *k = {VK_TAB, 0, 9};
      return 1;
    case 0x7f:
      *k = {VK_BACK, 0, 8};
      return 1;
    case 8:  // Ctrl+Backspace where Backspace is DEL
      *k = {VK_BACK, ModCtrl, 127};
      return 1;
    case 0:
      *k = {VK_SPACE, ModCtrl, ' '};
      return 1;
    default:
      break;
  }
  if (c >= 1 && c <= 26) {
    *k = {static_cast<uint32_t>('A' + c - 1), ModCtrl, c};
    return 1;
  }
  // Ctrl+\ Ctrl+] Ctrl+^ Ctrl+_ (27, Ctrl+[, is Esc and never comes here).
  if (c >= 28 && c <= 31) {
    static const unsigned char kKeyChar[] = {'\\', ']', '^', '_'};
    *k = CharKey(kKeyChar[c - 28], ModCtrl);
    k->ch = c;
    return 1;
  }
  if (c < 32) {
    *k = {};
    return 1;
  }
  if (!utf8_) {
    int cc = c >= 0xA0 ? CodepointToCp1252(c) : -1;
    *k = cc > 0 ? CharKey(static_cast<unsigned char>(cc), 0) : TermKey{};
    return 1;
  }
  size_t len = Utf8Length(c);
  if (len > b.size()) return force ? 1 : 0;
  size_t pos = 0;
  char32_t cp = NextCodepoint(b.substr(0, len), &pos);
  int cc = CodepointToCp1252(cp);
  *k = cc > 0 ? CharKey(static_cast<unsigned char>(cc), 0) : TermKey{};
  return pos ? pos : 1;
}

size_t KeyDecoder::Step(std::string_view b, bool force, std::vector<TermKey>* out) {
  // The longest known sequence at the front.
  const Seq* best = nullptr;
  bool longer_possible = false;
  for (const Seq& s : seqs_) {
    if (b.size() >= s.bytes.size()) {
      if (b.substr(0, s.bytes.size()) == s.bytes && (!best || s.bytes.size() > best->bytes.size())) best = &s;
    } else if (s.bytes.compare(0, b.size(), b) == 0) {
      longer_possible = true;
    }
  }
  if (longer_possible && !force) return 0;
  if (best) {
    out->push_back({best->vk, best->mods, -1});
    return best->bytes.size();
  }
  if (b[0] != kEsc) {
    TermKey k;
    size_t n = Plain(b, force, &k);
    if (n && k.vk) out->push_back(k);
    return n;
  }
  if (b.size() == 1) {
    if (!force) return 0;
    out->push_back({VK_ESCAPE, 0, 27});
    return 1;
  }
  // An unknown control sequence is skipped whole: ESC [ parameters final.
  if (b[1] == '[' && b.size() > 2) {
    size_t i = 2;
    while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 && static_cast<unsigned char>(b[i]) <= 0x3f) ++i;
    if (i < b.size()) return i + 1;
    return force ? b.size() : 0;
  }
  // Alt: Esc before a key.
  std::vector<TermKey> inner;
  size_t n = Step(b.substr(1), force, &inner);
  if (n == 0) return 0;
  if (inner.size() == 1 && inner[0].vk == VK_ESCAPE) {
    out->push_back(inner[0]);  // Esc Esc: Esc twice
    out->push_back(inner[0]);
    return n + 1;
  }
  for (TermKey k : inner) {
    k.mods |= ModAlt;
    k.ch = -1;  // with Alt a key types nothing
    out->push_back(k);
  }
  return n + 1;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<TermKey>* out) {
  buffer_.append(bytes);
  size_t pos = 0;
  while (pos < buffer_.size()) {
    size_t n = Step(std::string_view(buffer_).substr(pos), false, out);
    if (n == 0) break;
    pos += n;
  }
  buffer_.erase(0, pos);
}

void KeyDecoder::Flush(std::vector<TermKey>* out) {
  size_t pos = 0;
  while (pos < buffer_.size()) pos += Step(std::string_view(buffer_).substr(pos), true, out);
  buffer_.clear();
}

}  // namespace platform::terminal
