// The built voice data of the build tree: every clip a module can play, in
// the form the players read, and five sound diphone databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"
#include "tools/voicebuild.h"

namespace {
namespace fs = std::filesystem;

const std::string kRoot = GARNEL_DATA_ROOT;
const std::string kLetters = kRoot + "/som/letras";
const std::string kDiphones = kRoot + "/som/difones";

// Bytes of code page 1252 with no character: no clip is expected for them.
bool Undefined(int b) { return b == 129 || b == 141 || b == 143 || b == 144 || b == 157; }

// Every clip that the session, the line input, the number and time readers
// and the synthesizer name.
std::vector<std::string> PlayableClips() {
  std::vector<std::string> names;
  // The clips for single bytes are named by their number: 256 values less the five undefined ones
  // give 251 names.
  for (int b = 0; b < 256; ++b)
    if (!Undefined(b)) names.push_back("_" + std::to_string(b));
  for (const char* n : {"_zero", "_MENOS", "_DEL", "_FALACI", "_FALDLG", "_APFCPO", "_APICPO", "_CPOAPA", "_VELOC"})
    names.push_back(n);
  // Named by character code as well, from _FON65 to _FON90 here and _FON97 to _FON122 for the
  // small letters.
  for (int c = 'A'; c <= 'Z'; ++c) names.push_back("_FON" + std::to_string(c));
  for (int c = 'a'; c <= 'z'; ++c) names.push_back("_FON" + std::to_string(c));
  for (const char* n : {"_zero",    "_um",      "_uma",     "_dois",    "_duas",    "_tres",    "_quatro",  "_cinco",
                        "_seis",    "_sete",    "_oito",    "_nove",    "_dez",     "_onze",    "_doze",    "_treze",
                        "_quatorz", "_quinze",  "_dezesse", "_dezeset", "_dezoito", "_dezenov", "_vinte",   "_trinta",
                        "_quarent", "_cinquen", "_sessent", "_setenta", "_oitenta", "_noventa", "_cem",     "_cento",
                        "_duzento", "_trezent", "_quatroc", "_quinhen", "_seiscen", "_setecen", "_oitocen", "_novecen",
                        "_mil",     "_milhao",  "_milhoes", "_bilhao",  "_bilhoes", "_trilhao", "_trilhoe", "_e"})
    names.push_back(n);
  for (const char* n :
       {"_hora",   "_horas",  "_minuto", "_minutos", "_primeir", "_de",      "_Domingo", "_Segunda", "_Terca",
        "_Quarta", "_Quinta", "_Sexta",  "_Sabado",  "_Janeiro", "_Feverei", "_Marco",   "_Abril",   "_Maio",
        "_Junho",  "_Julho",  "_Agosto", "_Setembr", "_Outubro", "_Novembr", "_Dezembr"})
    names.push_back(n);
  // Ordinals: by value and ending (décimo is _10o, terceira _3a).
  for (int scale : {1, 10, 100})
    for (int d = 1; d <= 9; ++d)
      for (const char* e : {"o", "a"}) names.push_back("_" + std::to_string(d * scale) + e);
  // The loops above make 1 to 9, 10 to 90 and 100 to 900 with two endings each, 54 names in all;
  // the thousandth lies outside them.
  names.push_back("_1000o");
  names.push_back("_1000a");
  return names;
}

std::vector<std::string> DtmfClips() {
  std::vector<std::string> names;
  for (char k : std::string("0123456789#X")) names.push_back(std::string("dtmf_") + k);
  return names;
}

// A char may be signed, so each byte goes through uint8_t first; otherwise one from 0x80 up would
// spread its sign over the higher bits. The bytes 11 2B 00 00 give 11025. The caller sees to it
// that four bytes follow.
uint32_t Le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// When a read fails, why holds the reason and samples stays empty.
struct Clip {
  bool ok = false;
  std::string why;
  std::vector<uint8_t> samples;
};

// Reads a clip the way the number reader does (samples from byte 44 to the
// end) and checks that the header says exactly that.
Clip ReadClip(const std::string& path) {
  Clip c;
  if (!fs::exists(path)) {
    c.why = "missing";
    return c;
  }
  std::string f = testsupport::ReadFile(path);
  // This test comes first because the ones after it read header fields up to byte 43. The sizes
  // must agree with the file: 1000 samples make a file of 1044 bytes, with 1000 in the data field
  // and 1036 in the RIFF field, which leaves out its own first eight bytes.
  if (f.size() <= 44)
    c.why = "no samples";
  else if (f.compare(0, 4, "RIFF") || f.compare(8, 4, "WAVE") || f.compare(12, 4, "fmt "))
    c.why = "not RIFF/WAVE";
  else if (Le32(f, 16) != 16 || Le16(f, 20) != 1)
    c.why = "fmt is not plain PCM";
  else if (Le16(f, 22) != 1 || Le32(f, 24) != 11025 || Le16(f, 34) != 8)
    c.why = "not 8-bit mono 11025 Hz";
  else if (f.compare(36, 4, "data") || Le32(f, 40) != f.size() - 44)
    c.why = "data chunk does not start at 44";
  else if (Le32(f, 4) != f.size() - 8)
    c.why = "RIFF size wrong";
  else
    c.ok = true;
  if (c.ok) c.samples.assign(f.begin() + 44, f.end());
  return c;
}

// Counts the samples more than level steps away from 128, the zero line. A range that reaches past
// the end is cut there.
size_t Loud(const std::vector<uint8_t>& s, size_t from, size_t to, int level) {
  size_t n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) n += std::abs(int(s[i]) - 128) > level;
  return n;
}

