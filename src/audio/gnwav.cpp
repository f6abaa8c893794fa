// The wave player.
#include "audio/gnwav.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "console/GnCrt.h"
#include "console/window.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"

namespace gnwav {

namespace {

// Constant-initialised: no code runs for it before main.
constinit Player player;

}  // namespace

const Playback& Playing() { return player.playback; }
void SetPlayback(const Playback& p) { player.playback = p; }

namespace {

using platform::WaveDevice;

Player& ThePlayer() { return player; }

void Start();

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void WaitForEnter() {
  std::string line;
  std::getline(gncrt::Input(), line);
}

// The device's block-done notice, served on the main thread.
void BlockDone(uint32_t id) {
  Player& p = ThePlayer();
  if (id < 1 || id > static_cast<uint32_t>(kBlocks)) return;  // a notice without a header
  size_t i = id - 1;
  if (!p.queued[i]) return;  // a late notice for a block already given back
  platform::WaveBlock& h = p.headers[i];
  int32_t r = WaveDevice().Unprepare(&h);
  if (r != platform::kWaveOk) {
    const char* msg = nullptr;
    switch (r) {
      case platform::kWaveInvalidHandle:
        msg = "Specified device handle is invalid.";
        break;
      case platform::kWaveNoDriver:
        msg = "No device driver is present.";
        break;
      case platform::kWaveNoMemory:
        msg = "Unable to allocate or lock memory.";
        break;
      case platform::kWaveStillPlaying:
        msg = "The data block pointed to by the pwh parameter is still in queue";
        break;
      default:
        break;
    }
    if (msg) gncrt::Output() << msg << std::flush;
    WaitForEnter();
  }
  p.queued[i] = false;
  if (p.in_flight > 0) --p.in_flight;
}

// Opening the device for a format (the device stays open while the format
// does not change).
int32_t OpenFor(uint32_t rate, uint16_t bits, uint16_t channels) {
  Player& p = ThePlayer();
  if (rate != p.format.rate || bits != p.format.bits || channels != p.format.channels)
    while (WaveBusy()) platform::WaitMessage();
  p.format = platform::WaveFormat{rate, bits, channels};
  if (p.open) return platform::kWaveOk;
  gncrt::SetWaveDoneHandler(BlockDone);
  int32_t r = platform::kWaveOk;
  for (int attempt = 1;; ++attempt) {
    r = WaveDevice().Open(p.device_id, p.format);
    if (r != platform::kWaveAllocated || attempt >= 100) break;
    gncrt::Delay(100);
  }
  if (r == platform::kWaveOk) {
    p.open = true;
    ++p.opens;
  }
  return r;
}

// Queueing one block of m bytes (m <= 8192).
void QueueBlock(const uint8_t* d, uint32_t m) {
  Player& p = ThePlayer();
  if (m == 0) return;
  for (int i = 0; i < 40 && p.in_flight >= kBlocks; ++i) {
    gncrt::PumpMessages();
    gncrt::Delay(50);
  }
  if (p.in_flight >= kBlocks) return;
  ++p.in_flight;
  p.ring = p.ring % kBlocks + 1;
  size_t i = static_cast<size_t>(p.ring - 1);
  uint8_t* b = p.blocks[i];
  const bool mono8 = p.format.bits == 8 && p.format.channels == 1;
  // Short blocks go out as 256 bytes, and always as whole frames; the bytes
  // past the samples are silence in every format.
  uint32_t frame = std::max<uint32_t>(1, p.format.FrameBytes());
  uint32_t len = std::max(m, kMinBlock);
  if (len % frame) len += frame - len % frame;
  if (len > kBlockSize) len -= frame;
  uint8_t silence = p.format.bits == 8 ? 128 : 0;
  if (len > m) std::memset(b + m, silence, len - m);
  std::memcpy(b, d, std::min(m, len));
  if (mono8 && m != kBlockSize) b[m - 1] = 128;
  platform::WaveBlock& h = p.headers[i];
  h = platform::WaveBlock{};
  h.data = b;
  h.length = len;
  h.user = static_cast<uint32_t>(p.ring);
  h.id = static_cast<uint32_t>(p.ring);
  // A block the device refuses is not in flight: waiting for it would never
  // end. Its place in the ring goes back too, so that the next block never
  // lands on one still playing.
  auto refuse = [&p] {
    --p.in_flight;
    p.ring = p.ring == 1 ? kBlocks : p.ring - 1;
  };
  if (WaveDevice().Prepare(&h) != platform::kWaveOk) {
    refuse();
    return;
  }
  if (WaveDevice().Write(&h) != platform::kWaveOk) {
    WaveDevice().Unprepare(&h);
    refuse();
    return;
  }
  p.queued[i] = true;
}

int32_t PlayOpenFile(std::FILE* f) {
  Player& p = ThePlayer();
  uint8_t* buf = p.file_buffer;
  platform::WaveHeader h;
  if (!platform::ReadWaveHeader(f, &h)) return -1;
  const uint16_t channels = h.channels, bits = h.bits;
  const uint32_t rate = h.rate;
  int32_t s = static_cast<int32_t>(h.data_size);
  if (s <= 0) return 0;
  int32_t result = 0;
  do {
    // Never leave a last piece shorter than 256 bytes.
    int32_t piece = s <= 8192 ? s : (s < 8448 ? 7936 : 8192);
    s -= piece;
    size_t got = std::fread(buf, 1, static_cast<size_t>(piece), f);
    if (got == 0) return -1;
    int32_t r = WavePlayBlock(buf, static_cast<uint32_t>(got), rate, bits, channels);
    if (r != 0) return r;
    if (Playing().stop_on_key && gncrt::KeyPressed()) return 0;
  } while (s > 0);
  return result;
}

void CloseAtExit() {
  // Module end: closed without a reset.
  if (ThePlayer().open) WaveDevice().Close();
}

void Start() {
  Player& p = ThePlayer();
  if (p.started) return;
  p.started = true;
  if (!p.exit_hook_set) {
    p.exit_hook_set = true;
    platform::SetExitHook(CloseAtExit);
  }
  p.device_id = -1;
  std::string name = platform::PlainSetting({"TRADUTOR", "SAIDADEAUDIO"});
  int32_t id = -1;
  if (!name.empty() && WaveFindDevice(name, &id)) p.device_id = id;
}

// The stream ends; what the device still holds of it plays out (the end of
// the sound), unless a stop silences it first.
void EndStream() {
  Player& p = ThePlayer();
  if (!p.open) return;
  if (p.in_flight > 0) WaveDevice().Reset();
  gncrt::PumpMessages();
  if (WaveDevice().Close() == platform::kWaveStillPlaying) {
    WaveDevice().Reset();
    gncrt::PumpMessages();
    WaveDevice().Close();
  }
  gncrt::PumpMessages();
  p.open = false;
  // Nothing is in flight on a closed device.
  p.in_flight = 0;
  std::fill(std::begin(p.queued), std::end(p.queued), false);
}

}  // namespace

Player& WavePlayer() {
  Start();
  return ThePlayer();
}

void ResetPlayer() {
  Player& p = ThePlayer();
  if (p.open) WaveStop();
  const bool hooked = p.exit_hook_set;
  // All but the blocks' samples, always written before they are read, and
  // the exit hook, set once a process.
  p.started = false;
  p.open = false;
  p.device_id = -1;
  p.format = platform::WaveFormat{0, 0, 0};
  std::fill(std::begin(p.headers), std::end(p.headers), platform::WaveBlock{});
  std::fill(std::begin(p.queued), std::end(p.queued), false);
  p.in_flight = 0;
  p.ring = 0;
  p.opens = 0;
  p.exit_hook_set = hooked;
  p.playback = Playback{};
}

std::string ClipName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash != std::string::npos && slash >= 6) {
    size_t prev = path.find_last_of("/\\", slash - 1);
    size_t from = prev == std::string::npos ? 0 : prev + 1;
    if (path.compare(from, slash - from, "rapido") == 0) return "rapido/" + name;
  }
  return name;
}

