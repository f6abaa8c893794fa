#include "console/window.h"

#include <vector>

#include "console/GnCrt.h"
#include "console/keys.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"

namespace gncrt {
namespace {

struct WindowState {
  bool check_break = true;
  bool fixed_colours = false;
  int32_t braille_setting = 0;
  std::function<void(uint32_t)> wave_done;
  std::vector<uint8_t> tone_image;
};

WindowState win;

const uint8_t* Row(int y) { return &Console().chars[y * kColumns]; }
const uint8_t* RowAttr(int y) { return &Console().attrs[y * kColumns]; }

}  // namespace

void SetWaveDoneHandler(std::function<void(uint32_t)> handler) { win.wave_done = std::move(handler); }

void DispatchMessage(const platform::Message& m) {
  using platform::MsgType;
  switch (m.type) {
    case MsgType::Char:
      TranslateChar(static_cast<uint8_t>(m.wparam), m.mods);
      break;
    case MsgType::KeyDown:
      TranslateKeyDown(m.wparam, m.mods);
      break;
    case MsgType::SysKeyDown:
      TranslateSysKeyDown(m.wparam, m.mods);
      break;
    case MsgType::KeyUp:
      ChordKeyUp(m.wparam, m.mods);
      break;
    case MsgType::WaveDone:
      if (win.wave_done) win.wave_done(m.wparam);
      break;
    case MsgType::Close:
      DoneConsole();
    case MsgType::FocusGained:
      Console().focused = true;
      if (Console().reading) ShowCaret();
      break;
    case MsgType::FocusLost:
      if (Console().reading) RemoveCaret();
      Console().focused = false;
      break;
    case MsgType::Paint:
      RepaintAll();
      break;
    default:
      // System characters, system key-ups and the wake-up messages need
      // nothing: they only end a wait.
      break;
  }
}

void CreateConsoleWindow() {
  State& s = Console();
  if (s.created) return;
  s.created = true;
  for (int i = 0; i < kColumns * kRows; ++i) {
    s.chars[i] = ' ';
    s.attrs[i] = s.text_attr;
  }
  s.wind_min = {0, 0};
  s.wind_max = {kColumns - 1, kRows - 1};
  platform::Window().Create(kColumns, kRows);
  SetBrailleMode(win.braille_setting);
}

void DestroyConsoleWindow() {
  RemoveCaret();
  platform::Window().Destroy();
}

void DrawStretch(int row, int l, int r) {
  if (r <= l) return;
  platform::Window().DrawRow(Console().wind_min.y + row, Console().wind_min.x + l, Console().wind_min.x + r,
                             Row(Console().wind_min.y + row), RowAttr(Console().wind_min.y + row));
}

void ScrollOneRow() { platform::Window().ScrollUp(Console().text_attr); }

void RepaintAll() { platform::Window().RepaintAll(Console().chars, Console().attrs); }

void ShowCaret() {
  State& s = Console();
  s.caret_shown = true;
  platform::Window().ShowCaret(s.wind_min.x + s.cursor.x, s.wind_min.y + s.cursor.y);
}

void RemoveCaret() {
  State& s = Console();
  if (!s.caret_shown) return;
  s.caret_shown = false;
  platform::Window().HideCaret();
}

void StartTone(uint16_t f) {
  StopTone();
  if (f == 0) return;
  platform::TraceLine("tone " + std::to_string(f));
  std::vector<uint8_t>& img = win.tone_image;
  img.assign(44 + 11025 + 2, 0);
  const int period = 11025 / f;
  const int half = period / 2;
  int k = 0;
  int s = 44;
  while (s <= 11025 - period) {
    for (int i = s; i < s + half; ++i) img[i] = 96;
    for (int i = s + half; i <= s + period; ++i) img[i] = 160;
    ++k;
    s = 44 + (k * 11025) / f;
  }
  img[s - 1] = 128;
  uint32_t data_size = static_cast<uint32_t>(s - 44);
  platform::WriteWaveHeader(img.data(), data_size);
  img.resize(44 + data_size);
  platform::Sound().PlayLoop(img.data(), img.size());
}

void StopTone() {
  if (win.tone_image.empty()) return;
  platform::Sound().StopLoop();
  win.tone_image.clear();
  platform::TraceLine("tone off");
}

bool CheckBreak() { return win.check_break; }
void SetCheckBreak(bool on) { win.check_break = on; }

void BreakProgram() {
  RemoveCaret();
  platform::Exit(255);
}

void TextBackground(uint8_t colour) {
  if (win.fixed_colours) return;
  Console().text_attr = static_cast<uint8_t>((Console().text_attr & 15) | (colour * 16));
}

}  // namespace gncrt
