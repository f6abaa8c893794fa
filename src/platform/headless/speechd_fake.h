// The speech server of headless runs: speech-dispatcher's behaviour on the
// virtual clock, so that scripted runs need no server and go the same way
// every time.
#pragma once
#include <cstdint>

#include "platform/speech_engines.h"

namespace platform::headless {

VoiceServer& FakeSpeechServer(intptr_t channel);
// Tests: the next n texts, on either connection, cannot be sent.
void FailNextSays(int n);

}  // namespace platform::headless
