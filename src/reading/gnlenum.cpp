#include "reading/gnlenum.h"

#include <cstdio>
#include <memory>

#include "platform/cp1252.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "speech/clips.h"
#include "zorna/numwords.h"

namespace gnlenum {
namespace {

const numwords::Table& W() { return numwords::Words(); }

constexpr uint32_t kHeader = platform::kWaveHeaderSize;

ReaderState reader;

std::string GroupWords(const char* d) {
  int h = d[0] - '0', t = d[1] - '0', u = d[2] - '0';
  if (h == 0 && t == 0 && u == 0) return "";
  if (h == 1 && t == 0 && u == 0) return W().hundreds[0].clip;
  std::string w;
  if (h != 0) {
    w += W().hundreds[h].clip;
    if (t == 0 && u == 0) return w;
    w += " e ";
  }
  if (t == 1) return w + W().teens[u].clip;
  if (t != 0) {
    w += W().tens[t].clip;
    if (u == 0) return w;
    w += " e ";
  }
  if (u != 0) w += W().units[u].clip;
  return w;
}

std::string GroupWithScale(const std::string& digits, int g) {
  const char* d = digits.c_str() + 3 * g;
  std::string w = GroupWords(d);
  if (!w.empty() && g < 4) {
    bool one = d[0] == '0' && d[1] == '0' && d[2] == '1';
    // One thousand is said mil, wherever it stands (um milhão e mil); um
    // milhão keeps its um.
    if (one && g == 3) return W().scale_one[g].clip;
    w += ' ';
    w += one ? W().scale_one[g].clip : W().scale_many[g].clip;
  }
  return w;
}

// The image must have kHeader bytes free before its samples. The header is written here, once
// count is final.
void PlayImage(std::vector<uint8_t>& image, uint32_t count, bool fast) {
  gnwin::MakeWaveHeader(image.data(), count, 11025, 1, 8);
  if (reader.play)
    reader.play(image.data());
  else if (fast)
    gnwin::PlayWaveImageUncut(image.data());
  else
    gnwin::PlayWaveImage(image.data());
}

}  // namespace

ReaderState& Reader() { return reader; }
// Also drops the installed player, so playing goes back to gnwin.
void ResetReader() { reader = ReaderState{}; }

std::string NumberToWords(int64_t n) {
  uint64_t v = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  if (v == 0) return W().units[0].clip;
  std::string digits = std::string(14, '0') + std::to_string(v);
  digits = digits.substr(digits.size() - 15);
  std::string groups[5];
  int last = 0;
  for (int g = 0; g < 5; ++g) {
    groups[g] = GroupWithScale(digits, g);
    if (!groups[g].empty()) last = g;
  }
  // "e" joins the last group to those before it only when that group is
  // below one hundred or a whole hundred: mil e cem, mil e duzentos, but mil
  // duzentos e trinta e quatro.
  const char* d = digits.c_str() + 3 * last;
  bool joined = d[0] == '0' || (d[1] == '0' && d[2] == '0');
  std::string result, separator;
  for (int g = 0; g <= last; ++g) {
    if (g == last && !groups[g].empty()) result += separator;
    result += groups[g];
    if (!groups[g].empty()) separator = joined ? "e " : "";
  }
  return result;
}

std::string OrdinalToWords(int32_t n, int gender) {
  if (n <= 0) return "";
  std::vector<std::string> words;
  int32_t below = n % 1000;
  if (n >= 1000) {
    int32_t thousands = n / 1000;
    if (thousands > 1) words.push_back(NumberToWords(thousands));
    words.push_back(W().ordinal_thousand.clip);
  }
  if (below >= 100) words.push_back(W().ordinal_hundreds[below / 100].clip);
  if (below % 100 >= 10) words.push_back(W().ordinal_tens[below % 100 / 10].clip);
  if (below % 10 > 0) words.push_back(W().ordinal_units[below % 10].clip);
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = words[i];
    // The cardinal before milésimo stays as it is (dois mil...).
    bool ordinal = !(n >= 1000 && n / 1000 > 1 && i == 0);
    if (ordinal && gender == 1 && !w.empty() && w.back() == 'o') w.back() = 'a';
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += w;
  }
  return out;
}

