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
  // A key cuts what plays; faster playing (rate x 1.5); faster clips, or
  // dropped periods where there is none.
  bool stop_on_key = true;
  bool fast_rate = false;
  bool cut_speech = false;
  // Nothing is played or queued: a screen reader speaks for the program.
  bool muted = false;
};

// The three flags by their names in the system: the fields of the player.
extern bool& StopOnKey;
extern bool& FastRate;
extern bool& CutSpeech;

// Sets a flag for a scope and gives it its old value back at the end:
// the save-and-restore around a sound that must play as it is.
class ScopedFlag {
 public:
  ScopedFlag(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~ScopedFlag() { flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// Module start, done at first use (the sound device exists only after
// platform::Init): flags, blocks, and the output device from SAIDADEAUDIO.
Player& WavePlayer();
// Back to the state at module start (tests); closes the device first.
// The flags go back to a key cutting, normal rate, no cutting of speech.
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
