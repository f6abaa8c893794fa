// A failure said aloud before anything else could start (no display and no
// terminal): espeak-ng straight to the sound device, without the session.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/backend.h"
#include "platform/cp1252.h"
#include "platform/espeak/espeak_synth.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/wave_out.h"

namespace platform {

namespace {

// Speech that nobody can hear would only hold the program back.
bool DeviceHeard() {
  std::string error;
  Options opts;
  return InstallAudioDevices(opts, &error) && SoundHeard();
}

void SayAloud(const std::string& utf8) {
  std::vector<SpeechAudio> audio;
  std::string error;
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

}  // namespace

void SpeakFailure(const std::string& utf8) {
  TraceQuoted("say", Utf8ToCp1252(utf8));
  // The message is on standard error already: the program ends at once and
  // gives the shell back, while a child of its own says it aloud.
  // It waits only until the child has found the sound device, so that what
  // the device says on standard error comes before the program ends.
  std::fflush(nullptr);
  int ready[2];
  pid_t pid = pipe2(ready, O_CLOEXEC) == 0 ? fork() : -1;
  if (pid > 0) {
    close(ready[1]);
    char b;
    while (::read(ready[0], &b, 1) < 0 && errno == EINTR) {
    }
    close(ready[0]);
    return;
  }
  if (pid < 0) {
    if (DeviceHeard()) SayAloud(utf8);
    return;
  }
  // Away from the terminal: its closing or the shell's end must not cut it.
  setsid();
  std::signal(SIGHUP, SIG_IGN);
  TraceClose();
  bool heard = DeviceHeard();
  close(ready[0]);
  close(ready[1]);
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2 && null >= 0; ++fd) dup2(null, fd);
  if (heard) SayAloud(utf8);
  _exit(0);
}

}  // namespace platform
