/*
 * Speaks through a speech-dispatcher connection chosen by the channel number, which is also the
 * engine type reported in failures. Open picks voice and rate, Speak sends text and extends a
 * deadline, and Busy is polled until the server is quiet or that deadline has passed. Past it,
 * GiveUp drops the server and reports the engine as lost. Text and names are in code page 1252 on
 * the program's side and in UTF-8 on the server's, so they are converted at this border. While the
 * state is not open, Speak, Stop and Close do nothing.
 */
#include "voices/gnSapi5.h"

#include <algorithm>

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/platform.h"
#include "platform/speech_engines.h"
#include "platform/trace.h"
#include "voices/gnsapi.h"

namespace gnsapi5 {
namespace {

constexpr uint32_t kWakeEngine = 2980;
// Close waits for the server to finish, but never without end: a server
// with no sound output begins messages and never ends them.
constexpr int kCloseRounds = 34;  // of 300 ms, about 10 s
// How long a text may take to be said: a start, and a slow voice's time
// for each character (80 words a minute is about 150 ms a character).
constexpr uint64_t kSayStartMs = 2000, kSayCharMs = 150;

}  // namespace

Sapi5Voice& Sapi5() {
  static Sapi5Voice voice(5);
  return voice;
}

// Speed 3 gives 30; 15 is first cut to 10 and gives 100.
int32_t RateFor(int32_t speed) { return std::clamp(speed, -10, 10) * 10; }

bool Sapi5Voice::Voices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason) {
  platform::VoiceServer& server = platform::SpeechServer(channel_);
  bool was_open = state_.open;
  // A connection already open is borrowed and left open; otherwise one is opened just for the list
  // and closed again below.
  if (!was_open && !server.Open(reason)) {
    *reason = platform::Utf8ToCp1252(*reason);
    return false;
  }
  for (const platform::EngineVoice& e : server.Voices()) {
    names->push_back(platform::Utf8ToCp1252(e.name));
    languages->push_back(e.language);
  }
  if (!was_open) server.Close();
  return true;
}

bool Sapi5Voice::Open(int32_t voice, int32_t speed) {
  platform::VoiceServer& server = platform::SpeechServer(channel_);
  std::string kind = std::to_string(channel_) + " speech-dispatcher ";
  std::string why;
  // Cleared first, so each failed return below leaves the voice closed.
  state_ = Sapi5State{};
  if (!server.Open(&why)) {
    gnsapi::EngineFailed(Type(), "speech-dispatcher", platform::Utf8ToCp1252(why));
    return false;
  }
  if (voice == gnconfig::kOwnVoice) {
    // Neither the voice list nor the voice: the user chose them for every
    // program; a rate only when one is asked for.
    if (speed != 0) server.SetRate(RateFor(speed));
    state_.open = true;
    platform::TraceLine("engine-open " + kind + "own rate " + (speed != 0 ? std::to_string(speed) : "own"));
    return true;
  }
  std::vector<platform::EngineVoice> voices = server.Voices();
  if (voices.empty()) {
    gnsapi::EngineFailed(Type(), "speech-dispatcher", "nenhuma voz para português do Brasil"_cp);
    server.Close();
    return false;
  }
  // Voices count from 1. With three voices, a request for number 5 becomes voice 1, and its speed
  // is dropped as well.
  if (voice < 1 || static_cast<size_t>(voice) > voices.size()) {
    voice = 1;
    speed = 0;
  }
  const platform::EngineVoice& chosen = voices[static_cast<size_t>(voice - 1)];
  server.SetVoice(chosen);
  server.SetRate(RateFor(speed));
  state_.open = true;
  platform::TraceLine("engine-open " + kind + platform::TraceString(platform::Utf8ToCp1252(chosen.name)) + " rate " +
                      std::to_string(speed));
  return true;
}

void Sapi5Voice::Speak(const std::string& given) {
  if (!state_.open) return;
  std::string text = given.empty() ? " " : given;
  platform::TraceQuoted("engine", text);
  const uint64_t now = platform::TickMs();
  // Texts queue up, so a new one counts from the end allowed to those before it. At 10000 ms, 20
  // characters give 10000 + 2000 + 3000 = 15000; 10 more sent while it speaks give 18500. The max
  // covers a deadline already past.
  const uint64_t from = Speaking() ? std::max(now, state_.deadline_ms) : now;
  // Measured before the conversion to UTF-8, while one byte is one character.
  state_.deadline_ms = from + kSayStartMs + kSayCharMs * text.size();
  platform::SpeechServer(channel_).Say(platform::Cp1252ToUtf8(text));
}

bool Sapi5Voice::Busy() {
  if (!state_.open) return false;
  // Quiet is tested before the deadline, so a text that ended late is not taken for a lost server.
  if (platform::SpeechServer(channel_).WaitQuiet(20)) return false;
  if (platform::TickMs() > state_.deadline_ms) {
    GiveUp();
    return false;
  }
  platform::PostMessage({platform::MsgType::Wake, kWakeEngine, 0, 0});
  return true;
}

// Unlike Busy, this neither posts a message nor gives up, so it can be called from a message
// handler.
bool Sapi5Voice::Speaking() { return state_.open && !platform::SpeechServer(channel_).WaitQuiet(0); }

// The connection stays open for the next Speak.
void Sapi5Voice::Stop() {
  if (!state_.open) return;
  platform::SpeechServer(channel_).Cancel();
  platform::TraceLine("engine-stop " + std::to_string(channel_));
}

void Sapi5Voice::GiveUp() {
  gnsapi::EngineGaveUp(Type(), "speech-dispatcher",
                       "o servidor não terminou de falar o texto no tempo dele; está sem saída de som?"_cp);
  platform::VoiceServer& server = platform::SpeechServer(channel_);
  server.Cancel();
  server.Abandon();
  // Once the state is cleared, later calls to Speak, Stop or Close return at once.
  state_ = Sapi5State{};
  platform::TraceLine("engine-close " + std::to_string(channel_));
}

void Sapi5Voice::Close() {
  if (!state_.open) return;
  for (int i = 0; i < kCloseRounds && Busy(); ++i) {
    if (gncrt::KeyPressed()) break;
    gncrt::Delay(300);
  }
  platform::VoiceServer& server = platform::SpeechServer(channel_);
  // Speech can be left over when a key or the last round ended the wait; it is cut before the
  // connection closes.
  if (!server.WaitQuiet(0)) server.Cancel();
  server.Close();
  state_ = Sapi5State{};
  platform::TraceLine("engine-close " + std::to_string(channel_));
}

}  // namespace gnsapi5
