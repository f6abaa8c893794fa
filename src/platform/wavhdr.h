// The WAV layout: the 44-byte header every writer in the system puts before
// its samples, and the one reader of WAV files and images.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

constexpr int kWaveHeaderSize = 44;

// The template (PCM, 16-byte fmt, mono, 11025 Hz, 8 bits, block align 1,
// both sizes all bits set) with the writer's data size and format.
void WriteWaveHeader(uint8_t* image, uint32_t data_size, uint32_t rate = 11025, uint16_t channels = 1,
                     uint16_t bits = 8);

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// What the chunks before the samples say.
struct WaveHeader {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint32_t data_size = 0;  // as the "data" chunk claims it
};

// How the chunks are walked. The system's own players want "fmt " as the
// first chunk and skip odd-sized chunks without a pad byte; recordings made
// by other programs may put chunks in any order and pad odd sizes to even.
enum class WaveChunks { kSystem, kStandard };

// Reads a WAV file up to its samples, leaving f at the first one. Chunk ids
// match in any letter case. False when there is no RIFF header, no "fmt "
// of at least 16 bytes before a "data" chunk, or the file ends first.
bool ReadWaveHeader(std::FILE* f, WaveHeader* h, WaveChunks rules = WaveChunks::kSystem);
// The same on an image in memory of size bytes: the first sample, or
// nullptr.
const uint8_t* FindWaveSamples(const uint8_t* image, size_t size, WaveHeader* h);

// The samples of a file written with the plain 44-byte header, from byte
// 44 to the end: the header is skipped, not read. False when the file
// cannot be opened. path is in code page 1252.
bool ReadSamplesAfterHeader(const std::string& path, std::vector<uint8_t>* samples);

}  // namespace platform
