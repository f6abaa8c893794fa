// The diphone synthesizer: phoneme text spoken from an indexed database.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wavhdr.h"

namespace gnsint {

// 0 success; 1 a directory, the index or the data file cannot be opened;
// 2 the rules or the respellings cannot be read.
int StartSynthesizer();
void CloseSynthesizer();
// Closed, and every setting, the noise generator and the observer as at
// module start (tests).
void ResetSynthesizer();
void SetVoiceDatabase(const std::string& name);
void SetSynthesisParams(int32_t cut, int32_t keep, int32_t word_pause);
void SpeakPhonemes(const std::string& phonemes, int punctuation);
// The folder (ending in '/') or file the last failed start could not open.
const std::string& MissingPath();
// The GARNEL.INI key that named it, when it is a folder of one (else empty).
const std::string& MissingKey();
// The database name set last (for the start-up failure message).
const std::string& VoiceDatabase();

// The output buffer: a 44-byte WAV header and up to 63956 samples.
constexpr size_t kOutputSize = 64000;
constexpr size_t kHeaderSize = platform::kWaveHeaderSize;
constexpr size_t kMaxSamples = kOutputSize - kHeaderSize;
constexpr uint32_t kRate = 11025;

// Sees every WAV image just before it is played (tests, benchmarks).
void SetOutputObserver(std::function<void(const uint8_t* image, size_t bytes)> observer);
// Inside the observer: where each unit, clip or silence begins in the image
// being played, in samples after the header (measures of the joins).
const std::vector<size_t>& BufferJoins();

}  // namespace gnsint
