#include "platform/mbrola/database.h"

#include <fstream>

#include "platform/files.h"

namespace platform::mbrola {

bool ReadMbrolaDiphones(const std::string& path, std::vector<std::pair<std::string, std::string>>* pairs, int* rate,
                        std::string* error) {
  pairs->clear();
  // A folder or a FIFO named as the base would throw or hang.
  if (!IsRegularFile(path)) {
    *error = "não consegui abrir a base " + path;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "não consegui abrir a base " + path;
    return false;
  }
  auto u8 = [&in]() { return static_cast<uint32_t>(static_cast<unsigned char>(in.get())); };
  auto u16 = [&]() { return u8() | (u8() << 8); };
  auto u32 = [&]() { return u16() | (u16() << 16); };
  char magic[11];
  in.read(magic, sizeof magic);
  if (!in || std::string(magic, 6) != "MBROLA") {
    *error = path + " não é uma base do MBROLA";
    return false;
  }
  uint32_t count = u16();
  u16();
  uint32_t size_mrk = u32();
  u32();  // size of the raw sound
  *rate = static_cast<int>(u16());
  u8();  // period
  u8();  // coding
  // Each entry: two zero-ended names, half-segment, frame counts; the
  // frames of all the entries add up to the marks' size.
  auto name = [&in]() {
    std::string s;
    for (int c; (c = in.get()) > 0 && s.size() < 16;) s += static_cast<char>(c);
    return s;
  };
  uint32_t frames = 0;
  while (in && pairs->size() < count && frames < size_mrk) {
    std::string left = name(), right = name();
    u16();
    frames += u8();
    u8();
    if (!in || left.empty() || right.empty()) break;
    pairs->emplace_back(left, right);
  }
  if (!in || pairs->size() != count) {
    *error = "cabeçalho da base " + path + " incompleto";
    return false;
  }
  return true;
}

}  // namespace platform::mbrola
