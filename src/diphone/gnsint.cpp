// The diphone synthesizer: phoneme text becomes units of a voice database,
// letter clips and silences, gathered in one output buffer and played a
// buffer at a time.
#include "diphone/gnsint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "speech/clips.h"
#include "speech/speech.h"

namespace gnsint {
namespace {

constexpr size_t kEntrySize = 15;
constexpr size_t kTokenMax = 40;
constexpr size_t kNameMax = 12;
constexpr int32_t kCommaPause = 4000;
constexpr int32_t kFullStopPause = 8000;
constexpr int32_t kSemicolonPause = 6000;
constexpr int32_t kColonPause = 8000;

enum class Stress { Before, Stressed, After };

struct State {
  std::string database = "DIFONES2";
  std::string missing;  // what the last start could not open
  std::string missing_key;
  int32_t cut = 400;
  int32_t keep = 0;
  int32_t word_pause = 100;
  std::string letters_dir;
  std::string diphone_dir;
  std::vector<uint8_t> index;  // the whole index file
  size_t count = 0;
  std::FILE* data = nullptr;
  std::vector<uint8_t> buffer;  // empty until a successful start
  size_t fill = kHeaderSize;
  Stress stress = Stress::Before;
  int punctuation = 0;
  std::vector<uint8_t> scratch;  // one unit or clip piece at a time
  std::minstd_rand noise{2069};
  std::function<void(const uint8_t*, size_t)> observer;
  std::vector<size_t> joins;  // piece starts in the buffer
};

State& TheSynth() {
  static State s;
  return s;
}

bool IsConsonant(char c) { return c != 0 && std::strchr("bcdfgjklmnpqrstvxz", c) != nullptr; }
bool IsVowel(char c) { return c != 0 && std::strchr("AEIOUaeiouwy", c) != nullptr; }
bool IsSemivowel(char c) { return c == 'w' || c == 'y'; }
bool IsStressedVowel(char c) { return c != 0 && std::strchr("AEIOU", c) != nullptr; }
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A directory key of section TRADUTOR, as a Linux path ending in '/';
// empty when the directory does not exist.
std::string ReadDirectory(platform::PlainKey key) {
  std::string dir = gnwin::LocalPath(gnwin::FolderSetting(key));
  if (!platform::IsDirectory(dir)) {
    TheSynth().missing = gnwin::LocalPath(gnwin::WithSlash(dir));  // a folder ends in '/'
    TheSynth().missing_key = platform::KeyName(*key.row);
    return "";
  }
  return gnwin::LocalPath(gnwin::WithSlash(dir));
}

// Notes what could not be opened; true when it can.
bool Opens(bool ok, const std::string& path) {
  if (!ok) {
    TheSynth().missing = path;
    TheSynth().missing_key.clear();
  }
  return ok;
}

// ---- output buffer

void FlushOutput() {
  State& s = TheSynth();
  if (s.fill <= kHeaderSize) return;
  gnwin::MakeWaveHeader(s.buffer.data(), static_cast<uint32_t>(s.fill - kHeaderSize), kRate, 1, 8);
  if (s.observer) s.observer(s.buffer.data(), s.fill);
  // The units come from the speed's own database: dropping periods on top
  // would only add clicks at its cuts.
  gnwin::PlayWaveImageUncut(s.buffer.data());
  s.fill = kHeaderSize;
  s.joins.clear();
}

// A piece starts at the fill position (for the measures of the joins).
void MarkJoin() {
  State& s = TheSynth();
  if (s.observer) s.joins.push_back(s.fill - kHeaderSize);
}

void ReserveOutput(size_t n) {
  State& s = TheSynth();
  if (s.fill + n >= kOutputSize) {
    FlushOutput();
    gnwin::WaitUntilQuiet();
  }
}

// Room was reserved for reserved samples; got of them arrived. What does
// not fit one buffer goes out in buffer-sized pieces.
void AppendSamples(const uint8_t* p, size_t reserved, size_t got) {
  State& s = TheSynth();
  if (reserved <= kMaxSamples && got <= reserved) {
    ReserveOutput(reserved);
    MarkJoin();
    if (got > 0) std::memcpy(s.buffer.data() + s.fill, p, got);
    s.fill += got;
    return;
  }
  while (got > 0) {
    size_t piece = std::min(got, kMaxSamples);
    ReserveOutput(piece);
    MarkJoin();
    std::memcpy(s.buffer.data() + s.fill, p, piece);
    s.fill += piece;
    p += piece;
    got -= piece;
  }
}

void AppendSilence(int32_t n) {
  State& s = TheSynth();
  for (int32_t i = 0; i < n / 100; ++i) {
    ReserveOutput(100);
    if (i == 0) MarkJoin();
    std::memset(s.buffer.data() + s.fill, 128, 100);
    s.fill += 100;
  }
}

// A soft burst for a unit missing altogether.
void AppendNoise() {
  State& s = TheSynth();
  ReserveOutput(300);
  MarkJoin();
  std::uniform_int_distribution<int> value(88, 167);
  for (int i = 0; i < 300; ++i) s.buffer[s.fill++] = static_cast<uint8_t>(value(s.noise));
}

// ---- database and clips

bool AppendClip(const std::string& name) {
  State& s = TheSynth();
  std::FILE* f = platform::OpenRegularFile(s.letters_dir + name + ".wav", platform::kMaxSoundFile);
  if (!f) return false;
  platform::WaveHeader h;
  uint32_t length = platform::ReadWaveHeader(f, &h) ? h.data_size : 0;
  if (length == 0) {
    std::fclose(f);
    return false;
  }
  // The length is the file's claim: read in pieces and keep what is there.
  size_t left = length;
  bool first = true;
  while (left > 0) {
    size_t piece = std::min(left, kMaxSamples);
    s.scratch.resize(piece);
    size_t got = std::fread(s.scratch.data(), 1, piece, f);
    AppendSamples(s.scratch.data(), first ? std::min<size_t>(length, kMaxSamples) : got, got);
    first = false;
    if (got < piece) break;
    left -= piece;
  }
  std::fclose(f);
  return true;
}

struct Entry {
  std::string_view name;
  uint32_t length;
  uint32_t offset;
};

Entry EntryAt(size_t i) {
  const uint8_t* e = TheSynth().index.data() + i * kEntrySize;
  size_t n = std::min<size_t>(e[0], 8);
  return {std::string_view(reinterpret_cast<const char*>(e + 1), n), static_cast<uint32_t>(e[9] | e[10] << 8),
          static_cast<uint32_t>(e[11] | e[12] << 8 | e[13] << 16) | static_cast<uint32_t>(e[14]) << 24};
}

// The length up to the last zero crossing within 6 ms before n samples (the
// crossing sample kept); n when there is none, as in a steady sound.
size_t CutAtZeroCrossing(const uint8_t* p, size_t n) {
  const size_t reach = kRate * 6 / 1000;
  for (size_t k = 0; k < reach && k + 1 < n; ++k) {
    size_t i = n - 1 - k;
    int a = p[i - 1] - 128, b = p[i] - 128;
    if (b == 0) return i + 1;
    if ((a < 0) != (b < 0) && a != 0) return std::abs(a) < std::abs(b) ? i : i + 1;
  }
  return n;
}

bool AppendUnit(const std::string& name, Stress state, double f) {
  State& s = TheSynth();
  std::string key = name.substr(0, kNameMax);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  // Names sort in byte order, a prefix before the longer name.
  size_t lo = 0, hi = s.count;
  bool found = false;
  Entry e{};
  while (lo < hi && !found) {
    size_t mid = lo + (hi - lo) / 2;
    e = EntryAt(mid);
    int cmp = e.name.compare(key);
    if (cmp == 0) {
      found = true;
      break;
    }
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (!found) return false;
  int64_t length = e.length;
  if (state != Stress::Stressed && key.size() >= 3) {
    int64_t shorter = length - s.cut;
    if (shorter < s.keep) shorter = std::min<int64_t>(length, s.keep);
    length = shorter;
  }
  int64_t n = static_cast<int64_t>(static_cast<double>(length) * f);
  if (n < 0) n = 0;
  size_t got = 0;
  s.scratch.resize(static_cast<size_t>(n));
  if (n > 0 && s.data && std::fseek(s.data, static_cast<long>(e.offset), SEEK_SET) == 0)
    got = std::fread(s.scratch.data(), 1, static_cast<size_t>(n), s.data);
  // A shortened unit ends where its wave passes through silence, not in
  // the middle of a period, so the cut does not click.
  if (n < static_cast<int64_t>(e.length) && got == static_cast<size_t>(n)) {
    size_t end = CutAtZeroCrossing(s.scratch.data(), got);
    n = static_cast<int64_t>(end);
    got = end;
  }
  AppendSamples(s.scratch.data(), static_cast<size_t>(n), got);
  return true;
}

// ---- phoneme text

void PlayUnit(std::string name, Stress state, double f) {
  if (name.size() > kNameMax) name.resize(kNameMax);
  if (name.empty()) return;
  bool done = name[0] == '_' ? AppendClip(name) : AppendUnit(name, state, f);
  if (done) return;
  if (name.size() <= 2) {
    AppendNoise();
    return;
  }
  char last = name.back();
  if (IsVowel(last)) {
    PlayUnit(name.substr(0, name.size() - 1), state, 0.9 * f);
    PlayUnit(std::string("$") + last, state, f);
  } else if (EndsWith(name, "CIRC") && name.size() > 6) {
    PlayUnit(name.substr(0, name.size() - 5), state, 0.9 * f);
    PlayUnit("$" + name.substr(name.size() - 5), state, f);
  } else if (EndsWith(name, "TIL")) {
    // A nasal vowel without a unit of its own: the closed vowel, then the nasal.
    std::string m = name.substr(0, name.size() - 3);
    char v = m.empty() ? 0 : m.back();
    if (v == 'I' || v == 'i' || v == 'U' || v == 'u')
      PlayUnit(m, state, 0.9 * f);
    else
      PlayUnit(m + "CIRC", Stress::Stressed, 0.9 * f);
    PlayUnit("$nn", Stress::Before, 0.9);
  }
}

void SpeakUnitGroup(std::string g, double f) {
  State& s = TheSynth();
  if (g.size() > kNameMax) g.resize(kNameMax);
  if (g.empty()) return;
  if (g[0] == '_') {
    if (g.size() >= 2) PlayUnit("_" + std::to_string(static_cast<unsigned char>(g[1])), s.stress, f);
    return;
  }
  std::string name = "$";
  bool stressed = false;
  for (char c : g) {
    if (c == '^' || c == '~') {
      PlayUnit(name + (c == '^' ? "CIRC" : "TIL"), s.stress, f);
      name = "$";
      continue;
    }
    if (IsStressedVowel(c)) {
      s.stress = Stress::Stressed;
      stressed = true;
    }
    if (name.size() < kNameMax) name += c;
  }
  if (name != "$") PlayUnit(name, s.stress, f);
  if (stressed) s.stress = Stress::After;
}

bool StartsWith(const std::string& w, std::string_view head) { return w.compare(0, head.size(), head) == 0; }

void SpeakChunk(const std::string& w, double f) {
  size_t n = w.size();
  if (n == 0) return;
  if (n == 1) {
    SpeakUnitGroup(w, f);
    return;
  }
  char last = w[n - 1], before = w[n - 2];
  if (n >= 3 && IsConsonant(w[0]) && IsConsonant(w[1]) && !StartsWith(w, "dj") && !StartsWith(w, "nh") &&
      !StartsWith(w, "rr") && !StartsWith(w, "ks") && !StartsWith(w, "tch")) {
    // The first consonant of a cluster is said alone, at full length.
    SpeakUnitGroup(w.substr(0, 1), 1.0);
    SpeakChunk(w.substr(1), f);
  } else if (n >= 3 && EndsWith(w, "rr")) {
    SpeakChunk(w.substr(0, n - 2), f);
    SpeakUnitGroup("rr", f);
  } else if (n >= 3 && IsConsonant(last)) {
    SpeakChunk(w.substr(0, n - 1), f);
    SpeakChunk(w.substr(n - 1), f);
  } else if (IsSemivowel(last) && IsVowel(before) && n > 2) {
    SpeakChunk(w.substr(0, n - 1), 0.6);
    SpeakUnitGroup(w.substr(n - 2), f);
  } else if (n >= 3 && IsSemivowel(last) && (before == '^' || before == '~')) {
    char v = w[n - 3];
    if (n > 3) SpeakChunk(w.substr(0, n - 2) + "^", 0.6);
    SpeakUnitGroup(std::string{v, last, before}, f);
  } else if (w != "_s" && last == 's') {
    SpeakChunk(w.substr(0, n - 1), 0.7);
    SpeakUnitGroup("s", f);
  } else {
    SpeakUnitGroup(w, f);
  }
}

std::string ReadToken(const std::string& text, size_t& c) {
  State& s = TheSynth();
  size_t n = text.size();
  if (c < n && text[c] == '[') {
    s.stress = Stress::Before;
    ++c;
  }
  std::string token;
  auto add = [&](char ch) {
    if (token.size() < kTokenMax) token += ch;
  };
  while (c < n && text[c] != ' ' && text[c] != ']') {
    char ch = text[c];
    if (ch == '/') {
      if (token.size() > 8) break;  // a long word is cut at the next output
      ++c;
    } else if (ch == '_') {
      add('_');
      if (++c < n) add(text[c++]);
    } else {
      add(ch);
      ++c;
    }
  }
  ++c;
  if (s.punctuation == 0 && token.size() == 2 && token[0] == '_') {
    int32_t pause = 0;
    switch (token[1]) {
      case ',':
        pause = kCommaPause;
        break;
      case '.':
        pause = kFullStopPause;
        break;
      case ':':
        pause = kColonPause;
        break;
      case ';':
        pause = kSemicolonPause;
        break;
      default:
        break;
    }
    if (pause > 0) {
      token.clear();
      AppendSilence(pause);
    }
  }
  return token;
}

}  // namespace

int StartSynthesizer() {
  CloseSynthesizer();
  State& s = TheSynth();
  s.missing.clear();
  s.missing_key.clear();
  s.letters_dir = ReadDirectory({"TRADUTOR", "DIRLETRAS"});
  if (s.letters_dir.empty()) return 1;
  s.diphone_dir = ReadDirectory({"TRADUTOR", "DIRDIFONES"});
  if (s.diphone_dir.empty()) return 1;
  std::string index = platform::FindFileNoCase(s.diphone_dir, s.database + ".IND");
  std::string bytes;
  if (!Opens(platform::ReadRegularFile(index, &bytes, platform::kMaxTextData), index)) return 1;
  s.index.assign(bytes.begin(), bytes.end());
  s.count = s.index.size() / kEntrySize;
  std::string data = platform::FindFileNoCase(s.diphone_dir, s.database + ".DIF");
  s.data = platform::OpenRegularFile(data, platform::kMaxVoiceData);
  if (!Opens(s.data != nullptr, data)) return 1;
  std::string rules = platform::FindFileNoCase(s.diphone_dir, "regras.rgr");
  if (!Opens(gntradutor::LoadLetterRules(rules), rules)) return 2;
  std::string words = platform::FindFileNoCase(s.diphone_dir, "portug.exc");
  if (!Opens(gntradutor::LoadWordExceptions(words), words)) return 2;
  s.buffer.assign(kOutputSize, 0);
  s.fill = kHeaderSize;
  return 0;
}

const std::string& MissingPath() { return TheSynth().missing; }
const std::string& MissingKey() { return TheSynth().missing_key; }

void CloseSynthesizer() {
  State& s = TheSynth();
  s.buffer = {};
  s.scratch = {};
  gntradutor::FreeLetterRules();
  if (s.data) std::fclose(s.data);
  s.data = nullptr;
  s.index = {};
  s.count = 0;
}

void ResetSynthesizer() {
  CloseSynthesizer();
  TheSynth() = State{};
}

void SetVoiceDatabase(const std::string& name) { TheSynth().database = name.substr(0, 8); }

void SetSynthesisParams(int32_t cut, int32_t keep, int32_t word_pause) {
  State& s = TheSynth();
  s.cut = cut;
  s.keep = keep;
  s.word_pause = word_pause;
}

void SpeakPhonemes(const std::string& text, int punctuation) {
  platform::TraceQuoted("phonemes", text);
  State& s = TheSynth();
  if (s.buffer.empty()) return;  // not started
  s.fill = kHeaderSize;
  s.stress = Stress::Before;
  s.punctuation = punctuation;
  size_t c = 0, n = text.size();
  while (c < n) {
    std::string token = ReadToken(text, c);
    SpeakChunk(token, 1.0);
    if (c < n && c >= 1 && text[c - 1] != ' ') AppendSilence(s.word_pause);
  }
  FlushOutput();
}

const std::string& VoiceDatabase() { return TheSynth().database; }

void SetOutputObserver(std::function<void(const uint8_t*, size_t)> observer) {
  TheSynth().observer = std::move(observer);
}

const std::vector<size_t>& BufferJoins() { return TheSynth().joins; }

}  // namespace gnsint
