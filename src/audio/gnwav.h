// The wave player: WAV files, WAV images and raw PCM blocks, cut into
// blocks of at most 8192 bytes with up to 16 queued on the sound device.
// It also reads the WAV layout that every writer in the system uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave_out.h"

namespace gnwav {

constexpr int kBlocks = 16;
constexpr uint32_t kBlockSize = 8192;
constexpr uint32_t kMinBlock = 256;

// How sounds play. Set as a whole by SetPlayback (the session, from the
// speed's settings); changed for a scope by ScopedPlayback.
struct Playback {
  bool stop_on_key = true;  // a key cuts what plays
  bool fast_rate = false;   // faster playing (rate x 1.5)
  bool cut_speech = false;  // faster clips, or dropped periods where there is none

  // The same, with the sound played as it is: not cut, at its own rate.
  Playback Uncut() const {
    Playback p = *this;
    p.cut_speech = false;
    return p;
  }
  Playback NormalRate() const {
    Playback p = *this;
    p.fast_rate = false;
    return p;
  }
};

const Playback& Playing();
void SetPlayback(const Playback& p);

// Sets the playback for a scope and gives the old one back at its end:
// the save-and-restore around a sound that must play as it is.
class ScopedPlayback {
 public:
  explicit ScopedPlayback(const Playback& p) : saved_(Playing()) { SetPlayback(p); }
  ~ScopedPlayback() { SetPlayback(saved_); }
  ScopedPlayback(const ScopedPlayback&) = delete;
  ScopedPlayback& operator=(const ScopedPlayback&) = delete;

 private:
  Playback saved_;
};

struct Player {
  bool started = false;
  bool open = false;                     // the device handle
  int32_t device_id = -1;                // -1: any suitable device
  platform::WaveFormat format{0, 0, 0};  // the format the device was last opened with
  uint8_t blocks[kBlocks][kBlockSize] = {};
  platform::WaveBlock headers[kBlocks];
  bool queued[kBlocks] = {};  // handed to the device, no block-done yet
  int32_t in_flight = 0;
  int32_t ring = 0;  // the block last used, 1 ... 16; 0 before the first
  uint8_t file_buffer[kBlockSize] = {};
  uint8_t cut_buffer[kBlockSize] = {};  // period dropping works here, never on the caller's samples
  int32_t opens = 0;                    // device opens so far
  bool exit_hook_set = false;           // once a process: kept by ResetPlayer
  Playback playback;
  // Nothing is played or queued: a screen reader speaks for the program.
  bool muted = false;
};

// Module start, done at first use (the sound device exists only after
// platform::Init): flags, blocks, and the output device from SAIDADEAUDIO.
Player& WavePlayer();
// Back to the state at module start (tests); closes the device first.
// The playback goes back to a key cutting, normal rate, no cutting of speech.
void ResetPlayer();

// 0 = played, stopped by a key, or empty data; -1 = cannot be opened or
// read, or not a WAV file; else the device's error code.
int32_t WavePlayFile(const std::string& path);
void WaveQueueImage(const uint8_t* image);
int32_t WavePlayBlock(const uint8_t* samples, uint32_t length, uint32_t rate, uint16_t bits, uint16_t channels);
bool WaveBusy();
void WaveStop();
void WaveDeviceList(std::vector<std::string>& list);
bool WaveFindDevice(const std::string& name, int32_t* id);

// Period dropping: shortens m bytes of mono samples in place (16-bit ones
// become 8-bit first) and returns the new length.
uint32_t ShortenPeriods(uint8_t* p, uint32_t m, uint16_t bits, uint32_t rate);
// The trace name of a clip: its file name, under "rapido/" for a faster one.
std::string ClipName(const std::string& path);

}  // namespace gnwav
