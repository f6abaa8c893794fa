// Type 3: the MBROLA-based engine's front, as the dispatcher drives it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gnsapi {

bool ZornaOpen(int32_t voice, int32_t speed, int32_t pitch, const std::string& path);
void ZornaSpeak(const std::string& text);
bool ZornaBusy();
void ZornaStop();
void ZornaClose();
bool ZornaVoices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason);

}  // namespace gnsapi
