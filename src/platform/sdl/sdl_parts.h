// The SDL pieces of the real backend: the console window and its font,
// the keyboard and mouse, the clipboard and the message box.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/surface.h"

namespace platform::sdl {

// The cell font: a face found with fontconfig, glyphs drawn one per cell.
class CellFont {
 public:
  ~CellFont();
  // false: the face could not be opened; a monospace stand-in is used.
  bool Open(const FontSpec& spec);
  FontMetrics Metrics() const { return metrics_; }
  // The cell of character c (code page 1252) in its colours, in format.
  SDL_Surface* Cell(uint8_t c, Rgb fg, Rgb bg, uint32_t format);
  const std::string& File() const { return file_; }

 private:
  void Clear();
  struct Impl;
  Impl* impl_ = nullptr;
  FontMetrics metrics_;
  std::string file_;
};

// The font file fontconfig gives for a face and weight, asked for a
// monospace one so that a missing face falls back to the closest.
bool FindFontFile(const std::string& face_utf8, int weight, std::string* file, int* index);

Surface* SdlWindow();
// Where the window's top-left lies in what is drawn (not 0 when the cells
// do not fit the screen): pointer positions are given from there.
void ViewOrigin(int* x, int* y);
// What the window must do for its own events (exposure, resizing).
void WindowEvent(const SDL_WindowEvent& e);
Clipboard* SdlClipboard();
MessageBoxer* SdlMessageBox();

// n (1-12) when the window system's message is a key whose own keysym is
// XF86Switch_VT_n (*down: pressed, else released); else 0.
int SwitchVtNumber(const SDL_SysWMmsg* msg, bool* down);

// Turns one SDL input event into messages; next is the event after it
// (nullptr if none), which tells AltGr from Alt.
void TranslateEvent(const SDL_Event& e, const SDL_Event* next);

}  // namespace platform::sdl
