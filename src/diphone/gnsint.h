// The diphone synthesizer: phoneme text spoken from an indexed database.
#pragma once
#include <cstdint>
#include <string>

namespace gnsint {

// 0 success; 1 a directory, the index or the data file cannot be opened;
// 2 the rules or the respellings cannot be read.
int StartSynthesizer();
void CloseSynthesizer();
void SetVoiceDatabase(const std::string& name);
void SetSynthesisParams(int32_t cut, int32_t keep, int32_t word_pause);
void SpeakPhonemes(const std::string& phonemes, int punctuation);
// The database name set last (for the start-up failure message).
const std::string& VoiceDatabase();

}  // namespace gnsint
