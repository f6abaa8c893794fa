// The wave-output device: device count and names, open for a PCM format,
// prepare, write, unprepare, reset, close. A finished block comes back as a
// MsgType::WaveDone message whose wparam is the block's id; a reset returns
// every queued block that way at once. One stream is open at a time.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// Result codes, numbered as the multimedia layer numbers them.
enum WaveResult : int32_t {
  kWaveOk = 0,
  kWaveError = 1,
  kWaveBadDeviceId = 2,
  kWaveAllocated = 4,
  kWaveInvalidHandle = 5,
  kWaveNoDriver = 6,
  kWaveNoMemory = 7,
  kWaveBadFormat = 32,
  kWaveStillPlaying = 33,
  kWaveUnprepared = 34,
};

struct WaveFormat {
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint16_t channels = 1;
  uint32_t FrameBytes() const { return (bits / 8u) * channels; }
};

// The header of one block. The owner fills data, length, user and id; the
// device keeps prepared.
struct WaveBlock {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t user = 0;  // the owner's own value
  uint32_t id = 0;    // echoed as the block-done message's wparam; 0 is never used
  bool prepared = false;
};

class WaveOut {
 public:
  virtual ~WaveOut() = default;
  virtual int32_t DeviceCount() = 0;
  virtual std::string DeviceName(int32_t id) = 0;
  // device_id -1: any suitable device.
  virtual int32_t Open(int32_t device_id, const WaveFormat& format) = 0;
  virtual int32_t Prepare(WaveBlock* block) = 0;
  virtual int32_t Write(WaveBlock* block) = 0;
  // kWaveStillPlaying while the block is still queued on the device.
  virtual int32_t Unprepare(WaveBlock* block) = 0;
  virtual int32_t Reset() = 0;
  virtual int32_t Close() = 0;
  // A stop: what still sounds of blocks already given back is dropped too,
  // open or not (a device that reports blocks done before their end).
  virtual void Silence() {}
};

WaveOut& WaveDevice();
void SetWaveDevice(WaveOut* device);

// Installs the wave-output and simple-sound devices of the chosen backend.
// Without a working sound device the system runs silent; false only when
// the file asked to hold the sound cannot be created (*error says so).
bool InstallAudioDevices(const Options& opts, std::string* error);
// Whether what plays is heard: false when no sound device works and the
// sound goes nowhere (asks the sound system at the first call). Headless
// runs count as heard: their capture device stands for a sound card.
bool SoundHeard();

}  // namespace platform
