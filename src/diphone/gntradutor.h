// The letter-to-sound rule translator: text to phoneme text.
#pragma once
#include <string>

namespace gntradutor {

bool LoadLetterRules(const std::string& path);
bool LoadWordExceptions(const std::string& path);
void FreeLetterRules();
std::string TranslateText(const std::string& text);

}  // namespace gntradutor
