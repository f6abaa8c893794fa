// The input script: one command a line, turned into events on the clock.
#include <cstdio>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/braille.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/headless/braille_fake.h"
#include "platform/headless/headless.h"
#include "platform/headless/surface.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace platform::headless {
namespace {

bool ParseMods(const std::string& s, uint32_t* mods) {
  *mods = 0;
  if (s.empty()) return true;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, '+')) {
    if (part == "ctrl")
      *mods |= ModCtrl;
    else if (part == "alt")
      *mods |= ModAlt;
    else if (part == "shift")
      *mods |= ModShift;
    else
      return false;
  }
  return true;
}

struct KeySpec {
  uint32_t vk = 0;
  int ch = -1;  // code page 1252 character the key types, -1 for none
  uint32_t mods = 0;
};

bool ParseKey(const std::string& name, const std::string& mods_text, KeySpec* k) {
  if (!ParseMods(mods_text, &k->mods)) return false;
  uint32_t vk = VkFromName(name);
  if (vk) {
    // Ctrl+Pause is the Break key of a PC keyboard.
    if (vk == VK_PAUSE && (k->mods & ModCtrl)) vk = VK_CANCEL;
    k->vk = vk;
    k->ch = vk == VK_SPACE ? ' ' : ControlCharForKey(vk, k->mods);
    return true;
  }
  std::string cp = Utf8ToCp1252(name);
  if (cp.size() != 1) return false;
  unsigned char c = static_cast<unsigned char>(cp[0]);
  bool shift = false;
  k->vk = VkForChar(c, &shift);
  if (shift) k->mods |= ModShift;
  if ((k->mods & ModShift) && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  int ctrl_char = ControlCharForKey(k->vk, k->mods);
  if (ctrl_char < 0 && !(k->mods & ModAlt)) ctrl_char = ControlCharForSymbol(c, k->mods & ModShift);
  if (k->mods & ModCtrl)
    k->ch = ctrl_char;  // Ctrl+letter gives its control code; Ctrl+Alt gives none
  else
    k->ch = c;
  return true;
}

void Down(const KeySpec& k) { PostKeyDown(k.vk, k.ch, k.mods); }
void Up(const KeySpec& k) { PostKeyUp(k.vk, k.mods); }

// Virtual time a script may reach: about thirty years, far inside what
// the clock's arithmetic holds.
constexpr uint64_t kMaxScriptMs = 1000000000000ull;

// Up to max_digits decimal digits at *pos, then the separator sep (or the
// end when sep is 0).
bool Field(const std::string& text, size_t* pos, size_t max_digits, char sep, int* value) {
  size_t start = *pos;
  int v = 0;
  while (*pos < text.size() && *pos - start < max_digits && text[*pos] >= '0' && text[*pos] <= '9')
    v = v * 10 + (text[(*pos)++] - '0');
  if (*pos == start) return false;
  if (sep ? (*pos >= text.size() || text[*pos] != sep) : *pos != text.size()) return false;
  if (sep) ++*pos;
  *value = v;
  return true;
}

// YYYY-MM-DD HH:MM:SS, a real date of the years 1 to 9999.
bool ParseClock(const std::string& text, int64_t* epoch) {
  size_t p = 0;
  int y, mo, d, h, mi, s;
  if (!Field(text, &p, 4, '-', &y) || !Field(text, &p, 2, '-', &mo) || !Field(text, &p, 2, ' ', &d) ||
      !Field(text, &p, 2, ':', &h) || !Field(text, &p, 2, ':', &mi) || !Field(text, &p, 2, 0, &s))
    return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 ||
      s > 59)
    return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  *epoch = static_cast<int64_t>(timegm(&tm));
  return true;
}

void SplitCommand(const std::string& line, std::string* cmd, std::string* rest);

// Dot digits 1-8, each once: "125" is dots 1, 2 and 5.
bool ParseDots(const std::string& s, uint32_t* dots) {
  *dots = 0;
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '1' || c > '8') return false;
    uint32_t bit = 1u << (c - '1');
    if (*dots & bit) return false;
    *dots |= bit;
  }
  return true;
}

bool SmallNumber(const std::string& s, int max, int* v) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  *v = std::stoi(s);
  return *v <= max;
}

