#include "reading/gnlenum.h"

#include <cstdio>
#include <memory>

#include "platform/cp1252.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "speech/core/clips.h"

namespace gnlenum {
namespace {

const char* const kUnits[10] = {"zero", "um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito", "nove"};
const char* const kTeens[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kTens[10] = {"",          "",         "vinte",   "trinta",  "quarenta",
                               "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kHundreds[10] = {"cem",        "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                   "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Highest group first; the units group has none. Code page 1252.
const char* const kScaleOne[5] = {"trilh\xe3o ", "bilh\xe3o ", "milh\xe3o ", "mil ", ""};
const char* const kScaleMany[5] = {
    "trilh\xf5"
    "es ",
    "bilh\xf5"
    "es ",
    "milh\xf5"
    "es ",
    "mil ", ""};

constexpr uint32_t kHeader = platform::kWaveHeaderSize;

ReaderState reader;

std::string GroupWords(const char* d) {
  int h = d[0] - '0', t = d[1] - '0', u = d[2] - '0';
  if (h == 0 && t == 0 && u == 0) return "";
  if (h == 1 && t == 0 && u == 0) return kHundreds[0];
  std::string w;
  if (h != 0) {
    w += kHundreds[h];
    if (t == 0 && u == 0) return w;
    w += " e ";
  }
  if (t == 1) return w + kTeens[u];
  if (t != 0) {
    w += kTens[t];
    if (u == 0) return w;
    w += " e ";
  }
  if (u != 0) w += kUnits[u];
  return w;
}

std::string GroupWithScale(const std::string& digits, int g) {
  const char* d = digits.c_str() + 3 * g;
  std::string w = GroupWords(d);
  if (!w.empty() && *kScaleOne[g]) {
    bool one = d[0] == '0' && d[1] == '0' && d[2] == '1';
    w += ' ';
    w += one ? kScaleOne[g] : kScaleMany[g];
  }
  return w;
}

void PlayImage(std::vector<uint8_t>& image, uint32_t count) {
  gnwin::MakeWaveHeader(image.data(), count, 11025, 1, 8);
  if (reader.play)
    reader.play(image.data());
  else
    gnwin::PlayWaveImage(image.data());
}

}  // namespace

ReaderState& Reader() { return reader; }
void ResetReader() { reader = ReaderState{}; }

std::string NumberToWords(int32_t n) {
  int64_t v = n < 0 ? -static_cast<int64_t>(n) : n;
  if (v == 0) return kUnits[0];
  std::string digits = std::string(14, '0') + std::to_string(v);
  digits = digits.substr(digits.size() - 15);
  std::string groups[5];
  int last = 0;
  for (int g = 0; g < 5; ++g) {
    groups[g] = GroupWithScale(digits, g);
    if (!groups[g].empty()) last = g;
  }
  std::string result, separator;
  for (int g = 0; g <= last; ++g) {
    if (g == last && !groups[g].empty()) result += separator;
    result += groups[g];
    if (!groups[g].empty()) separator = "e ";
  }
  // One thousand is said mil; um milhão keeps its um.
  if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
  return result;
}

std::string ClipName(const std::string& word) {
  std::string w = word;
  for (char& c : w) {
    if (c == '\xe3') c = 'a';
    if (c == '\xf5') c = 'o';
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
  std::vector<uint8_t> image(kHeader + kBufferSamples);
  uint32_t count = 0;
  std::vector<uint8_t> samples;
  for (const std::string& name : ClipNames(words, gender)) {
    if (!platform::ReadSamplesAfterHeader(gnwin::LocalPath(gnwin::Clips().letters + name), &samples)) continue;
    if (count + samples.size() > kBufferSamples) {
      if (count > 0) PlayImage(image, count);
      count = 0;
    }
    if (samples.size() > kBufferSamples) {
      // Longer than the buffer: this clip is played on its own.
      std::vector<uint8_t> alone(kHeader + samples.size());
      std::copy(samples.begin(), samples.end(), alone.begin() + kHeader);
      PlayImage(alone, static_cast<uint32_t>(samples.size()));
      continue;
    }
    std::copy(samples.begin(), samples.end(), image.begin() + kHeader + count);
    count += static_cast<uint32_t>(samples.size());
  }
  if (count > 0) PlayImage(image, count);
}

}  // namespace gnlenum
