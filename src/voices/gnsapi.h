// The engine dispatcher: open, speak, busy, stop and close by engine type
// (3 the MBROLA-based engine, 5 and 54 the speech-dispatcher voices, any
// other value the espeak-ng voices).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gnsapi {

bool EngineOpen(int32_t voice, int32_t speed, int32_t pitch, int32_t type, const std::string& path);
void EngineSpeak(const std::string& text);
bool EngineBusy(int32_t flag);
void EngineStop();
void EngineClose();

// The rate an engine type takes (SERVFALA's VELOCIDADE) for the diphone
// voice's speed 1-5, so that a text lasts about as long by each voice.
int32_t EngineRateForSpeed(int32_t type, int32_t speed);

// The type of the last EngineOpen (4 before the first).
int32_t EngineType();
// Why the last EngineOpen failed, or the open engine since failed on a text
// (code page 1252; empty after a successful open).
std::string LastFailure();
// Engines report a failed open here: the trace names the engine and why.
void EngineFailed(int32_t type, const std::string& engine, const std::string& why);
// An engine that stopped answering while it spoke: a failure as above, and
// the engine is lost (closed) until the next EngineOpen.
void EngineGaveUp(int32_t type, const std::string& engine, const std::string& why);
bool EngineLost();
// Back to the state at module start (tests): every engine closed.
void ResetEngines();

// What an engine type offers here, for the speech tool's list.
struct VoiceEntry {
  int32_t number;    // the voice number that picks it (VOZ)
  std::string name;  // code page 1252
  std::string language;
};
// False with a reason (code page 1252) when the engine cannot start.
bool ListVoices(int32_t type, std::vector<VoiceEntry>* out, std::string* reason);

}  // namespace gnsapi
