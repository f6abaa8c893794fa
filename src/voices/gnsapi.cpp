// Stand-in until the voices land: no engine opens.
#include "voices/gnsapi.h"

#include "platform/trace.h"

namespace gnsapi {

bool EngineOpen(int32_t, int32_t, int32_t, int32_t, const std::string&) { return false; }
void EngineSpeak(const std::string& text) { platform::TraceQuoted("engine", text); }
bool EngineBusy(int32_t) { return false; }
void EngineStop() {}
void EngineClose() {}

}  // namespace gnsapi
