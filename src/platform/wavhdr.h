// The 44-byte WAV header every writer in the system puts before its samples.
#pragma once
#include <cstdint>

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

}  // namespace platform
