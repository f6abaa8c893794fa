// Batch speech from espeak-ng, for the voice-data builder: many short
// inputs, each given back as 16-bit samples at the voice's own rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SpeechRequest {
  std::string input;      // UTF-8 text, or espeak-ng phoneme mnemonics
  bool phonemes = false;  // input is phoneme mnemonics (sent inside [[ ]])
  int rate = 175;         // words per minute
  int pitch = 50;         // 0-99
  int range = 50;         // pitch range 0-99; 0 is a monotone
};

struct SpeechAudio {
  std::vector<int16_t> samples;
  int rate = 0;  // samples per second
  bool ok = false;
};

// True when espeak-ng can speak with this voice here ("mb-br1" needs the
// mbrola program and its br1 database).
bool EspeakVoiceWorks(const std::string& voice);
std::string EspeakVersion();

// Speaks every request with the voice. espeak-ng keeps its state in globals,
// so the work is spread over `workers` child processes, each with its own
// engine. Results come back in the order of the requests. False (with a
// message in *error) when the engine or the voice cannot start.
bool EspeakSynthesizeAll(const std::string& voice, const std::vector<SpeechRequest>& requests, int workers,
                         std::vector<SpeechAudio>* out, std::string* error);

// Processors this machine offers (at least 1).
int ProcessorCount();

}  // namespace platform
