// A failure said aloud before anything else could start (no display and no
// terminal): espeak-ng straight to the sound device, without the session.
#include <chrono>

#include "platform/backend.h"
#include "platform/cp1252.h"
#include "platform/espeak/espeak_synth.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/wave_out.h"

namespace platform {

void SpeakFailure(const std::string& utf8) {
  TraceQuoted("say", Utf8ToCp1252(utf8));
  std::vector<SpeechAudio> audio;
  std::string error;
  Options opts;
  // Speech that nobody can hear would only hold the program back.
  if (!InstallAudioDevices(opts, &error) || !SoundHeard()) return;
  if (!EspeakSynthesizeAll("pt-br", {{utf8}}, 1, &audio, &error) || audio.empty() || !audio[0].ok ||
      audio[0].samples.empty())
    return;
  WaveOut& out = WaveDevice();
  if (out.Open(-1, {static_cast<uint32_t>(audio[0].rate), 16, 1}) != kWaveOk) return;
  WaveBlock block;
  block.data = reinterpret_cast<const uint8_t*>(audio[0].samples.data());
  block.length = static_cast<uint32_t>(audio[0].samples.size() * 2);
  block.id = 1;
  if (out.Prepare(&block) == kWaveOk && out.Write(&block) == kWaveOk) {
    // The block-done notice comes through the queue; never longer than the
    // sound and a second more.
    auto limit = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(1000 + audio[0].samples.size() * 1000 / static_cast<size_t>(audio[0].rate));
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < limit) {
      WaitForPost(50);
      Message m;
      while (PeekMessage(m))
        if (m.type == MsgType::WaveDone && m.wparam == block.id) done = true;
    }
  }
  out.Reset();
  out.Unprepare(&block);
  out.Close();
}

}  // namespace platform
