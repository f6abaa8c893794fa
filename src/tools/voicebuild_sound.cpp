// Sound handling of the builder: resampling, trimming, levels, files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "platform/resample.h"
#include "platform/wavhdr.h"
#include "platform/userfiles.h"
#include "tools/voicebuild.h"

namespace voicebuild {
namespace {

// Short-time RMS over windows of w samples, one value per sample start.
std::vector<float> Envelope(const std::vector<float>& s, size_t w) {
  std::vector<float> env(s.size(), 0.f);
  if (s.empty()) return env;
  double sum = 0;
  std::vector<double> sq(s.size());
  for (size_t i = 0; i < s.size(); ++i) sq[i] = double(s[i]) * s[i];
  size_t n = std::min(w, s.size());
  for (size_t i = 0; i < n; ++i) sum += sq[i];
  for (size_t i = 0; i < s.size(); ++i) {
    env[i] = static_cast<float>(std::sqrt(std::max(0.0, sum) / double(n)));
    sum -= sq[i];
    if (i + n < s.size()) sum += sq[i + n];
  }
  return env;
}

// Through a temporary file of its own: a stopped build leaves no half file,
// and no link planted beside it is followed.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  return platform::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<float> Resample(const std::vector<int16_t>& in, int rate) { return platform::Resample(in, rate, kRate); }

namespace {

// The stretch of in between its first and last sound louder than silence
// (anything 34 dB under the loudest part, or under a floor), measured over
// windows of the given length; false when all of it is silence.
bool LoudSpan(const std::vector<float>& in, size_t window, size_t* first, size_t* last) {
  std::vector<float> env = Envelope(in, window);
  float peak = 0;
  for (float e : env) peak = std::max(peak, e);
  float threshold = std::max(peak * 0.02f, 0.002f);
  *first = 0;
  *last = in.size();
  while (*first < in.size() && env[*first] < threshold) ++*first;
  while (*last > *first && env[*last - 1] < threshold) --*last;
  if (*first >= *last) return false;
  *last = std::min(in.size(), *last + window);  // the window looked ahead of its start
  return true;
}

}  // namespace

std::vector<float> TrimSilence(const std::vector<float>& in) {
  const size_t window = kRate * 5 / 1000;
  size_t first, last;
  if (!LoudSpan(in, window, &first, &last)) return {};
  const size_t margin = kRate * 2 / 1000;
  first = first > margin ? first - margin : 0;
  std::vector<float> out(in.begin() + static_cast<long>(first), in.begin() + static_cast<long>(last));
  // Short fades, so that joined pieces do not click.
  const size_t fade_in = std::min(out.size() / 4, size_t(kRate * 2 / 1000));
  const size_t fade_out = std::min(out.size() / 4, size_t(kRate * 6 / 1000));
  for (size_t i = 0; i < fade_in; ++i) out[i] *= float(i) / float(fade_in);
  for (size_t i = 0; i < fade_out; ++i) out[out.size() - 1 - i] *= float(i) / float(fade_out);
  return out;
}

std::vector<float> TrimUnit(const std::vector<float>& in) {
  size_t first, last;
  if (!LoudSpan(in, kRate * 2 / 1000, &first, &last)) return {};
  // Out to the nearest zero crossing, at most 3 ms further: a unit starts and
  // ends where the wave passes through silence, so units join without a step.
  const size_t reach = kRate * 3 / 1000;
  auto quietest = [&](size_t from, size_t to) {
    size_t best = from;
    for (size_t i = from; i < to; ++i) {
      if (std::fabs(in[i]) < std::fabs(in[best])) best = i;
      if (i > from && (in[i - 1] < 0) != (in[i] < 0)) return std::fabs(in[i - 1]) < std::fabs(in[i]) ? i - 1 : i;
    }
    return best;
  };
  // Leftwards from the start, rightwards from the end.
  size_t start = first, end = last - 1;
  {
    size_t best = first;
    for (size_t k = 0; k <= reach && k <= first; ++k) {
      size_t i = first - k;
      if (std::fabs(in[i]) < std::fabs(in[best])) best = i;
      if (i + 1 < in.size() && (in[i] < 0) != (in[i + 1] < 0)) {
        best = std::fabs(in[i]) < std::fabs(in[i + 1]) ? i : i + 1;
        break;
      }
    }
    start = best;
  }
  end = quietest(last - 1, std::min(in.size(), last - 1 + reach + 1));
  if (end <= start) return {};
  std::vector<float> out(in.begin() + static_cast<long>(start), in.begin() + static_cast<long>(end) + 1);
  // Edges of a millisecond, which reach the silence exactly.
  const size_t edge = std::min(out.size() / 4, size_t(kRate / 1000));
  for (size_t i = 0; i < edge; ++i) {
    float g = float(i) / float(edge);
    out[i] *= g;
    out[out.size() - 1 - i] *= g;
  }
  return out;
}

void LiftQuietParts(std::vector<float>* s, float reference) {
  if (s->empty()) return;
  // Below 14 dB under the reference, levels are halved in decibels (a
  // fricative at -28 dB comes to -21 dB), up to 12 dB of lift; the floor of
  // the recording (60 dB down) stays where it is.
  const float knee = reference * 0.2f, floor = 0.001f, most = 4.f;
  const size_t w = kRate * 5 / 1000;
  std::vector<float> env = Envelope(*s, w);
  std::vector<float> gain(s->size(), 1.f);
  for (size_t i = 0; i < s->size(); ++i) {
    // The envelope starts at each window; centre it.
    float e = env[i >= w / 2 ? i - w / 2 : 0];
    if (e < knee && e > floor) gain[i] = std::min(most, std::sqrt(knee / e));
  }
  // Smoothed, so the lift never shapes the waveform itself.
  std::vector<float> smooth(gain.size());
  double sum = 0;
  for (size_t i = 0; i < gain.size(); ++i) {
    sum += gain[i];
    if (i >= w) sum -= gain[i - w];
    smooth[i] = static_cast<float>(sum / double(std::min(i + 1, w)));
  }
  for (size_t i = 0; i < s->size(); ++i) (*s)[i] *= smooth[std::min(s->size() - 1, i + w / 2)];
}

float Loudness(const std::vector<float>& s) {
  if (s.empty()) return 0;
  const size_t window = kRate * 30 / 1000;
  std::vector<float> env = Envelope(s, window);
  float loud = 0;
  for (size_t i = 0; i + std::min(window, s.size()) <= s.size(); ++i) loud = std::max(loud, env[i]);
  return loud;
}

std::vector<uint8_t> ToUnsigned8(const std::vector<float>& s, float gain) {
  std::vector<uint8_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    long v = std::lround(128.0 + double(s[i]) * gain * 127.0);
    out[i] = static_cast<uint8_t>(std::clamp(v, 0L, 255L));
  }
  return out;
}

void TrimQuietEdges(std::vector<uint8_t>* s) {
  auto loud = [&](size_t i) { return std::abs(int((*s)[i]) - 128) > 2; };
  size_t first = 0, last = s->size();
  // A blip of at most 10 ms cut off from the rest by 3 ms of quiet goes too.
  const size_t gap = kRate * 3 / 1000, blip = kRate * 10 / 1000;
  for (bool again = true; again;) {
    again = false;
    while (first < last && !loud(first)) ++first;
    while (last > first && !loud(last - 1)) --last;
    for (size_t i = first, quiet = 0; i < last && i < first + blip + gap; ++i) {
      quiet = loud(i) ? 0 : quiet + 1;
      if (quiet >= gap) {
        first = i, again = true;
        break;
      }
    }
    for (size_t i = last, quiet = 0; i > first && i + blip + gap > last; --i) {
      quiet = loud(i - 1) ? 0 : quiet + 1;
      if (quiet >= gap) {
        last = i - 1, again = true;
        break;
      }
    }
  }
  if (first >= last) return;
  // Keep the sample nearest to silence just before and after.
  if (first > 0) --first;
  if (last < s->size()) ++last;
  s->assign(s->begin() + static_cast<long>(first), s->begin() + static_cast<long>(last));
}

std::vector<uint8_t> DtmfTone(char key) {
  static const char* kKeys = "123456789X0#";
  static const int kRow[4] = {697, 770, 852, 941};
  static const int kCol[3] = {1209, 1336, 1477};
  const char* at = std::strchr(kKeys, key);
  if (!at || !key) return {};
  int index = static_cast<int>(at - kKeys);
  double low = kRow[index / 3], high = kCol[index % 3];
  const size_t n = kRate * 150 / 1000;  // 150 ms: long enough for any receiver
  const size_t ramp = kRate * 5 / 1000;
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    double env = std::min({1.0, double(i) / ramp, double(n - 1 - i) / ramp});
    s[i] = static_cast<float>(env * 0.35 * (std::sin(2 * M_PI * low * t) + std::sin(2 * M_PI * high * t)));
  }
  return ToUnsigned8(s, 1.0f);
}

