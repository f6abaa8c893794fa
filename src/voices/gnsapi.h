// The engine dispatcher: open, speak, busy, stop and close by engine type
// (3 the MBROLA-based engine, 5 and 54 the speech-dispatcher voices, any
// other value the espeak-ng voices).
#pragma once
#include <cstdint>
#include <string>

namespace gnsapi {

bool EngineOpen(int32_t voice, int32_t speed, int32_t pitch, int32_t type, const std::string& path);
void EngineSpeak(const std::string& text);
bool EngineBusy(int32_t flag);
void EngineStop();
void EngineClose();

}  // namespace gnsapi