// The Braille display's commands: "braille N" gives the run a display of N
// cells; "braille route N" (N from 1), "left", "right", "up", "down",
// "home", "dots 125", "space [125]" and "key NAME" are its keys.
bool ParseBraille(const std::string& rest, std::function<void()>* event) {
  std::string what, arg;
  SplitCommand(rest, &what, &arg);
  int n = 0;
  if (arg.empty() && SmallNumber(what, 255, &n)) {
    *event = [n] { AttachFakeBraille(n); };
    return true;
  }
  BrailleKeyKind kind;
  intptr_t value = 0;
  static const struct {
    const char* name;
    BrailleKeyKind kind;
  } kPlain[] = {{"left", kBraillePanLeft}, {"right", kBraillePanRight}, {"up", kBrailleLineUp},
                {"down", kBrailleLineDown}, {"home", kBrailleHome}};
  bool found = false;
  for (const auto& p : kPlain)
    if (what == p.name && arg.empty()) {
      kind = p.kind;
      found = true;
    }
  if (!found) {
    uint32_t dots = 0;
    if (what == "route" && SmallNumber(arg, 255, &n) && n >= 1) {
      kind = kBrailleRoute;
      value = n - 1;
    } else if (what == "dots" && ParseDots(arg, &dots)) {
      kind = kBrailleDots;
      value = dots;
    } else if (what == "space" && (arg.empty() || ParseDots(arg, &dots))) {
      kind = kBrailleDots;
      value = dots | kDotSpace;
    } else if (what == "key" && VkFromName(arg)) {
      kind = kBrailleKey;
      value = VkFromName(arg);
    } else {
      return false;
    }
  }
  *event = [kind, value] { FakeBrailleKey(kind, value); };
  return true;
}

// Splits "cmd rest": the command word, then everything after one blank.
void SplitCommand(const std::string& line, std::string* cmd, std::string* rest) {
  size_t sp = line.find(' ');
  *cmd = line.substr(0, sp);
  *rest = sp == std::string::npos ? "" : line.substr(sp + 1);
}

}  // namespace

bool Start(const std::string& script_path, std::string* error) {
  ResetClock();
  ResetMemory();
  EmptyMemoryClipboard();
  ResetFakeBraille();
  // The machine's local date and time, until a clock line sets another: a
  // run says the time it is; repeatable runs set their clock.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  SetWallClock(static_cast<int64_t>(timegm(&local)));
  if (script_path.empty()) return true;
  std::string text;
  if (!ReadRegularFile(script_path, &text, kMaxTextData)) {
    if (error) *error = "Não foi possível abrir o roteiro " + script_path;
    return false;
  }
  std::istringstream in(text);
  uint64_t t = 0;
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string cmd, rest;
    SplitCommand(raw, &cmd, &rest);
    if (cmd.empty() || cmd[0] == '#') continue;
    auto bad = [&] {
      if (error) *error = script_path + ":" + std::to_string(line_no) + ": comando inválido: " + raw;
      return false;
    };
    auto out_of_range = [&] {
      if (error) *error = script_path + ":" + std::to_string(line_no) + ": valor fora do intervalo: " + raw;
      return false;
    };
    if (cmd == "type") {
      size_t pos = 0;
      while (pos < rest.size()) {
        size_t start = pos;
        NextCodepoint(rest, &pos);
        KeySpec k;
        std::string one = rest.substr(start, pos - start);
        if (one == " ") {
          k.vk = VK_SPACE;
          k.ch = ' ';
        } else if (!ParseKey(one, "", &k)) {
          continue;  // a character the code page lacks cannot be typed
        }
        Schedule(t, [k] {
          Down(k);
          Up(k);
        });
      }
    } else if (cmd == "key" || cmd == "down" || cmd == "up") {
      std::string name, mods;
      SplitCommand(rest, &name, &mods);
      KeySpec k;
      if (name.empty() || !ParseKey(name, mods, &k)) return bad();
      if (cmd == "key")
        Schedule(t, [k] {
          Down(k);
          Up(k);
        });
      else if (cmd == "down")
        Schedule(t, [k] { Down(k); });
      else
        Schedule(t, [k] { Up(k); });
    } else if (cmd == "wait") {
      // Digits only; the whole script stays within kMaxScriptMs.
      if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return bad();
      uint64_t ms = 0;
      for (char c : rest) {
        ms = ms * 10 + static_cast<uint64_t>(c - '0');
        if (ms > kMaxScriptMs - t) return out_of_range();
      }
      t += ms;
    } else if (cmd == "clock") {
      int64_t epoch;
      if (!ParseClock(rest, &epoch))
        return rest.find_first_not_of("0123456789-: ") == std::string::npos ? out_of_range() : bad();
      Schedule(t, [epoch] { SetWallClock(epoch); });
    } else if (cmd == "clipboard") {
      std::string text = Utf8ToCp1252(rest);
      Schedule(t, [text] { Clip().Put(text); });
    } else if (cmd == "dump") {
      Schedule(t, [] { RunDumpHook(); });
    } else if (cmd == "braille") {
      std::function<void()> event;
      if (!ParseBraille(rest, &event)) return bad();
      Schedule(t, event);
    } else if (cmd == "close") {
      Schedule(t, [] { PostMessage({MsgType::Close, 0, 0, 0}); });
    } else {
      return bad();
    }
  }
  return true;
}

}  // namespace platform::headless
