// Stand-in until the translator lands.
#include "diphone/gntradutor.h"
#include "platform/trace.h"

namespace gntradutor {
bool LoadLetterRules(const std::string&) { return true; }
bool LoadWordExceptions(const std::string&) { return true; }
void FreeLetterRules() {}
std::string TranslateText(const std::string& text) { return "[" + text + "]"; }
}  // namespace gntradutor