// The level of the loudest 30 ms: a window of 330 samples moves on by 40 and the highest RMS wins.
// Pauses and the length of a clip thus do not pull the level down, as they would in a mean over
// the whole. A clip shorter than the window is measured once as it is, and an empty one gives 0.
double Rms30(const std::vector<uint8_t>& s) {
  const size_t w = 330;
  double best = 0;
  for (size_t i = 0; i + w <= s.size() || (i == 0 && !s.empty()); i += 40) {
    double sum = 0;
    size_t n = std::min(w, s.size() - i);
    for (size_t j = 0; j < n; ++j) sum += (s[i + j] - 128.0) * (s[i + j] - 128.0);
    best = std::max(best, std::sqrt(sum / double(n)));
  }
  return best;
}

class VoiceData : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so missing data is reported once,
    // with what to do, and not as hundreds of missing clips.
    ASSERT_TRUE(fs::exists(kRoot + "/som/.voicebuild-stamp"))
        << "no voice data in " << kRoot << ": build the voice-data target (make) first";
  }
};

TEST_F(VoiceData, EveryPlayableClipExistsAsPlainEightBitWave) {
  // Faults are gathered and reported together, so one run tells how many clips are bad and not
  // just that one is.
  std::vector<std::string> bad;
  for (const std::string& n : PlayableClips()) {
    for (const std::string& dir : {kLetters, kLetters + "/rapido"}) {
      Clip c = ReadClip(dir + "/" + n + ".wav");
      if (!c.ok) bad.push_back(dir + "/" + n + ".wav: " + c.why);
    }
  }
  for (const std::string& n : DtmfClips()) {
    Clip c = ReadClip(kLetters + "/" + n + ".wav");
    if (!c.ok) bad.push_back(n + ": " + c.why);
  }
  EXPECT_TRUE(bad.empty()) << bad.size() << " bad clips, first: " << bad.front();
}

TEST_F(VoiceData, ClipsAreTrimmedHeardAndEquallyLoud) {
  std::vector<double> levels;
  for (const std::string& n : PlayableClips()) {
    Clip c = ReadClip(kLetters + "/" + n + ".wav");
    ASSERT_TRUE(c.ok) << n;
    const size_t ms20 = 220;
    // More than 200 samples, about 18 ms, must be clearly off the zero line; the checks at the
    // ends ask just for one sample more than a single step away.
    EXPECT_GT(Loud(c.samples, 0, c.samples.size(), 12), 200u) << n << " is nearly silent";
    // Sound begins and ends within 20 ms of the file's ends.
    EXPECT_GT(Loud(c.samples, 0, ms20, 1), 0u) << n << " starts with silence";
    // The min keeps the start from going below zero in a clip shorter than 20 ms, where the
    // unsigned subtraction would wrap.
    EXPECT_GT(Loud(c.samples, c.samples.size() - std::min(ms20, c.samples.size()), c.samples.size(), 1), 0u)
        << n << " ends with silence";
    levels.push_back(Rms30(c.samples));
  }
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  // The clips are measured against each other, not against a fixed level. With a median of 40 a
  // clip may lie between 25 and 64, about 4 dB to either side.
  double median = sorted[sorted.size() / 2];
  for (double l : levels) {
    EXPECT_GT(l, median / 1.6);
    EXPECT_LT(l, median * 1.6);
  }
}

