// Stand-in until the synthesizer lands.
#include "diphone/gnsint.h"
#include "platform/trace.h"

namespace gnsint {
namespace {
std::string database;
}
int StartSynthesizer() { return 0; }
void CloseSynthesizer() {}
// substr from 0 is valid for an empty name too, which clears the stored one.
void SetVoiceDatabase(const std::string& name) { database = name.substr(0, 8); }
void SetSynthesisParams(int32_t, int32_t, int32_t) {}
void SpeakPhonemes(const std::string& phonemes, int) { platform::TraceQuoted("phonemes", phonemes); }
// Gives a reference to the static string, so a later SetVoiceDatabase changes what the caller
// holds.
const std::string& VoiceDatabase() { return database; }
}  // namespace gnsint
