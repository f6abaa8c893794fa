// The engine dispatcher.
#include "voices/gnsapi.h"

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "console/window.h"
#include "platform/sound.h"
#include "platform/speech_engines.h"
#include "platform/trace.h"
#include "voices/GNSAPI54.h"
#include "voices/gnSapi5.h"
#include "voices/gnsapi4.h"
#include "voices/zorna_route.h"

namespace gnsapi {
namespace {

struct Dispatcher {
  int32_t type = 4;
  bool hooked = false;
  std::string failure;
  bool lost = false;
};
Dispatcher d;

// Null means that the type is not a speech-dispatcher one, so callers fall through to the other
// engines.
gnsapi5::Sapi5Voice* ServerVoice(int32_t type) {
  if (type == 5) return &gnsapi5::Sapi5();
  if (type == 54) return &gnsapi54::Sapi54();
  return nullptr;
}

// Every message, once the console has served it: the engines' notices, and
// a look at the espeak-ng voices (samples to queue, a key that cuts).
void OnMessage(const platform::Message& m) {
  if (m.type == platform::MsgType::Engine) {
    intptr_t channel = m.lparam & 0xFF;
    if (channel == platform::kChannelEspeak) {
      gnsapi4::Sapi4Notice(m.wparam, static_cast<uint64_t>(m.lparam) >> 8);
    } else if (m.wparam == platform::kSpeakFailed) {
      platform::TraceLine("beep");
      platform::Sound().Beep();
    }
  }
  gnsapi4::Sapi4Serve();
  // speech-dispatcher plays by itself: a key that arrives while it speaks
  // cuts it here, as the wave player cuts its own sound.
  if (gnwav::Playing().stop_on_key &&
      (m.type == platform::MsgType::KeyDown || m.type == platform::MsgType::Char ||
       m.type == platform::MsgType::SysKeyDown) &&
      gncrt::Console().key_count > 0) {
    if (gnsapi5::Sapi5Voice* v = ServerVoice(d.type)) {
      if (v->Speaking()) v->Stop();
    } else if (d.type == 3 && gnwav::WavePlayer().in_flight > 0) {
      // The MBROLA-based engine returns with its last chunks still queued.
      ZornaStop();
    }
  }
}

// Only type 3 receives the path, and the speech-dispatcher voices do not receive the pitch.
bool OpenByType(int32_t voice, int32_t speed, int32_t pitch, int32_t type, const std::string& path) {
  if (type == 3) return ZornaOpen(voice, speed, pitch, path);
  if (gnsapi5::Sapi5Voice* v = ServerVoice(type)) return v->Open(voice, speed);
  return gnsapi4::Sapi4Open(voice, speed, pitch);
}

}  // namespace

int32_t EngineRateForSpeed(int32_t type, int32_t speed) {
  // Measured on one sentence against the diphone voice's five speeds
  // (9.3, 6.7, 5.0, 3.6 and 2.5 seconds): espeak-ng in words a minute, the
  // MBROLA-based engine's level (durations times 0.8 - level / 15); the
  // speech-dispatcher's -10 to 10 in even steps around its own rate.
  static const int32_t kEspeak[5] = {85, 120, 160, 225, 315};
  static const int32_t kZorna[5] = {-21, -11, -5, -1, 3};
  static const int32_t kServer[5] = {-6, -3, 0, 3, 6};
  const int32_t i = speed < 1 ? 0 : speed > 5 ? 4 : speed - 1;
  if (type == 3) return kZorna[i];
  if (type == 5 || type == 54) return kServer[i];
  return kEspeak[i];
}

bool EngineOpen(int32_t voice, int32_t speed, int32_t pitch, int32_t type, const std::string& path) {
  d.type = type;
  if (!d.hooked) {
    d.hooked = true;
    gncrt::SetEngineHandler(OnMessage);
  }
  d.failure.clear();
  d.lost = false;
  bool ok = OpenByType(voice, speed, pitch, type, path);
  if (ok)
    while (EngineBusy(1)) gncrt::Delay(50);
  return ok;
}

void EngineSpeak(const std::string& text) {
  if (d.type == 3)
    ZornaSpeak(text);
  else if (gnsapi5::Sapi5Voice* v = ServerVoice(d.type))
    v->Speak(text);
  else
    gnsapi4::Sapi4Speak(text);
}

bool EngineBusy(int32_t flag) {
  // Pumped before the question, so that waiting notices reach OnMessage and the answer takes them
  // into account.
  gncrt::PumpMessages();
  if (d.type == 3) return ZornaBusy();
  if (gnsapi5::Sapi5Voice* v = ServerVoice(d.type)) return v->Busy();
  return gnsapi4::Sapi4Busy(flag);
}

void EngineStop() {
  if (d.type == 3)
    ZornaStop();
  else if (gnsapi5::Sapi5Voice* v = ServerVoice(d.type))
    v->Stop();
  else
    gnsapi4::Sapi4Stop();
}

void EngineClose() {
  if (d.type == 3)
    ZornaClose();
  else if (gnsapi5::Sapi5Voice* v = ServerVoice(d.type))
    v->Close();
  else
    gnsapi4::Sapi4Close();
}

int32_t EngineType() { return d.type; }
std::string LastFailure() { return d.failure; }

// Called by an engine from within its open; the text is kept for LastFailure until the next
// EngineOpen.
void EngineFailed(int32_t type, const std::string& engine, const std::string& why) {
  d.failure = engine + ": " + why;
  platform::TraceLine("engine-fail " + std::to_string(type) + " " + engine + " " + platform::TraceString(why));
}

void EngineGaveUp(int32_t type, const std::string& engine, const std::string& why) {
  EngineFailed(type, engine, why);
  d.lost = true;
}

bool EngineLost() { return d.lost; }

void ResetEngines() {
  gnsapi4::Sapi4Close();
  gnsapi5::Sapi5().Close();
  gnsapi54::Sapi54().Close();
  ZornaClose();
  d = Dispatcher{d.type, d.hooked, "", false};
  d.type = 4;
}

bool ListVoices(int32_t type, std::vector<VoiceEntry>* out, std::string* reason) {
  std::vector<std::string> names, languages;
  bool ok;
  if (type == 3)
    ok = ZornaVoices(&names, &languages, reason);
  else if (gnsapi5::Sapi5Voice* v = ServerVoice(type))
    ok = v->Voices(&names, &languages, reason);
  else
    ok = gnsapi4::Sapi4Voices(&names, &languages, reason);
  // Entries are appended to out without clearing it. Numbers start at 1, matching what
  // Sapi5Voice::Open expects, and a name without a language gets an empty one.
  for (size_t i = 0; i < names.size(); ++i)
    out->push_back({static_cast<int32_t>(i + 1), names[i], i < languages.size() ? languages[i] : ""});
  return ok;
}

}  // namespace gnsapi
