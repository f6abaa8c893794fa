/*
 * Opens and closes the console window, hands its messages to the key, Braille, caret and magnifier
 * code, and plays tones. DispatchMessage is the entry for messages and acts while win.procedure is
 * true; CreateConsoleWindow sets that flag, and the exit procedure or DestroyConsoleWindow clears
 * it. The drawing and caret functions turn positions in the text window into absolute cells by
 * adding wind_min, then leave the pixels to the video functions.
 */
#include "console/window.h"

#include <algorithm>
#include <vector>

#include "console/GnCrt.h"
#include "console/braille.h"
#include "console/keys.h"
#include "console/video.h"
#include "platform/cp1252.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"

namespace gncrt {
namespace {

struct WindowState {
  bool check_break = true;
  std::function<void(uint32_t)> wave_done;
  std::function<void(const platform::Message&)> engine;
  // Also the sign that a tone is on: StopTone does nothing while it is empty.
  std::vector<uint8_t> tone_image;
  bool procedure = true;  // false once the default procedure stands in
};

WindowState win;

int LowWord(uint32_t v) { return static_cast<int>(v & 0xFFFF); }
int HighWord(uint32_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }

void Paint(const platform::Message& m) {
  // wparam packs left and top, lparam right and bottom, 16 bits each; the differences give width
  // and height.
  auto lp = static_cast<uint32_t>(m.lparam);
  PaintRect(
      {LowWord(m.wparam), HighWord(m.wparam), LowWord(lp) - LowWord(m.wparam), HighWord(lp) - HighWord(m.wparam)});
}

// The platform's own handling of a system key: Alt+F4 closes the window.
void DefaultSysKey(const platform::Message& m) {
  if (m.wparam == platform::VK_F4 && (m.mods & platform::ModAlt))
    platform::PostMessage({platform::MsgType::Close, 0, 0, 0});
}

// Ends the program while the window stands: the window says so.
void ExitProcedure() {
  // Clearing procedure below makes a second call do nothing.
  if (!Console().created || !win.procedure) return;
  platform::Window().SetTitle("Programa terminado");
  SetCheckBreak(false);
  win.procedure = false;
}

}  // namespace

void SetWaveDoneHandler(std::function<void(uint32_t)> handler) { win.wave_done = std::move(handler); }
void SetEngineHandler(std::function<void(const platform::Message&)> handler) { win.engine = std::move(handler); }

void DispatchMessage(const platform::Message& m) {
  using platform::MsgType;
  if (!win.procedure) return;
  switch (m.type) {
    case MsgType::Char:
      TranslateChar(static_cast<uint8_t>(m.wparam), m.mods);
      break;
    case MsgType::KeyDown:
      TranslateKeyDown(m.wparam, m.mods);
      break;
    case MsgType::SysKeyDown:
      if (!TranslateSysKeyDown(m.wparam, m.mods)) DefaultSysKey(m);
      break;
    case MsgType::KeyUp:
      ChordKeyUp(m.wparam, m.mods);
      break;
    case MsgType::BrailleKey:
      BrailleKeyMessage(m);
      break;
    case MsgType::WaveDone:
      if (win.wave_done) win.wave_done(m.wparam);
      break;
    case MsgType::Close:
      DoneConsole();
      break;
    case MsgType::FocusGained:
      Console().focused = true;
      if (Console().reading) ShowCaret();
      break;
    case MsgType::FocusLost:
      if (Console().reading) RemoveCaret();
      Console().focused = false;
      break;
    case MsgType::Paint:
      if (Console().created) Paint(m);
      break;
    case MsgType::MouseDown:
      if (m.wparam == 3)
        MagnifierDown(LowWord(static_cast<uint32_t>(m.lparam)), HighWord(static_cast<uint32_t>(m.lparam)));
      break;
    case MsgType::MouseMove:
      MagnifierMove(LowWord(static_cast<uint32_t>(m.lparam)), HighWord(static_cast<uint32_t>(m.lparam)));
      break;
    case MsgType::MouseUp:
      if (m.wparam == 3) MagnifierUp();
      break;
    default:
      // System characters, system key-ups and the wake-up messages need
      // nothing: they only end a wait.
      break;
  }
  // Called after the switch has acted on the message, whatever its type.
  if (win.engine) win.engine(m);
}

void CreateConsoleWindow() {
  State& s = Console();
  if (s.created) return;
  platform::Surface& w = platform::Window();
  Video& v = VideoState();
  // The order matters: the settings choose the font, the font gives the metrics, and
  // ComputeWindowSpec sizes the window from them.
  v.settings = ReadVideoSettings(w.WorkArea());
  s.text_attr = InitialTextAttr(v.settings);
  w.CreateFont({v.settings.face, v.settings.char_width, v.settings.char_height, v.settings.weight});
  v.metrics = w.Metrics();
  v.frame = w.Frame();
  // Creation allocates the screen.
  s.created = true;
  for (int i = 0; i < kColumns * kRows; ++i) {
    s.chars[i] = ' ';
    s.attrs[i] = s.text_attr;
  }
  s.wind_min = {0, 0};
  s.wind_max = {kColumns - 1, kRows - 1};
  win.procedure = true;
  w.Create(ComputeWindowSpec(v, w.ScreenRect(), s.screen_size.y));
  RepaintAll();
  OpenBrailleDisplay();
  // Comes last because it may sound tones or give the terminal notice, and by now the window
  // stands and is painted.
  SetBrailleMode(v.settings.braille_mode);
}

void DestroyConsoleWindow() {
  RemoveCaret();
  StopTone();
  // Cleared before Destroy, so that messages reaching DispatchMessage from here on are dropped.
  win.procedure = false;
  platform::Window().Destroy();
}

void DrawStretch(int row, int l, int r) {
  if (r <= l) return;
  const State& s = Console();
  // row, l and r count from the text window's corner: with wind_min at column 10, row 5, row 2 and
  // columns 0 to 3 become row 7, columns 10 to 13.
  DrawCells(s.wind_min.y + row, s.wind_min.x + l, s.wind_min.x + r);
  platform::Window().Update();
}

void ScrollOneRow() {
  const State& s = Console();
  // wind_max is inclusive, hence the 1: rows 0 to 24 are 25.
  ScrollWindowUp(s.text_attr, s.wind_max.y - s.wind_min.y + 1);
}

void RepaintAll() {
  platform::Surface& w = platform::Window();
  PaintRect({0, 0, w.ClientWidth(), w.ClientHeight()});
}

void ShowCaret() {
  State& s = Console();
  s.caret_shown = true;
  PlaceCaret(s.wind_min.x + s.cursor.x, s.wind_min.y + s.cursor.y);
}

void FollowCursor() {
  const State& s = Console();
  if (!s.created) return;
  // Past the last column the cursor is still on its row's last cell.
  ShowCell(std::min(s.wind_min.x + s.cursor.x, kColumns - 1), s.wind_min.y + s.cursor.y);
}

void RemoveCaret() {
  State& s = Console();
  if (!s.caret_shown) return;
  s.caret_shown = false;
  DropCaret();
}

void StartTone(uint16_t f) {
  // The old loop ends before its image is replaced; a frequency of 0 therefore just silences the
  // tone.
  StopTone();
  if (f == 0) return;
  win.tone_image = ToneImage(f);
  platform::TraceLine("tone " + std::to_string(f));
  platform::Sound().PlayLoop(win.tone_image.data(), win.tone_image.size());
}

// Builds up to a second of square wave at 11025 bytes a second, with levels 96 and 160, ending
// where a period would start so that the loop joins evenly. f is a divisor and must not be 0;
// StartTone returns before that.
std::vector<uint8_t> ToneImage(uint16_t f) {
  constexpr int kHead = platform::kWaveHeaderSize;
  std::vector<uint8_t> img(kHead + 11025 + 2, 0);
  const int period = 11025 / f;
  const int half = period / 2;
  int k = 0;
  int s = kHead;
  while (s <= 11025 - period) {
    for (int i = s; i < s + half; ++i) img[i] = 96;
    for (int i = s + half; i <= s + period; ++i) img[i] = 160;
    ++k;
    // Worked out from k instead of adding period, so fractions are not lost: at 1000 Hz a period
    // is 11.025 bytes, and the start after 40 periods is 441 bytes in, where adding 11 would give
    // 440.
    s = kHead + (k * 11025) / f;
  }
  img[s - 1] = 128;
  auto data_size = static_cast<uint32_t>(s - kHead);
  platform::WriteWaveHeader(img.data(), data_size);
  img.resize(kHead + data_size);
  return img;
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
  InitConsole();
  if (VideoState().settings.fixed_colours) return;
  // Replaces the background half and keeps the letter colour: attribute 7 with colour 1 becomes
  // 23.
  Console().text_attr = static_cast<uint8_t>((Console().text_attr & 15) | (colour * 16));
}

void RunExitProcedure() { ExitProcedure(); }
bool WindowProcedureInPlace() { return win.procedure; }

// The wave and engine handlers stay registered.
void ResetWindow() {
  StopTone();
  win.check_break = true;
  win.procedure = true;
  ResetVideo();
}

}  // namespace gncrt
