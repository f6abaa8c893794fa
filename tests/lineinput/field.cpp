/*
 * Turns script lines into key events on the headless platform's virtual clock and reads back the
 * trace they cause. A key goes from MakeKey to At, which books a Press at next_key_at; waits and
 * Call move that same counter on, so keys and checks run in script order. StartHeadless has to
 * come before the rest, since it initialises the platform and sets the path that NewTrace reads.
 */
#include "field.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/GnCrt.h"
#include "console/window.h"
#include "platform/clipboard.h"
#include "platform/cp1252.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "support/run.h"

namespace fieldtest {
namespace {

std::string trace_path;
std::streamoff trace_read = 0;
// Virtual time of the latest booked key, check or wait; the next one is counted from here.
uint64_t next_key_at = 0;

struct Key {
  uint32_t vk = 0;
  int ch = -1;
  uint32_t mods = 0;
};

uint32_t Mods(const std::string& s) {
  uint32_t m = 0;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, '+')) {
    if (part == "ctrl")
      m |= platform::ModCtrl;
    else if (part == "alt")
      m |= platform::ModAlt;
    else if (part == "shift")
      m |= platform::ModShift;
  }
  return m;
}

Key MakeKey(const std::string& name, uint32_t mods) {
  Key k;
  k.mods = mods;
  if (uint32_t vk = platform::VkFromName(name)) {
    k.vk = vk;
    k.ch = vk == platform::VK_SPACE ? ' ' : platform::ControlCharForKey(vk, mods);
    return k;
  }
  std::string cp = platform::Utf8ToCp1252(name);
  // A name with no character in code page 1252 converts to nothing and is typed as a space.
  unsigned char c = cp.empty() ? ' ' : static_cast<unsigned char>(cp[0]);
  bool shift = false;
  k.vk = platform::VkForChar(c, &shift);
  if (shift) k.mods |= platform::ModShift;
  k.ch = (mods & platform::ModCtrl) ? platform::ControlCharForKey(k.vk, k.mods) : c;
  return k;
}

void Press(const Key& k) {
  platform::PostKeyDown(k.vk, k.ch, k.mods);
  platform::PostKeyUp(k.vk, k.mods);
}

void At(const Key& k) {
  namespace h = platform::headless;
  // Counts from whichever is later, so a script given after the clock has moved on is not booked
  // in the past: with the last key at 400 and the clock at 1000, the next key comes at 1300.
  next_key_at = std::max(next_key_at, h::Now()) + 300;
  h::Schedule(next_key_at, [k] { Press(k); });
}

}  // namespace

void StartHeadless() {
  static bool started = false;
  if (started) return;
  started = true;
  std::string dir = testsupport::TempDir("lineinput");
  // Set before Init, so that nothing started from there on looks into the user's own
  // configuration.
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  trace_path = dir + "/trace.txt";
  platform::Options o;
  o.headless = true;
  o.trace_path = trace_path;
  std::string error;
  if (!platform::Init(o, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(1);
  }
  platform::SetExitHook([] {
    std::fprintf(stderr, "the line input waited for a key that the test never gives\n");
    std::_Exit(1);
  });
  gncrt::SetCheckBreak(false);  // Alt+F1 reaches the program
}

void Schedule(const std::vector<std::string>& script) {
  for (const std::string& line : script) {
    size_t sp = line.find(' ');
    std::string cmd = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (cmd == "type") {
      for (size_t pos = 0; pos < rest.size();) {
        size_t start = pos;
        platform::NextCodepoint(rest, &pos);
        At(MakeKey(rest.substr(start, pos - start), 0));
      }
    } else if (cmd == "key") {
      size_t sp2 = rest.find(' ');
      At(MakeKey(rest.substr(0, sp2), sp2 == std::string::npos ? 0 : Mods(rest.substr(sp2 + 1))));
    } else if (cmd == "wait") {
      // Books no event. The gap adds to the usual 300 ms, so after "wait 3000" the next key comes
      // 3300 ms after the last one.
      next_key_at = std::max(next_key_at, platform::headless::Now()) + std::stoul(rest);
    } else if (cmd == "clipboard") {
      std::string text = platform::Utf8ToCp1252(rest);
      for (size_t p; (p = text.find("\\r")) != std::string::npos;) text.replace(p, 2, "\r");
      for (size_t p; (p = text.find("\\n")) != std::string::npos;) text.replace(p, 2, "\n");
      // Takes effect while the script is being read, not at a point on the clock like the keys.
      platform::Clip().Put(text);
    }
  }
}

// The check takes a slot of its own, 300 ms after the last key and 300 ms before the next. It runs
// later, so whatever it captures by reference must still exist then.
void Call(std::function<void()> check) {
  namespace h = platform::headless;
  next_key_at = std::max(next_key_at, h::Now()) + 300;
  h::Schedule(next_key_at, std::move(check));
}

void PauseTrace() { platform::TraceClose(); }

void ResumeTrace() {
  platform::TraceOpen(trace_path);
  trace_read = 0;
}

std::vector<std::string> NewTrace() {
  std::ifstream in(trace_path, std::ios::binary);
  in.seekg(trace_read);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  // Reading to the end leaves the stream in a failed state, in which tellg would give -1 instead
  // of the offset for the next call.
  in.clear();
  in.seekg(0, std::ios::end);
  trace_read = in.tellg();
  return lines;
}

std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& kinds) {
  return testsupport::Only(lines, kinds);
}

}  // namespace fieldtest
