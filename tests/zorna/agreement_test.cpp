// How far the engine's rules agree with espeak-ng on words of the
// Brazilian word list: the br1 phonemes (espeak-ng's own MBROLA voice br1)
// and the stressed vowel (its Brazilian voice).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/cp1252.h"
#include "real_data.h"

namespace zornatest {
namespace {

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// espeak-ng's --pho output, one list of names a sentence (a sentence ends
// in "_ 1"); silences and empty names left out.
std::vector<std::vector<std::string>> PhoWords(const std::string& pho) {
  std::vector<std::vector<std::string>> words(1);
  for (const std::string& l : Lines(pho)) {
    std::string name = l.substr(0, l.find('\t'));
    if (l == "_\t1") {
      words.emplace_back();
    } else if (!name.empty() && name != "_" && l.find('\t') != std::string::npos) {
      words.back().push_back(name);
    }
  }
  words.pop_back();
  return words;
}

// The vowel that espeak-ng's -x output stresses: how many groups of vowels
// stand before its "'" mark (a diphthong or a hiatus counts once; the
// schwa it puts after an r does not count). -1 when it marks none.
int StressedVowel(const std::string& x) {
  size_t mark = x.find('\'');
  if (mark == std::string::npos) return -1;
  const std::string vowels = "aAeEiIoOuUy&";
  int n = 0;
  bool in_vowel = false;
  for (size_t i = 0; i < mark; ++i) {
    // Its hiatus mark and its secondary stress do not part two vowels:
    // the engine's phonemes do not show them either.
    if (x[i] == ';' || x[i] == ',') continue;
    bool v = vowels.find(x[i]) != std::string::npos;
    if (v && !in_vowel) ++n;
    in_vowel = v || (in_vowel && x[i] == '~');
  }
  return n;
}

size_t EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& p : v) s += (s.empty() ? "" : " ") + p;
  return s;
}

TEST(Agreement, PhonemesAndStressAgreeWithEspeakOnTheWordList) {
  ASSERT_TRUE(LoadRealData());
  std::vector<std::string> words = Sample(WordList(), 2000, 20261218);
  ASSERT_EQ(words.size(), 2000u);
  std::string input;
  for (const std::string& w : words) input += w + ".\n";
  auto pho = PhoWords(Capture({"espeak-ng", "-v", "mb-br1", "-q", "--pho"}, input));
  auto x = Lines(Capture({"espeak-ng", "-v", "pt-br", "-q", "-x"}, input));
  ASSERT_EQ(pho.size(), words.size()) << "espeak-ng --pho com mb-br1 não deu uma frase por palavra";
  ASSERT_EQ(x.size(), words.size());

  size_t length = 0, distance = 0, stress_words = 0, stress_same = 0;
  std::vector<std::pair<size_t, std::string>> worst;
  std::vector<std::string> stress_diff;
  for (size_t i = 0; i < words.size(); ++i) {
    WordSounds mine = Transcribe(platform::Utf8ToCp1252(words[i]));
    size_t d = EditDistance(mine.phonemes, pho[i]);
    length += pho[i].size();
    distance += d;
    if (d > 0) worst.emplace_back(d, words[i] + ": " + Join(mine.phonemes) + " | " + Join(pho[i]));
    int theirs = StressedVowel(x[i]);
    if (theirs >= 0 && mine.stressed_vowel != -1) {
      ++stress_words;
      if (theirs == mine.stressed_vowel)
        ++stress_same;
      else
        stress_diff.push_back(words[i] + " " + std::to_string(mine.stressed_vowel) + " " + x[i]);
    }
  }
  double phonemes = 1.0 - static_cast<double>(distance) / static_cast<double>(length);
  double stress = static_cast<double>(stress_same) / static_cast<double>(stress_words);
  std::printf("fonemas iguais ao espeak-ng: %.2f%% (%zu palavras, %zu fonemas, distância %zu)\n", 100 * phonemes,
              words.size(), length, distance);
  std::printf("acento na mesma vogal: %.2f%% (%zu de %zu palavras)\n", 100 * stress, stress_same, stress_words);
  std::stable_sort(worst.begin(), worst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (getenv("ZORNA_AGREEMENT_LIST")) {
    for (const auto& [d, line] : worst) std::printf("  %zu %s\n", d, line.c_str());
    for (const std::string& s : stress_diff) std::printf("  acento: %s\n", s.c_str());
  }
  EXPECT_GE(phonemes, 0.95);
  EXPECT_GE(stress, 0.95);
}

}  // namespace
}  // namespace zornatest
