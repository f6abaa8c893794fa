// terminfo through ncurses' low-level calls. term.h defines many macros,
// so it stays inside this file.
#include <curses.h>
#include <term.h>

#include "platform/terminal/terminal.h"

namespace platform::terminal {

bool LoadTerminfo(const std::string& name, int fd) {
  // Every setupterm makes a new description: the one before is freed.
  if (cur_term) del_curterm(cur_term);
  int err = 0;
  return setupterm(const_cast<char*>(name.c_str()), fd, &err) == OK && err == 1;
}

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

int NumCap(const char* name) {
  int n = tigetnum(name);
  return n < 0 ? -1 : n;
}

std::string Param(const std::string& cap, int a, int b) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

}  // namespace platform::terminal

namespace platform::terminal {

bool FlagCap(const char* name) { return tigetflag(name) > 0; }

}  // namespace platform::terminal
