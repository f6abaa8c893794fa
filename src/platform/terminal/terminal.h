// The text-terminal backend: the console screen drawn in the terminal the
// program runs in, keys read from it. Internal to the platform layer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace platform::terminal {

// ---- terminfo (the only file that includes the curses headers)

// Loads the description of terminal `name` as the current one; false when
// terminfo has no such terminal.
bool LoadTerminfo(const std::string& name, int fd);
// A string capability of the current terminal; empty when it has none.
std::string Cap(const char* name);
// A numeric capability; -1 when absent.
int NumCap(const char* name);
// A boolean capability.
bool FlagCap(const char* name);
// A parameterised capability with its parameters filled in.
std::string Param(const std::string& cap, int a, int b = 0);

// ---- key sequences

// One key as the terminal gave it: a virtual key with its modifiers, and
// the code page 1252 character it types (-1 for none).
struct TermKey {
  uint32_t vk = 0;
  uint32_t mods = 0;
  int ch = -1;
  bool operator==(const TermKey&) const = default;
};

// Ctrl+Q ends the program in a terminal, as Ctrl+Pause does in the window:
// no command uses it, while the terminal's own quit character, Ctrl+\, is
// a key of the line input.
constexpr int kBreakChar = 0x11;

class KeyDecoder {
 public:
  // The key sequences of the terminals named: the first one's win where two
  // give the same bytes. Loading changes the current terminfo entry.
  void LoadTerminals(const std::vector<std::string>& names, int fd);
  void Add(const std::string& seq, uint32_t vk, uint32_t mods);
  // Characters come in UTF-8, else one byte each in Latin-1.
  void SetUtf8(bool on) { utf8_ = on; }
  // Decodes what has arrived; a sequence cut short waits for the rest.
  void Feed(std::string_view bytes, std::vector<TermKey>* out);
  bool Pending() const { return !buffer_.empty(); }
  // The rest did not come in time: what waits is taken as typed (a lone
  // Esc is the Esc key).
  void Flush(std::vector<TermKey>* out);
  size_t Size() const { return seqs_.size(); }

 private:
  // 0: nothing decodable yet; else bytes taken from the front.
  size_t Step(std::string_view b, bool force, std::vector<TermKey>* out);
  size_t Plain(std::string_view b, bool force, TermKey* k);
  struct Seq {
    std::string bytes;
    uint32_t vk, mods;
  };
  std::vector<Seq> seqs_;
  std::string buffer_;
  int break_char_ = kBreakChar;
  bool utf8_ = true;
};

// Whether the locale says the terminal speaks UTF-8 (also when it says
// nothing).
bool Utf8Locale();

// ---- the screen

// Colour number 0-15 of the console's palette nearest to an RGB value.
int PaletteIndex(Rgb c);
// A surface of 1 x 1 "pixels": every pixel is a cell of the terminal.
Surface* TerminalSurface();
// Output of the surface goes to this descriptor; the terminal's size.
void SetSurfaceOutput(int fd, int cols, int rows);
// Redraws every cell on the next update (after a resize or a resume).
void InvalidateTerminal();

}  // namespace platform::terminal
