// The wave-output device registry and the choice of audio devices.
#include "platform/wave_out.h"

#include "platform/headless/capture.h"
#include "platform/sdl/audio.h"
#include "platform/sound.h"

namespace platform {
namespace {

// Before a backend installs its device, and when none can work.
class NoWaveOut final : public WaveOut {
 public:
  int32_t DeviceCount() override { return 0; }
  std::string DeviceName(int32_t) override { return {}; }
  int32_t Open(int32_t, const WaveFormat&) override { return kWaveNoDriver; }
  int32_t Prepare(WaveBlock*) override { return kWaveInvalidHandle; }
  int32_t Write(WaveBlock*) override { return kWaveInvalidHandle; }
  int32_t Unprepare(WaveBlock* b) override {
    b->prepared = false;
    return kWaveOk;
  }
  int32_t Reset() override { return kWaveOk; }
  int32_t Close() override { return kWaveOk; }
};

NoWaveOut no_wave_out;
WaveOut* wave_out = &no_wave_out;

}  // namespace

WaveOut& WaveDevice() { return *wave_out; }

bool SoundHeard() { return wave_out != sdl::AudioWaveOut() || sdl::AudioHeard(); }
void SetWaveDevice(WaveOut* device) { wave_out = device ? device : &no_wave_out; }

bool InstallAudioDevices(const Options& opts, std::string* error) {
  if (opts.headless) {
    // The simple sound stays unrecorded: the console traces tones and beeps.
    headless::Capture().record = opts.capture_log;
    WaveOut* capture = headless::InstallCapture(opts.wav_out, error);
    SetWaveDevice(capture);
    return capture != nullptr;
  }
  SetWaveDevice(sdl::AudioWaveOut());
  SetSound(sdl::AudioSoundLoop());
  return true;
}

}  // namespace platform