TEST_F(VoiceData, FasterClipsAreShorter) {
  size_t slower = 0, total = 0;
  for (const std::string& n : PlayableClips()) {
    Clip normal = ReadClip(kLetters + "/" + n + ".wav"), fast = ReadClip(kLetters + "/rapido/" + n + ".wav");
    ASSERT_TRUE(normal.ok && fast.ok) << n;
    ++total;
    // Equal length counts as a failure too: the fast clip must be truly shorter.
    slower += fast.samples.size() >= normal.samples.size();
  }
  EXPECT_EQ(slower, 0u) << "of " << total;
}

// The Goertzel power of one frequency in 8-bit samples.
double Power(const std::vector<uint8_t>& s, double hz) {
  // a and b are the last two states of the filter, and k tunes it to hz at 11025 samples a second.
  // Taking off 128 removes the constant offset. The result grows with the number of samples, so
  // compare powers within one clip only.
  double k = 2 * std::cos(2 * M_PI * hz / 11025), a = 0, b = 0;
  for (uint8_t v : s) {
    double x = v - 128.0 + k * a - b;
    b = a;
    a = x;
  }
  return a * a + b * b - k * a * b;
}

TEST_F(VoiceData, TelephoneKeysAreTheirDualTones) {
  // Each key sounds one low and one high frequency; X is the star key, with 941 and 1209 Hz.
  const std::map<char, std::pair<int, int>> tones = {{'1', {697, 1209}}, {'5', {770, 1336}}, {'9', {852, 1477}},
                                                     {'0', {941, 1336}}, {'X', {941, 1209}}, {'#', {941, 1477}}};
  const int all[] = {697, 770, 852, 941, 1209, 1336, 1477};
  for (const auto& [key, pair] : tones) {
    for (const std::string& dir : {kLetters, kLetters + "/rapido"}) {
      Clip c = ReadClip(dir + "/dtmf_" + key + ".wav");
      ASSERT_TRUE(c.ok) << key << " " << c.why;
      EXPECT_GT(c.samples.size(), 11025u / 20) << key;
      // The weaker of the key's own tones is the measure: it must have 20 times the power, 13 dB,
      // of each frequency that belongs to other keys. A clip with one of its two tones missing
      // fails here.
      double weakest_own = std::min(Power(c.samples, pair.first), Power(c.samples, pair.second));
      for (int f : all) {
        if (f != pair.first && f != pair.second) {
          EXPECT_GT(weakest_own, 20 * Power(c.samples, f)) << key << " " << f;
        }
      }
    }
  }
}

struct Unit {
  std::string name;
  uint16_t length;
  uint32_t offset;
};

// An index is a row of 15-byte records: one byte for the length of the name, eight for the name,
// two for the unit's length and four for its offset in the .DIF file. A rest shorter than a record
// is left out here, so the test below checks that the size divides by 15.
std::vector<Unit> ReadIndex(const std::string& path) {
  std::string f = testsupport::ReadFile(path);
  std::vector<Unit> units;
  for (size_t at = 0; at + 15 <= f.size(); at += 15)
    units.push_back({f.substr(at + 1, uint8_t(f[at])), Le16(f, at + 9), Le32(f, at + 11)});
  return units;
}