bool ReadPcmWave(const std::string& path, std::vector<int16_t>* samples, int* rate) {
  std::FILE* f = platform::OpenRegularFile(path, platform::kMaxSoundFile);
  if (!f) return false;
  platform::WaveHeader h;
  std::vector<uint8_t> body;
  if (platform::ReadWaveHeader(f, &h, platform::WaveChunks::kStandard)) {
    // The data chunk's claim, or what the file holds when it is cut short;
    // read in pieces, so that a claim of gigabytes costs nothing.
    const size_t want = std::min<size_t>(h.data_size, 1 << 28);
    uint8_t piece[65536];
    while (body.size() < want) {
      size_t n = std::fread(piece, 1, std::min(sizeof piece, want - body.size()), f);
      if (n == 0) break;
      body.insert(body.end(), piece, piece + n);
    }
  }
  std::fclose(f);
  if (h.format_tag != 1) return false;  // PCM only
  const int channels = h.channels, bits = h.bits;
  *rate = static_cast<int>(h.rate);
  if (channels < 1 || *rate <= 0 || (bits != 8 && bits != 16)) return false;
  size_t frame = size_t(channels) * size_t(bits / 8);
  samples->clear();
  for (size_t i = 0; i + frame <= body.size(); i += frame) {
    int sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += bits == 8 ? (body[i + c] - 128) * 256 : int16_t(platform::ReadLe16(body.data() + i + 2 * size_t(c)));
    samples->push_back(static_cast<int16_t>(sum / channels));
  }
  return !samples->empty();
}

