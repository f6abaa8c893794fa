// Stand-in until the translator and the synthesizer land.
#include "diphone/gnsint.h"
#include "diphone/gntradutor.h"
#include "platform/trace.h"

namespace gntradutor {
// The path is ignored and no file is opened, so true says nothing about the rules being there.
bool LoadLetterRules(const std::string&) { return true; }
bool LoadWordExceptions(const std::string&) { return true; }
void FreeLetterRules() {}
// Brackets the whole text as one piece: "oi tu" gives "[oi tu]", with no pair per word.
std::string TranslateText(const std::string& text) { return "[" + text + "]"; }
}  // namespace gntradutor

namespace gnsint {
namespace {
std::string database;
}
int StartSynthesizer() { return 0; }
void CloseSynthesizer() {}
// A name of eight characters or fewer is kept whole.
void SetVoiceDatabase(const std::string& name) { database = name.substr(0, 8); }
void SetSynthesisParams(int32_t, int32_t, int32_t) {}
void SpeakPhonemes(const std::string& phonemes, int) { platform::TraceQuoted("phonemes", phonemes); }
const std::string& VoiceDatabase() { return database; }
}  // namespace gnsint
