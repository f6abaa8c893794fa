// terminfo through ncurses' low-level calls. term.h defines many macros,
// so it stays inside this file.
#include <curses.h>
#include <term.h>

#include "platform/dynlib.h"
#include "platform/terminal/terminal.h"

namespace platform::terminal {
namespace {

SharedLibrary& Tinfo() {
  static SharedLibrary lib("libtinfo.so.6");
  return lib;
}

}  // namespace

bool LoadTerminfo(const std::string& name, int fd) {
  if (!Tinfo().Available()) return false;
  // Every setupterm makes a new description: the one before is freed.
  if (TERMINAL* old = GN_DYNAMIC(Tinfo(), set_curterm)(nullptr)) GN_DYNAMIC(Tinfo(), del_curterm)(old);
  int err = 0;
  return GN_DYNAMIC(Tinfo(), setupterm)(const_cast<char*>(name.c_str()), fd, &err) == OK && err == 1;
}

std::string Cap(const char* name) {
  if (!Tinfo().Available()) return "";
  const char* s = GN_DYNAMIC(Tinfo(), tigetstr)(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

int NumCap(const char* name) {
  if (!Tinfo().Available()) return -1;
  int n = GN_DYNAMIC(Tinfo(), tigetnum)(name);
  return n < 0 ? -1 : n;
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty() || !Tinfo().Available()) return "";
  const char* s = GN_DYNAMIC(Tinfo(), tiparm)(cap.c_str(), a, b);
  return s ? s : "";
}

}  // namespace platform::terminal

namespace platform::terminal {

bool FlagCap(const char* name) { return Tinfo().Available() && GN_DYNAMIC(Tinfo(), tigetflag)(name) > 0; }

}  // namespace platform::terminal
