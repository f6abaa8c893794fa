#include "reading/gnlenum.h"

#include <cstdio>
#include <memory>

#include "platform/cp1252.h"
#include "platform/trace.h"
#include "platform/wavhdr.h"
#include "speech/clips.h"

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

// Ordinal words, masculine; the feminine ends in a. Code page 1252.
const char* const kOrdinalUnits[10] = {"",       "primeiro", "segundo",   "terceiro", "quarto",
                                       "quinto", "sexto",    "s\xe9timo", "oitavo",   "nono"};
const char* const kOrdinalTens[10] = {"",
                                      "d\xe9"
                                      "cimo",
                                      "vig\xe9simo",
                                      "trig\xe9simo",
                                      "quadrag\xe9simo",
                                      "quinquag\xe9simo",
                                      "sexag\xe9simo",
                                      "septuag\xe9simo",
                                      "octog\xe9simo",
                                      "nonag\xe9simo"};
const char* const kOrdinalHundreds[10] = {"",
                                          "cent\xe9simo",
                                          "ducent\xe9simo",
                                          "trecent\xe9simo",
                                          "quadringent\xe9simo",
                                          "quingent\xe9simo",
                                          "sexcent\xe9simo",
                                          "septingent\xe9simo",
                                          "octingent\xe9simo",
                                          "noningent\xe9simo"};
const char* const kOrdinalThousand = "mil\xe9simo";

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
    // One thousand is said mil, wherever it stands (um milhão e mil); um
    // milhão keeps its um.
    if (one && g == 3) return kScaleOne[g];
    w += ' ';
    w += one ? kScaleOne[g] : kScaleMany[g];
  }
  return w;
}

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
void ResetReader() { reader = ReaderState{}; }

std::string NumberToWords(int64_t n) {
  uint64_t v = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  if (v == 0) return kUnits[0];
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
    words.push_back(kOrdinalThousand);
  }
  if (below >= 100) words.push_back(kOrdinalHundreds[below / 100]);
  if (below % 100 >= 10) words.push_back(kOrdinalTens[below % 100 / 10]);
  if (below % 10 > 0) words.push_back(kOrdinalUnits[below % 10]);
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
  struct Table {
    const char* const* words;
    int scale;
  } tables[] = {{kOrdinalUnits, 1}, {kOrdinalTens, 10}, {kOrdinalHundreds, 100}};
  for (const Table& t : tables)
    for (int i = 1; i < 10; ++i)
      if (masc == t.words[i]) return "_" + std::to_string(i * t.scale) + ending;
  if (masc == kOrdinalThousand) return std::string("_1000") + ending;
  return "";
}

}  // namespace

std::string ClipName(const std::string& word) {
  std::string ordinal = OrdinalClip(word);
  if (!ordinal.empty()) return ordinal + ".wav";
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
  // At the speeds that want faster recordings the words come from rapido/
  // (each clip that has one there), joined and played as they are.
  const bool fast = gnwin::FastClips();
  const std::string letters = gnwin::LocalPath(gnwin::Clips().letters);
  for (const std::string& name : ClipNames(words, gender)) {
    if (!(fast && platform::ReadSamplesAfterHeader(letters + "rapido/" + name, &samples)) &&
        !platform::ReadSamplesAfterHeader(letters + name, &samples))
      continue;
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
  if (count > 0) PlayImage(image, count, fast);
}

}  // namespace gnlenum
