// The console window: its procedure, drawing for the screen, the exit
// procedure and the tones. Backends only put cells on the screen.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/platform.h"

namespace gncrt {

// The window procedure: serves one message.
void DispatchMessage(const platform::Message& m);
// The wave player's block-done handler (registered from above).
void SetWaveDoneHandler(std::function<void(uint32_t block)> handler);
// The voice engines' handler (registered from above): it gets their notices
// and looks at every other message once it is served, since a finished
// block or a queued key may call for more samples or a cut.
void SetEngineHandler(std::function<void(const platform::Message&)> handler);

// Reads the settings and creates the window (once); then the screen exists.
void CreateConsoleWindow();
void DestroyConsoleWindow();

// Drawing operations for the screen (0-based, relative to the text window).
void DrawStretch(int row, int l, int r);
void ScrollOneRow();
void RepaintAll();
void ShowCaret();
void RemoveCaret();
// The cursor's cell stays in view where the window shows only part.
void FollowCursor();

// Looping square-wave tone (Braille mode changes).
void StartTone(uint16_t hz);
void StopTone();
// The tone's WAV image: about one second of square wave at f Hz.
std::vector<uint8_t> ToneImage(uint16_t f);

bool CheckBreak();
void SetCheckBreak(bool on);

// What runs when the program ends while the window stands.
void RunExitProcedure();
bool WindowProcedureInPlace();
// Back to the state at module start (tests).
void ResetWindow();

// Ends the program at once: caret removed, exit code 255 (break, quit).
[[noreturn]] void BreakProgram();

}  // namespace gncrt