namespace {

// The clip of an ordinal word: its value and o or a (_1o primeiro, _20a
// vigésima), since the names cut to 8 characters would run together.
std::string OrdinalClip(const std::string& w) {
  if (w.empty()) return "";
  char ending = w.back();
  if (ending != 'o' && ending != 'a') return "";
  std::string masc = w.substr(0, w.size() - 1) + "o";
  struct Scale {
    const numwords::Word* words;
    int scale;
  } scales[] = {{W().ordinal_units, 1}, {W().ordinal_tens, 10}, {W().ordinal_hundreds, 100}};
  for (const Scale& t : scales)
    for (int i = 1; i < 10; ++i)
      if (masc == t.words[i].clip) return "_" + std::to_string(i * t.scale) + ending;
  if (masc == W().ordinal_thousand.clip) return std::string("_1000") + ending;
  return "";
}

}  // namespace

std::string ClipName(const std::string& word) {
  std::string ordinal = OrdinalClip(word);
  if (!ordinal.empty()) return ordinal + ".wav";
  std::string w = word;
  for (char& c : w) {
    if (c == U'ã'_cp) c = 'a';
    if (c == U'õ'_cp) c = 'o';
  }
  if (w == "dezessete") w = "dezeset";
  std::string name = ("_" + w).substr(0, 8);
  return name + ".wav";
}

std::vector<std::string> ClipNames(const std::string& words, int gender) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && words[i] == ' ') ++i;
    if (i >= words.size()) break;
    size_t end = words.find(' ', i);
    if (end == std::string::npos) end = words.size();
    names.push_back(ClipName(words.substr(i, end - i)));
    i = end;
  }
  // Only the last word agrees in gender: 22 ends in _duas.wav, but in 2000 the last clip is mil
  // and dois stays.
  if (gender == 1 && !names.empty()) {
    if (names.back() == "_um.wav")
      names.back() = "_uma.wav";
    else if (names.back() == "_dois.wav")
      names.back() = "_duas.wav";
  }
  return names;
}

void PlayWords(const std::string& words, int gender) {
  platform::TraceQuoted(gender == 1 ? "words fem" : "words", words);
  // One sample is one byte here, so counts of samples serve as byte offsets.
  std::vector<uint8_t> image(kHeader + kBufferSamples);
  uint32_t count = 0;
  std::vector<uint8_t> samples;
  // At the speeds that want faster recordings the words come from rapido/
  // (each clip that has one there), joined and played as they are.
  const bool fast = gnwin::FastClips();
  const std::string letters = gnwin::LocalPath(gnwin::Clips().letters);
  for (const std::string& name : ClipNames(words, gender)) {
    // A clip missing from rapido/ falls back to the normal recording; one missing from both is
    // left out and the rest still plays.
    if (!(fast && platform::ReadSamplesAfterHeader(letters + "rapido/" + name, &samples)) &&
        !platform::ReadSamplesAfterHeader(letters + name, &samples))
      continue;
    // What is held is played before a clip that does not fit: with 29000 samples waiting, a clip
    // of 2000 starts a new buffer. This also keeps the order right for a clip played on its own
    // below.
    if (count + samples.size() > kBufferSamples) {
      if (count > 0) PlayImage(image, count, fast);
      count = 0;
    }
    if (samples.size() > kBufferSamples) {
      // Longer than the buffer: this clip is played on its own.
      std::vector<uint8_t> alone(kHeader + samples.size());
      std::copy(samples.begin(), samples.end(), alone.begin() + kHeader);
      PlayImage(alone, static_cast<uint32_t>(samples.size()), fast);
      continue;
    }
    std::copy(samples.begin(), samples.end(), image.begin() + kHeader + count);
    count += static_cast<uint32_t>(samples.size());
  }
  // Plays the remainder; when no clip could be read, nothing is played.
  if (count > 0) PlayImage(image, count, fast);
}

}  // namespace gnlenum
