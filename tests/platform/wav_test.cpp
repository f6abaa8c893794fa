// The one WAV reader: the system's own layout (fmt first, odd chunks
// unpadded) and the standard one of other programs' recordings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/wavhdr.h"

namespace {

using platform::WaveChunks;

// Lowest byte first, as RIFF stores numbers: 11025 is 0x2B11 and becomes 11 2B 00 00.
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// The size counts the body alone, and no pad byte follows an odd body; a row that wants one adds
// it itself.
std::string Chunk(const std::string& id, const std::string& body) { return id + Le32(uint32_t(body.size())) + body; }
// The explicit length 4 keeps the zero bytes, at which a plain literal would end. The chunk takes
// 8 + 16 = 24 bytes.
std::string Fmt() {
  // PCM, mono, 11025 Hz, 8 bits.
  return Chunk("fmt ", std::string("\1\0\1\0", 4) + Le32(11025) + Le32(11025) + std::string("\1\0\x08\0", 4));
}
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// The size the data chunk claims and its first sample, or -1.
int ReadFrom(const std::string& file, WaveChunks rules, uint32_t* size) {
  std::FILE* f = std::tmpfile();
  std::fwrite(file.data(), 1, file.size(), f);
  // Goes back to the start; a stream also needs repositioning between writing and reading.
  std::rewind(f);
  platform::WaveHeader h;
  int first = -1;
  if (platform::ReadWaveHeader(f, &h, rules)) {
    *size = h.data_size;
    // Relies on a successful read leaving the file at the first sample, 0x50 in these rows.
    first = std::fgetc(f);
  }
  std::fclose(f);
  return first;
}

TEST(WaveReader, ChunkRulesOfTheSystemAndOfOtherPrograms) {
  // An even body, so that only the chunks before it make the two rules differ. After LIST with 3
  // bytes, one rule looks for the next chunk 11 bytes on and the other 12.
  const std::string data = Chunk("data", "\x50\x51");
  struct Row {
    const char* what;
    std::string file;
    int system, standard;  // the first sample each rule finds, -1 for none
  } rows[] = {
      {"plain", Riff(Fmt() + data), 0x50, 0x50},
      {"odd chunk with its pad byte", Riff(Fmt() + Chunk("LIST", "abc") + std::string(1, '\0') + data), -1, 0x50},
      {"odd chunk without a pad byte", Riff(Fmt() + Chunk("LIST", "abc") + data), 0x50, -1},
      {"data before fmt", Riff(Chunk("LIST", "ab") + Fmt() + data), -1, 0x50},
      {"ids in other letter case", "riff" + Le32(0) + "WAVE" + Chunk("FMT ", Fmt().substr(8)) + Chunk("DATA", "\x50"),
       0x50, 0x50},
      {"no data chunk", Riff(Fmt()), -1, -1},
      {"fmt shorter than 16 bytes", Riff(Chunk("fmt ", std::string(14, '\1')) + data), -1, -1},
      {"not RIFF", "RIFX" + Riff(Fmt() + data).substr(4), -1, -1},
  };
  for (const Row& r : rows) {
    uint32_t size = 0;
    EXPECT_EQ(ReadFrom(r.file, WaveChunks::kSystem, &size), r.system) << r.what;
    EXPECT_EQ(ReadFrom(r.file, WaveChunks::kStandard, &size), r.standard) << r.what;
  }
}

TEST(WaveReader, ImagesAreReadWithinTheirSize) {
  std::string image = Riff(Fmt() + Chunk("data", "\x50\x51\x52"));
  platform::WaveHeader h;
  const auto* p = reinterpret_cast<const uint8_t*>(image.data());
  const uint8_t* samples = platform::FindWaveSamples(p, image.size(), &h);
  ASSERT_NE(samples, nullptr);
  // 12 bytes of RIFF header, 24 of fmt and 8 of data header: the samples start at 44.
  EXPECT_EQ(samples - p, platform::kWaveHeaderSize);
  EXPECT_EQ(h.data_size, 3u);
  EXPECT_EQ(h.rate, 11025u);
  // The buffer still holds the whole file; only the size passed says 30, which ends inside the fmt
  // body (bytes 20 to 35).
  EXPECT_EQ(platform::FindWaveSamples(p, 30, &h), nullptr) << "cut before the data chunk";
}

}  // namespace