bool WriteWav8(const std::string& path, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> bytes(platform::kWaveHeaderSize + samples.size());
  platform::WriteWaveHeader(bytes.data(), static_cast<uint32_t>(samples.size()));
  std::copy(samples.begin(), samples.end(), bytes.begin() + platform::kWaveHeaderSize);
  return WriteFileAtomic(path, bytes);
}

bool WriteDatabase(const std::string& dir, const std::string& name,
                   const std::map<std::string, std::vector<uint8_t>>& units, std::string* error) {
  // std::map keeps the names in byte order, a prefix before what it starts.
  std::vector<uint8_t> index, data;
  for (const auto& [unit, samples] : units) {
    if (unit.empty() || unit.size() > 8) continue;
    size_t length = std::min(samples.size(), size_t(65535));
    uint8_t entry[15] = {};
    entry[0] = static_cast<uint8_t>(unit.size());
    std::copy(unit.begin(), unit.end(), entry + 1);
    platform::WriteLe16(entry + 9, static_cast<uint16_t>(length));
    platform::WriteLe32(entry + 11, static_cast<uint32_t>(data.size()));
    index.insert(index.end(), entry, entry + 15);
    data.insert(data.end(), samples.begin(), samples.begin() + static_cast<long>(length));
  }
  if (!WriteFileAtomic(dir + "/" + name + ".DIF", data) || !WriteFileAtomic(dir + "/" + name + ".IND", index)) {
    *error = "não consegui gravar " + dir + "/" + name;
    return false;
  }
  return true;
}

}  // namespace voicebuild
