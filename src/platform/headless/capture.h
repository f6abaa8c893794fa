// The capture device: the wave output of headless runs. It plays each block
// for exactly its duration on the virtual clock, then posts its block-done
// message; everything it plays can go into one WAV file. Tests read its log
// and can make it fail the way a sound card does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave_out.h"

namespace platform::headless {

struct CaptureEvent {
  enum Kind { Open, Write, Done, Reset, Close } kind = Open;
  uint64_t at_ms = 0;
  WaveFormat format;           // Open, Write: the open format
  int32_t device_id = -1;      // Open
  uint32_t block_id = 0;       // Write, Done
  std::vector<uint8_t> bytes;  // Write: what the block holds
  uint64_t start_ms = 0;       // Write: when it starts sounding
  uint64_t end_ms = 0;         // Write: when it would end; Done: when it did
};

struct CaptureLog {
  bool record = true;  // false: events stay empty (a long run keeps no copy of its sound)
  std::vector<CaptureEvent> events;
  // Test knobs: the next opens answer "already allocated"; the next prepares
  // or unprepares fail with the given code.
  int open_busy = 0;
  int fail_prepare = 0;
  int32_t unprepare_code = kWaveOk;
  int fail_unprepare = 0;
};

// The device installed for headless runs, from a clean start; wav_out
// empty: no file (a file already being written is closed).
WaveOut* InstallCapture(const std::string& wav_out, std::string* error = nullptr);
CaptureLog& Capture();
// Empties the log and its knobs; whether it records stays as it was.
void ClearCapture();
// Writes what the sound file still holds in memory and its final sizes.
void FinishCaptureFile();
// The output devices' names (headless default: one device).
void SetCaptureDeviceNames(const std::vector<std::string>& names);

}  // namespace platform::headless