int32_t WavePlayFile(const std::string& given) {
  Start();
  if (ThePlayer().muted) return 0;
  std::string path = given;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (Playing().stop_on_key && gncrt::KeyPressed()) {
    platform::TraceLine("clip " + ClipName(path));
    return 0;
  }
  if (Playing().cut_speech) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string fast = dir + "rapido/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (platform::IsRegularFile(fast)) {
      ScopedPlayback whole(Playing().Uncut());
      return WavePlayFile(fast);
    }
  }
  platform::TraceLine("clip " + ClipName(path));
  std::FILE* f = platform::OpenRegularFile(path, platform::kMaxSoundFile);
  if (!f) return -1;
  int32_t result = PlayOpenFile(f);
  std::fclose(f);
  while (WaveBusy()) platform::WaitMessage();
  return result;
}

void WaveQueueImage(const uint8_t* q) {
  Start();
  if (!q || ThePlayer().muted) return;
  // An image carries no length beside its own RIFF size.
  platform::WaveHeader h;
  const uint8_t* samples = platform::FindWaveSamples(q, size_t{8} + platform::ReadLe32(q + 4), &h);
  if (!samples) return;
  platform::TraceLine("image " + std::to_string(h.rate) + " " + std::to_string(h.bits) + " " +
                      std::to_string(h.channels) + " " + std::to_string(h.data_size));
  WavePlayBlock(samples, h.data_size, h.rate, h.bits, h.channels);
}

