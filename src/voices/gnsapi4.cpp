#include "voices/gnsapi4.h"

#include <algorithm>

#include "audio/gnwav.h"
#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/speech_engines.h"
#include "platform/trace.h"
#include "voices/gnsapi.h"

namespace gnsapi4 {
namespace {

Sapi4State state;

constexpr size_t kBlockSamples = gnwav::kBlockSize / 2;

void Fail(const std::string& why) { gnsapi::EngineFailed(4, "espeak-ng", why); }

bool KeyWaiting() { return gncrt::Console().key_count > 0; }

// The wave player's two speech flags would replay these samples faster or
// drop periods from them: the voice has its own rate.
// The block is copied first: notices served while the wave player waits
// may grow the sample store under it.
void Queue(const int16_t* p, size_t n) {
  static int16_t block[kBlockSamples];
  std::copy(p, p + n, block);
  gnwav::ScopedPlayback as_made(gnwav::Playing().Uncut().NormalRate());
  gnwav::WavePlayBlock(reinterpret_cast<const uint8_t*>(block), static_cast<uint32_t>(n * 2), state.rate, 16, 1);
}

// Samples are taken from espeak-ng a few blocks ahead of the sound device,
// so that a long text never lies whole in memory.
constexpr size_t kAheadSamples = 2 * kBlockSamples;

void Take() {
  if (state.samples.size() - state.next >= kAheadSamples) return;
  if (state.next > 0) {
    state.samples.erase(state.samples.begin(), state.samples.begin() + static_cast<long>(state.next));
    state.next = 0;
  }
  if (platform::EspeakVoice().TakeSamples(&state.samples, &state.rate)) state.audio_active = true;
}

void Feed() {
  gnwav::Player& player = gnwav::WavePlayer();
  Take();
  while (state.next < state.samples.size() && player.in_flight < gnwav::kBlocks) {
    size_t n = std::min(kBlockSamples, state.samples.size() - state.next);
    // While the text is still being made and sound is playing, wait for a
    // whole block; with nothing playing the first samples go at once.
    if (n < kBlockSamples && state.pending > 0 && player.in_flight > 0) break;
    Queue(state.samples.data() + state.next, n);
    state.next += n;
    Take();
  }
  if (state.next >= state.samples.size()) {
    state.samples.clear();
    state.next = 0;
  }
}

}  // namespace

Sapi4State& Sapi4() { return state; }

std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> pieces;
  size_t from = 0;
  while (text.size() - from > kMaxText) {
    size_t cut = text.rfind(' ', from + kMaxText);
    if (cut == std::string::npos || cut <= from) cut = from + kMaxText;
    pieces.push_back(text.substr(from, cut - from));
    from = cut;
    while (from < text.size() && text[from] == ' ') ++from;
  }
  if (from < text.size()) pieces.push_back(text.substr(from));
  return pieces;
}

bool Sapi4Voices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason) {
  platform::SampleVoice& v = platform::EspeakVoice();
  if (!v.Start(reason)) {
    *reason = platform::Utf8ToCp1252(*reason);
    return false;
  }
  for (const platform::EngineVoice& e : v.Voices()) {
    names->push_back(platform::Utf8ToCp1252(e.id + " (" + e.name + ")"));
    languages->push_back(e.language);
  }
  return true;
}

bool Sapi4Open(int32_t voice, int32_t speed, int32_t pitch) {
  // espeak-ng keeps no voice of the user's: the own voice is the first.
  if (voice == 0 || voice == gnconfig::kOwnVoice) voice = 1;
  platform::SampleVoice& v = platform::EspeakVoice();
  std::string why;
  if (!v.Start(&why)) {
    Fail(platform::Utf8ToCp1252(why));
    return false;
  }
  std::vector<platform::EngineVoice> voices = v.Voices();
  if (voices.empty()) {
    Fail("o espeak-ng não tem voz em português"_cp);
    return false;
  }
  if (voice < 1 || static_cast<size_t>(voice) > voices.size()) {
    Fail("voz " + std::to_string(voice) + " não existe: há "_cp + std::to_string(voices.size()) +
         " vozes em português"_cp);
    return false;
  }
  const platform::EngineVoice& chosen = voices[static_cast<size_t>(voice - 1)];
  if (!v.Select(chosen, &why)) {
    Fail(platform::Utf8ToCp1252(why));
    return false;
  }
  // espeak-ng keeps what an earlier open set: 0 goes back to its defaults.
  v.SetRate(speed != 0 ? speed : 175);
  v.SetPitch(pitch != 0 ? std::clamp(pitch, 0, 99) : 50);
  state = Sapi4State{};
  state.open = true;
  state.generation = v.Generation();
  platform::TraceLine("engine-open 4 espeak-ng " + platform::TraceString(chosen.id) + " rate " + std::to_string(speed) +
                      " pitch " + std::to_string(pitch));
  return true;
}

void Sapi4Speak(const std::string& given) {
  size_t b = 0, e = given.size();
  while (b < e && static_cast<unsigned char>(given[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(given[e - 1]) <= 32) --e;
  if (b == e) return;
  std::string text = given.substr(b, e - b);
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') text += '.';
  if (!state.open || (gnwav::Playing().stop_on_key && gncrt::KeyPressed())) return;
  for (const std::string& piece : SplitText(text)) {
    if (state.pending > 0) gncrt::Delay(20);
    platform::TraceQuoted("engine", piece);
    if (!platform::EspeakVoice().Speak(platform::Cp1252ToUtf8(piece))) {
      Sapi4Stop();
      return;
    }
  }
}

bool Sapi4Busy(int32_t flag) {
  Sapi4Serve();
  if (flag == 1) return state.pending > 0;
  return state.pending > 0 || state.audio_active;
}

void Sapi4Stop() {
  if (state.open) {
    // Always reset: a text handed over a moment ago may not have said it
    // started yet, and it must not start after the stop.
    platform::SampleVoice& v = platform::EspeakVoice();
    v.Reset();
    state.generation = v.Generation();
    state.samples.clear();
    state.next = 0;
    if (state.audio_active || state.pending > 0) {
      platform::TraceLine("engine-stop 4");
      gnwav::WaveStop();
    }
  }
  state.audio_active = false;
  state.pending = 0;
}

void Sapi4Close() {
  if (!state.open) return;
  Sapi4Stop();
  platform::EspeakVoice().Close();
  state = Sapi4State{};
  platform::TraceLine("engine-close 4");
}

void Sapi4Notice(uint32_t notice, uint64_t generation) {
  if (!state.open || generation != state.generation) return;
  switch (notice) {
    case platform::kTextStarted:
      ++state.pending;
      break;
    case platform::kTextDone:
      if (state.pending > 0) --state.pending;
      break;
    case platform::kSamples:
      Take();
      break;
    default:
      break;
  }
}

void Sapi4Serve() {
  if (!state.open || state.serving) return;
  state.serving = true;
  if (gnwav::Playing().stop_on_key && KeyWaiting() && (state.pending > 0 || state.audio_active)) {
    Sapi4Stop();
  } else {
    Feed();
    if (state.audio_active && state.pending == 0 && state.samples.empty() && gnwav::WavePlayer().in_flight == 0)
      state.audio_active = false;
  }
  state.serving = false;
}

}  // namespace gnsapi4
