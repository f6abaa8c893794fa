// The engine driver: MBROLA bound at run time, the voice database found
// through the registry, the five data files loaded, and each text run
// through normalisation, tokens and contours, transcription, durations and
// pitch, then MBROLA, whose 16 kHz 16-bit mono samples go in chunks of
// about half a second to the wave player, or into a WAV file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace zorna {

constexpr uint32_t kZornaRate = 16000;
constexpr int kReadSamples = 16000;
constexpr uint32_t kChunkQueueAt = 16000;  // bytes: a chunk goes out before it would reach this
constexpr uint32_t kChunkRoom = 32000;
constexpr uint32_t kShortestChunk = 256;
constexpr size_t kLastErrorMax = 255;

struct ZornaEngine {
  std::string output_name;  // the WAV file of the next open; empty: play
  bool file_output = false;
  std::FILE* out = nullptr;
  bool write_failed = false;
  std::string last_error;
  std::string open_failure;
  double pitch_factor = 1.0;
  double duration_factor = 1.0;
  int16_t read_buffer[kReadSamples];
  uint8_t chunk[44 + kChunkRoom];
  uint32_t fill = 0;
};

ZornaEngine& Zorna();
// Back to the state at program start (tests); closes what is open.
void ResetZorna();

// The 44-byte header of a WAV image of dataSize bytes.
void FillWaveHeader(uint8_t* header, uint32_t rate, uint16_t bits, uint32_t data_size, uint16_t channels);

void ZornaSetOutputFile(const std::string& name);
void ZornaSetFactors(double pitch_factor, double duration_factor);
// An empty argument takes its default: "br4", "portug.nrl", "portug.exc",
// "portug.abr", "portug.pro", "portug.dfn".
bool ZornaOpen(const std::string& database, const std::string& rules_path, const std::string& exceptions_path,
               const std::string& abbreviations_path, const std::string& prosody_path, const std::string& diphone_path);
// True unless MBROLA or the output file reported an error.
bool ZornaSpeak(const std::string& text);
void ZornaStop();
bool ZornaBusy();
void ZornaClose();
// Set when the open fails at a data file or at the output file.
const std::string& ZornaLastError();
// Why the last open failed, whatever the step (the synthesizer's own
// message, or the last error text); empty after an open that succeeded.
const std::string& ZornaOpenFailure();

// A path of the configuration as the system opens it: "\" read as "/", the
// built-in c:\kelbor\ (or \kelbor\) folders under the data root.
std::string ZornaLocalPath(const std::string& path);

}  // namespace zorna