TEST_F(VoiceData, FiveSortedDatabasesWithTheRulesBesideThem) {
  std::map<int, std::map<std::string, Unit>> by_speed;
  for (int speed = 1; speed <= 5; ++speed) {
    std::string base = kDiphones + "/" + voicebuild::DatabaseName(speed);
    ASSERT_TRUE(fs::exists(base + ".IND") && fs::exists(base + ".DIF")) << base;
    EXPECT_EQ(fs::file_size(base + ".IND") % 15, 0u);
    uintmax_t data = fs::file_size(base + ".DIF");
    std::vector<Unit> units = ReadIndex(base + ".IND");
    ASSERT_GT(units.size(), 100u);
    for (size_t i = 0; i < units.size(); ++i) {
      const Unit& u = units[i];
      EXPECT_TRUE(u.name.size() >= 2 && u.name.size() <= 8 && u.name[0] == '$') << u.name;
      EXPECT_EQ(u.name.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << u.name;
      if (i > 0) {
        // Strictly less, so this also rules out two units of the same name.
        EXPECT_LT(units[i - 1].name, u.name) << "index not sorted at " << i;
      }
      EXPECT_GT(u.length, 0) << u.name;
      // The sum is taken in the wide type, because offset and length could wrap around in 32 bits
      // and then seem to fit.
      EXPECT_LE(uintmax_t(u.offset) + u.length, data) << u.name;
      by_speed[speed][u.name] = u;
    }
    // Everything a fallback ends in: single vowels, marked vowels, the nasal consonant.
    for (const char* must : {"$A", "$E", "$I", "$O", "$U", "$ACIRC", "$ECIRC", "$OCIRC", "$NN", "$S", "$R", "$RR"})
      EXPECT_TRUE(by_speed[speed].count(must)) << must << " at speed " << speed;
    std::vector<std::string> listed = voicebuild::ReadUnitList(std::string(GARNEL_SOURCE_DATA) + "/unidades.txt");
    for (const std::string& u : listed) EXPECT_TRUE(by_speed[speed].count(u)) << u << " at speed " << speed;
  }
  for (const char* f : {"regras.rgr", "portug.exc"}) {
    if (fs::exists(std::string(GARNEL_SOURCE_DATA) + "/" + f)) {
      // The rules beside the databases must be the source files byte for byte, so data built
      // before a change in the rules fails here.
      EXPECT_EQ(testsupport::ReadFile(kDiphones + "/" + f),
                testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/" + f));
    }
  }
  // Each faster database says its syllables in less time.
  for (int speed = 2; speed <= 5; ++speed) {
    size_t slow = 0, fast = 0;
    // Both sums run over the same names, so a difference in the set of units cannot pass for
    // speed; at() throws if the slower database lacks one. The faster total must be at least 5
    // percent smaller.
    for (const auto& [name, u] : by_speed[speed]) {
      fast += u.length;
      slow += by_speed[speed - 1].at(name).length;
    }
    EXPECT_LT(fast, slow * 0.95) << "speed " << speed;
  }
}

// The longest quiet stretch with sound on both sides, in 10 ms steps.
int LongestInnerSilence(const std::vector<uint8_t>& s) {
  const size_t w = 110;
  int run = 0, longest = 0;
  bool sound_before = false;
  for (size_t i = 0; i + w <= s.size(); i += w) {
    double sum = 0;
    for (size_t j = i; j < i + w; ++j) sum += (s[j] - 128.0) * (s[j] - 128.0);
    if (std::sqrt(sum / double(w)) < 0.5) {
      ++run;
    } else {
      // A quiet run is counted when sound follows it, and only if sound came before, so silence at
      // the start and at the end is left out. Quiet, sound, four quiet steps, sound, quiet gives
      // 4.
      if (sound_before) longest = std::max(longest, run);
      sound_before = true;
      run = 0;
    }
  }
  return longest;
}

// A diphone the voice lacks is said as silence: a unit like that breaks its
// syllable in two (the nasal "ão" once did).
TEST_F(VoiceData, NoUnitFallsSilentInTheMiddle) {
  for (int speed = 1; speed <= 5; ++speed) {
    std::string base = kDiphones + "/" + voicebuild::DatabaseName(speed);
    std::string dif = testsupport::ReadFile(base + ".DIF");
    std::vector<std::string> broken;
    for (const Unit& u : ReadIndex(base + ".IND")) {
      std::vector<uint8_t> s(dif.begin() + u.offset, dif.begin() + u.offset + u.length);
      int gap = LongestInnerSilence(s);
      // Four steps are 40 ms; shorter gaps pass.
      if (gap >= 4) broken.push_back(u.name + " (" + std::to_string(gap * 10) + " ms)");
    }
    EXPECT_TRUE(broken.empty()) << "speed " << speed << ": " << broken.size() << " units, first "
                                << (broken.empty() ? "" : broken.front());
  }
}

TEST_F(VoiceData, SyllablesAndClipsAreEquallyLoud) {
  std::string dif = testsupport::ReadFile(kDiphones + "/DIFONES3.DIF");
  std::vector<double> units;
  for (const Unit& u : ReadIndex(kDiphones + "/DIFONES3.IND")) {
    // Units without a vowel, such as $NN, are left out, since the clips they are held against are
    // spoken words with vowels. The search starts after the "$".
    if (u.name.find_first_of("AEIOU", 1) == std::string::npos) continue;
    std::vector<uint8_t> s(dif.begin() + u.offset, dif.begin() + u.offset + u.length);
    units.push_back(Rms30(s));
  }
  std::vector<double> clips;
  for (const char* n : {"_97", "_zero", "_quarent", "_Domingo", "_DEL", "_44"})
    clips.push_back(Rms30(ReadClip(kLetters + std::string("/") + n + ".wav").samples));
  std::sort(units.begin(), units.end());
  std::sort(clips.begin(), clips.end());
  double u = units[units.size() / 2], c = clips[clips.size() / 2];
  // The larger over the smaller makes the bound work both ways: neither side may be more than a
  // quarter louder.
  EXPECT_LT(std::max(u, c) / std::min(u, c), 1.25) << "syllables " << u << ", clips " << c;
}

// 0 dB is an RMS of 128, and 64 gives about -6. The floor of 0.001 keeps silence at about -102 dB,
// where the logarithm of zero would be minus infinity.
double Db(double rms_of_128) { return 20 * std::log10(std::max(rms_of_128, 1e-3) / 128.0); }

// Measures the given stretch alone, where Rms30 looks for the loudest place. A range past the end
// is cut, and an empty one gives 0.
double Rms(const std::vector<uint8_t>& s, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i, ++n) sum += (s[i] - 128.0) * (s[i] - 128.0);
  return n ? std::sqrt(sum / double(n)) : 0;
}

// The fricatives and the strong r once sank to 28 dB and more under the
// vowels (espeak-ng's own rendering of "fa" has its f some 22 to 27 dB down,
// and 8 bits leave such a sound one step wide).
TEST_F(VoiceData, ConsonantsKeepTheirWeightBesideTheVowels) {
  for (int speed = 1; speed <= 5; ++speed) {
    std::string base = kDiphones + "/" + voicebuild::DatabaseName(speed);
    std::string dif = testsupport::ReadFile(base + ".DIF");
    std::map<std::string, std::vector<uint8_t>> units;
    for (const Unit& u : ReadIndex(base + ".IND"))
      units[u.name].assign(dif.begin() + u.offset, dif.begin() + u.offset + u.length);
    double vowel = Db(Rms30(units["$A"]));
    for (const char* name : {"$FA", "$FO", "$SA", "$XA", "$VA", "$ZA", "$JA"}) {
      const std::vector<uint8_t>& s = units[name];
      ASSERT_FALSE(s.empty()) << name;
      // Its consonant: the first 25 ms after the edge.
      double consonant = Db(Rms(s, 22, 22 + 275));
      // The loudest 30 ms of the same unit stand for its vowel. A consonant 24 dB below has about
      // a sixteenth of the vowel's amplitude.
      EXPECT_GT(consonant, Db(Rms30(s)) - 24) << name << " at speed " << speed;
    }
    for (const char* name : {"$F", "$S", "$X", "$RR"}) {
      // These units have no vowel of their own to be held against, so $A of the same database
      // serves.
      double level = Db(Rms30(units[name]));
      std::printf("velocidade %d: %s %.1f dBFS (vogal %.1f)\n", speed, name, level, vowel);
      EXPECT_GT(level, vowel - 24) << name << " at speed " << speed;
    }
  }
}

// Units are concatenated as they are: each one begins and ends at silence,
// with no stretch of silence of its own.
TEST_F(VoiceData, UnitsStartAndEndAtSilenceWithoutSilenceOfTheirOwn) {
  for (int speed = 1; speed <= 5; ++speed) {
    std::string base = kDiphones + "/" + voicebuild::DatabaseName(speed);
    std::string dif = testsupport::ReadFile(base + ".DIF");
    std::vector<std::string> bad;
    for (const Unit& u : ReadIndex(base + ".IND")) {
      std::vector<uint8_t> s(dif.begin() + u.offset, dif.begin() + u.offset + u.length);
      if (s.empty()) continue;
      size_t lead = 0, tail = 0;
      while (lead < s.size() && std::abs(s[lead] - 128) <= 1) ++lead;
      while (tail < s.size() && std::abs(s[s.size() - 1 - tail] - 128) <= 1) ++tail;
      bool edges = std::abs(s.front() - 128) <= 2 && std::abs(s.back() - 128) <= 2;
      // Two different faults: an edge more than two steps off the zero line would click where
      // units join, and more than 33 quiet samples, about 3 ms, would be heard as a gap between
      // them.
      if (!edges || lead > 33 || tail > 33)
        bad.push_back(u.name + " (" + std::to_string(int(s.front()) - 128) + ".." +
                      std::to_string(int(s.back()) - 128) + ", " + std::to_string(lead) + "+" + std::to_string(tail) +
                      " quiet)");
    }
    EXPECT_TRUE(bad.empty()) << "speed " << speed << ": " << bad.size() << " units, first "
                             << (bad.empty() ? "" : bad.front());
  }
}

}  // namespace
