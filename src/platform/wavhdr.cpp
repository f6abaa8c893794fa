/*
 * Writes a PCM wave header from a fixed template and finds the samples in existing wave data. One
 * chunk walk serves both files and memory: it reads through Source, fills a WaveHeader from the
 * format chunk and stops just before the first sample, so the caller reads on from there.
 * ReadSamplesAfterHeader does no walk and relies on the fixed header size instead.
 */
#include "platform/wavhdr.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/files.h"

namespace platform {

void WriteWaveHeader(uint8_t* p, uint32_t data_size, uint32_t rate, uint16_t channels, uint16_t bits) {
  static const uint8_t kTemplate[kWaveHeaderSize] = {'R', 'I', 'F',  'F',  0xFF, 0xFF, 0xFF, 0xFF, 'W',  'A',  'V',
                                                     'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                                     1,   0,   0x11, 0x2B, 0,    0,    0x11, 0x2B, 0,    0,    1,
                                                     0,   8,   0,    'd',  'a',  't',  'a',  0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(p, kTemplate, kWaveHeaderSize);
  // The RIFF size leaves out its own 8 bytes: 1000 bytes of samples give 1036, the 44 header bytes
  // less 8 plus the data.
  WriteLe32(p + 4, data_size + 36);
  WriteLe16(p + 22, channels);
  WriteLe32(p + 24, rate);
  WriteLe32(p + 28, rate * channels * (bits / 8u));
  WriteLe16(p + 34, bits);
  WriteLe32(p + 40, data_size);
}

namespace {

// Ignores letter case, so "riff" or "DATA" match too; id must have at least four characters.
bool IdIs(const uint8_t* p, const char* id) {
  for (int i = 0; i < 4; ++i)
    if (std::tolower(p[i]) != std::tolower(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

// Where the chunk walker reads from: a file or a block of memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual bool Read(uint8_t* to, size_t n) = 0;
  virtual bool Skip(uint32_t n) = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  bool Read(uint8_t* to, size_t n) override { return std::fread(to, 1, n, f_) == n; }
  // Read, not sought: a chunk claiming more than the file holds fails here.
  bool Skip(uint32_t n) override {
    uint8_t buf[4096];
    while (n > 0) {
      size_t k = std::min<uint32_t>(n, sizeof buf);
      if (std::fread(buf, 1, k, f_) != k) return false;
      n -= static_cast<uint32_t>(k);
    }
    return true;
  }

 private:
  std::FILE* f_;
};

// Both calls check left_ before moving, so a failed one leaves the position where it was.
class MemorySource : public Source {
 public:
  MemorySource(const uint8_t* p, size_t n) : p_(p), left_(n) {}
  bool Read(uint8_t* to, size_t n) override {
    if (n > left_) return false;
    std::memcpy(to, p_, n);
    p_ += n;
    left_ -= n;
    return true;
  }
  bool Skip(uint32_t n) override {
    if (n > left_) return false;
    p_ += n;
    left_ -= n;
    return true;
  }
  const uint8_t* at() const { return p_; }

 private:
  const uint8_t* p_;
  size_t left_;
};

bool WalkChunks(Source& in, WaveHeader* h, WaveChunks rules) {
  uint8_t head[12];
  if (!in.Read(head, 12) || !IdIs(head, "RIFF")) return false;
  bool have_format = false;
  for (bool first = true;; first = false) {
    if (!in.Read(head, 8)) return false;
    uint32_t size = ReadLe32(head + 4);
    // Under kStandard a chunk of odd size is followed by one fill byte: size 5 takes 6 bytes.
    uint32_t pad = rules == WaveChunks::kStandard ? (size & 1) : 0;
    if (IdIs(head, "fmt ")) {
      // Channels, rate and bits lie in the first 16 bytes of the body.
      uint8_t body[16];
      // The size test comes first, since size - 16 would wrap below 16. A body of 18 bytes leaves
      // 2 to skip.
      if (size < 16 || !in.Read(body, 16) || !in.Skip(size - 16 + pad)) return false;
      h->format_tag = ReadLe16(body);
      h->channels = ReadLe16(body + 2);
      h->rate = ReadLe32(body + 4);
      h->bits = ReadLe16(body + 14);
      have_format = true;
      continue;
    }
    // Under kSystem the format chunk must come first; other chunks may still stand between it and
    // the data.
    if (rules == WaveChunks::kSystem && first) return false;
    if (IdIs(head, "data") && have_format) {
      h->data_size = size;
      return true;
    }
    // Two skips, because size + pad would wrap to 0 for a size of 0xFFFFFFFF. A data chunk ahead
    // of the format is passed over here too.
    if (!in.Skip(size) || !in.Skip(pad)) return false;
  }
}

}  // namespace

// f must stand at the RIFF id; it stays open, on success at the first sample.
bool ReadWaveHeader(std::FILE* f, WaveHeader* h, WaveChunks rules) {
  FileSource in(f);
  return WalkChunks(in, h, rules);
}

// The result points into image, so it is valid only as long as that memory.
const uint8_t* FindWaveSamples(const uint8_t* image, size_t size, WaveHeader* h) {
  MemorySource in(image, size);
  return WalkChunks(in, h, WaveChunks::kSystem) ? in.at() : nullptr;
}

bool ReadSamplesAfterHeader(const std::string& path, std::vector<uint8_t>* samples) {
  std::FILE* f = OpenRegularFile(path, kMaxSoundFile);
  if (!f) return false;
  samples->clear();
  // Seeking past the end succeeds, so a file shorter than the header gives true with no samples.
  if (std::fseek(f, kWaveHeaderSize, SEEK_SET) == 0) {
    uint8_t chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) samples->insert(samples->end(), chunk, chunk + n);
  }
  std::fclose(f);
  return true;
}

}  // namespace platform
