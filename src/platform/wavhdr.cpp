#include "platform/wavhdr.h"

#include <cstring>

namespace platform {

void WriteWaveHeader(uint8_t* p, uint32_t data_size, uint32_t rate, uint16_t channels, uint16_t bits) {
  static const uint8_t kTemplate[kWaveHeaderSize] = {'R', 'I', 'F',  'F',  0xFF, 0xFF, 0xFF, 0xFF, 'W',  'A',  'V',
                                                     'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                                     1,   0,   0x11, 0x2B, 0,    0,    0x11, 0x2B, 0,    0,    1,
                                                     0,   8,   0,    'd',  'a',  't',  'a',  0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(p, kTemplate, kWaveHeaderSize);
  WriteLe32(p + 4, data_size + 36);
  WriteLe16(p + 22, channels);
  WriteLe32(p + 24, rate);
  WriteLe32(p + 28, rate * channels * (bits / 8u));
  WriteLe16(p + 34, bits);
  WriteLe32(p + 40, data_size);
}

}  // namespace platform
