// The speech session's state and the operations that tell whether sound
// is still playing, stop it, and keep clips from overlapping an engine.
#pragma once
#include <cstdint>
#include <string>

namespace gnwin {

struct SpeechState {
  bool engine_open = false;
  int32_t engine_type = 4;
  bool engine_pending = true;
  bool stop_requested = false;
  int32_t pause_full_stop = 250;
  int32_t pause_comma = 150;
  int32_t pause_colon = 200;
  bool collect_mode = false;
  std::string collected;
  std::string phonemes;
  bool echo = true;  // echo of typed characters in line input
  int32_t speed = 3;  // the session's speed, 1-5, as it last started
};

SpeechState& Speech();
void ResetSpeech();

bool SpeechBusy();
void StopSpeech();
void WaitPendingSpeech();
// As long as SpeechBusy answers true, wait for the next message.
void WaitUntilQuiet();

// The wake-up messages carry no data: they only end a wait.
constexpr uint32_t kWakeSpeech = 1123;
constexpr uint32_t kWakeEngine = 2980;

}  // namespace gnwin