int32_t WavePlayBlock(const uint8_t* samples, uint32_t n, uint32_t rate, uint16_t bits, uint16_t channels) {
  Start();
  Player& p = ThePlayer();
  if (p.muted) return platform::kWaveOk;
  if (Playing().fast_rate) rate = static_cast<uint32_t>(static_cast<uint64_t>(rate) * 3 / 2);
  const bool cut = Playing().cut_speech && channels == 1;
  int32_t r = OpenFor(rate, cut && bits == 16 ? 8 : bits, channels);
  if (r != platform::kWaveOk) return r;
  while (n > 0) {
    while (p.in_flight >= kBlocks) {
      if (Playing().stop_on_key && gncrt::KeyPressed()) {
        WaveStop();
        return 0;
      }
      gncrt::Delay(10);
    }
    if (Playing().stop_on_key && gncrt::KeyPressed()) {
      WaveStop();
      return 0;
    }
    uint32_t k = std::min(n, kBlockSize);
    if (cut) {
      std::memcpy(p.cut_buffer, samples, k);
      QueueBlock(p.cut_buffer, ShortenPeriods(p.cut_buffer, k, bits, rate));
    } else {
      QueueBlock(samples, k);
    }
    samples += k;
    n -= k;
  }
  return 0;
}

bool WaveBusy() {
  Start();
  Player& p = ThePlayer();
  gncrt::PumpMessages();
  if (Playing().stop_on_key && gncrt::KeyPressed())
    WaveStop();
  else if (p.in_flight == 0)
    EndStream();
  return p.in_flight > 0;
}

void WaveStop() {
  // Even with the stream ended: a key in a sound's last buffer cuts it too.
  WaveDevice().Silence();
  EndStream();
}

void WaveDeviceList(std::vector<std::string>& list) {
  list.clear();
  int32_t n = WaveDevice().DeviceCount();
  for (int32_t i = 0; i < n; ++i) list.push_back(platform::Trim(WaveDevice().DeviceName(i)));
}

bool WaveFindDevice(const std::string& name, int32_t* id) {
  std::vector<std::string> list;
  WaveDeviceList(list);
  for (size_t i = 0; i < list.size(); ++i) {
    if (SameText(list[i], name)) {
      *id = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

uint32_t ShortenPeriods(uint8_t* p, uint32_t m, uint16_t bits, uint32_t rate) {
  if (bits == 16) {
    m /= 2;
    for (uint32_t i = 0; i < m; ++i) p[i] = static_cast<uint8_t>(p[2 * i + 1] ^ 0x80);
  }
  if (m < 1000) return m;
  const uint32_t start = rate == 11025 ? 200 : 800;
  const uint32_t skip = rate == 11025 ? 80 : 320;
  const uint32_t width = rate == 11025 ? 50 : 200;
  // The first largest sample of [from, to]; a range of zeros gives its start,
  // so the search always moves on. Never past the block.
  auto peak = [&](uint32_t from, uint32_t to) {
    to = std::min(to, m - 1);
    uint32_t pos = from;
    uint8_t best = 0;
    for (uint32_t i = from; i <= to; ++i)
      if (p[i] > best) {
        best = p[i];
        pos = i;
      }
    return pos;
  };
  // A period is cut where the wave rises through silence before its peak
  // (within the window), so that two kept periods meet as the wave meets
  // itself and the cut does not click; the peak itself when the wave does
  // not cross there.
  auto crossing = [&](uint32_t at) {
    for (uint32_t j = at; j > 0 && j + width > at; --j)
      if (p[j] > 128 && p[j - 1] <= 128) return j;
    return at;
  };
  uint32_t src = crossing(peak(start, start + skip + width));
  uint32_t dst = src;
  while (static_cast<int64_t>(m) - 2 * static_cast<int64_t>(skip + width) > src) {
    uint32_t keep = crossing(peak(src + skip, src + skip + width));  // the period before is dropped
    uint32_t next = crossing(peak(keep + skip, keep + skip + width));
    if (next <= keep) break;
    std::memmove(p + dst, p + keep, next - keep);
    dst += next - keep;
    src = next;
  }
  // The rest of the block goes on as it was, up to the next block.
  std::memmove(p + dst, p + src, m - src);
  return dst + (m - src);
}

}  // namespace gnwav
