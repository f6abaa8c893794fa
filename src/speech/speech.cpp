#include "speech/speech.h"

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/platform.h"
#include "voices/gnsapi.h"

namespace gnwin {
namespace {
SpeechState speech;
}  // namespace

SpeechState& Speech() { return speech; }
void ResetSpeech() { speech = SpeechState{}; }

void RememberSaid(const std::string& text, bool spelled) {
  if (text.empty()) return;
  const uint32_t key = gncrt::Console().keys_read;
  if (key != speech.last_said_key || speech.last_said.empty()) {
    speech.last_said.clear();
    speech.last_said_key = key;
  }
  speech.last_said.emplace_back(text, spelled);
}

bool SpeechBusy() {
  if (gncrt::KeyPressed()) {
    StopSpeech();
    return false;
  }
  if (speech.engine_open) return gnwav::WaveBusy() || gnsapi::EngineBusy(0);
  return gnwav::WaveBusy();
}

void StopSpeech() {
  gnwav::WaveStop();
  speech.stop_requested = true;
  if (speech.engine_open && (gnsapi::EngineBusy(0) || speech.engine_type == 3)) gnsapi::EngineStop();
  platform::PostMessage({platform::MsgType::Wake, kWakeSpeech, 0, 0});
}

void WaitUntilQuiet() {
  while (SpeechBusy()) platform::WaitMessage();
}

void WaitPendingSpeech() {
  if (!speech.engine_pending) return;
  WaitUntilQuiet();
  speech.engine_pending = false;
}

}  // namespace gnwin
