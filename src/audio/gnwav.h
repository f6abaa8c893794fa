// The wave player: WAV files, WAV images and raw PCM blocks, cut into
// blocks of at most 8192 bytes with up to 16 queued on the sound device.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gnwav {

extern bool StopOnKey;
extern bool FastRate;
extern bool CutSpeech;

// 0 = played, stopped by a key, or empty data; -1 = cannot be opened or
// read, or not a WAV file; else the device's error code.
int32_t WavePlayFile(const std::string& path);
void WaveQueueImage(const uint8_t* image);
int32_t WavePlayBlock(const uint8_t* samples, uint32_t length, uint32_t rate, uint16_t bits,
                      uint16_t channels);
bool WaveBusy();
void WaveStop();
void WaveDeviceList(std::vector<std::string>& list);
bool WaveFindDevice(const std::string& name, int32_t* id);

}  // namespace gnwav
