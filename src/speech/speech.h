// The speech session's state and the operations that tell whether sound
// is still playing, stop it, and keep clips from overlapping an engine.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gnwin {

struct SpeechState {
  bool engine_open = false;
  int32_t engine_type = 4;
  bool engine_pending = true;
  bool stop_requested = false;
  bool collect_mode = false;
  std::string collected;
  std::string phonemes;
  bool echo = true;   // echo of typed characters in line input
  int32_t speed = 3;  // the session's speed, 1-5, as it last started
  // What was said since the last key read, for saying it again: the texts
  // in order, each spelled or not (clicks and buzzes are not texts).
  std::vector<std::pair<std::string, bool>> last_said;
  uint32_t last_said_key = 0;  // the console's keys_read when it began
  int32_t speaking = 0;        // inside SpeakText: its spelled pieces are not texts of their own
  // Screen-reader mode (LEITORDETELA, --screen-reader): nothing is played,
  // what would be said is shown on the status line for the user's own
  // screen reader or Braille display.
  bool screen_reader = false;
  bool screen_reader_asked = false;  // on the command line
  // The screen row that shows what is said (1-based; 0: no status line),
  // and what it shows: the texts said since the last key read.
  int32_t status_row = 0;
  std::string status;
  uint32_t status_key = 0;
};

SpeechState& Speech();
// Keeps a text said for saying it again; texts said for one key are kept
// together.
void RememberSaid(const std::string& text, bool spelled);
void ResetSpeech();

// Shows a text said, or a reading said as words in text form, on the
// status line; the texts said for one key stand there together.
void ShowSaid(const std::string& text);
// What the status line shows: the end of the texts said for the last key
// read (empty until it says something).
std::string StatusText();
// Moves the status line to another row (the grid view has its own);
// 0 takes it away.
void SetStatusRow(int32_t row);

bool SpeechBusy();
void StopSpeech();
void WaitPendingSpeech();
// As long as SpeechBusy answers true, wait for the next message.
void WaitUntilQuiet();

// The wake-up messages carry no data: they only end a wait.
constexpr uint32_t kWakeSpeech = 1123;
constexpr uint32_t kWakeEngine = 2980;

}  // namespace gnwin
