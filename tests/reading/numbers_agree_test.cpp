// The two readers of numbers, the clip reader and the engine's
// normalisation, say every number the same way: compared with each other on
// every number up to ten million and on a spread up to the largest the clip
// reader takes, and with the rule written by hand at every scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reading/gnlenum.h"
#include "zorna/numwords.h"
#include "zorna/uttsNormaliza.h"
#include "by_hand.h"

namespace {

// The engine's words in the clips' spelling (três tres, cinqüenta cinquenta).
class ClipSpelling {
 public:
  ClipSpelling() {
    const numwords::Table& w = numwords::Words();
    for (const numwords::Word* table : {w.units, w.teens, w.tens, w.hundreds})
      for (int i = 0; i < 10; ++i)
        if (table[i].text != table[i].clip) pairs_.emplace_back(table[i].text, table[i].clip);
  }
  std::string operator()(std::string s) const {
    for (const auto& [text, clip] : pairs_)
      for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + clip.size()))
        s.replace(at, text.size(), clip);
    return s;
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// By hand, in the clips' spelling: a number is its groups of three, highest
// first, each with its scale; "e" stands before the last group only when it
// is below one hundred or a whole hundred.
using byhand::Below1000;

std::string ByHand(uint64_t n) {
  if (n == 0) return "zero";
  static const char* one[] = {"trilh\xe3o", "bilh\xe3o", "milh\xe3o", "mil", ""};
  static const char* many[] = {"trilh\xf5" "es", "bilh\xf5" "es", "milh\xf5" "es", "mil", ""};
  int groups[5];
  for (int g = 4; g >= 0; --g, n /= 1000) groups[g] = static_cast<int>(n % 1000);
  int last = 4;
  while (groups[last] == 0) --last;
  std::string out;
  for (int g = 0; g <= last; ++g) {
    if (groups[g] == 0) continue;
    if (!out.empty()) out += g == last && (groups[g] < 100 || groups[g] % 100 == 0) ? " e " : " ";
    std::string words = g == 3 && groups[g] == 1 ? "mil" : Below1000(groups[g]);
    if (g < 4 && !(g == 3 && groups[g] == 1)) words += std::string(" ") + (groups[g] == 1 ? one[g] : many[g]);
    out += words;
  }
  return out;
}

TEST(NumbersAgree, HandWrittenAtEveryScale) {
  struct Row {
    uint64_t n;
    const char* words;
  } rows[] = {
      {1234, "mil duzentos e trinta e quatro"},
      {1200, "mil e duzentos"},
      {2300000, "dois milh\xf5" "es e trezentos mil"},
      {1200000, "um milh\xe3o e duzentos mil"},
      {1234567, "um milh\xe3o duzentos e trinta e quatro mil quinhentos e sessenta e sete"},
      {2000300, "dois milh\xf5" "es e trezentos"},
      {3400000000ull, "tres bilh\xf5" "es e quatrocentos milh\xf5" "es"},
      {3450000000ull, "tres bilh\xf5" "es quatrocentos e cinquenta milh\xf5" "es"},
      {1000000001000ull, "um trilh\xe3o e mil"},
      {5000700000000ull, "cinco trilh\xf5" "es e setecentos milh\xf5" "es"},
  };
  ClipSpelling clip;
  for (const Row& r : rows) {
    EXPECT_EQ(ByHand(r.n), r.words) << r.n;
    EXPECT_EQ(Trimmed(clip(zorna::CardinalWords(r.n))), r.words) << r.n;
    if (r.n <= INT32_MAX) {
      EXPECT_EQ(Trimmed(gnlenum::NumberToWords(static_cast<int32_t>(r.n))), r.words) << r.n;
    }
  }
}

TEST(NumbersAgree, BothReadersOnEveryNumberToTenMillionAndASpreadBeyond) {
  ClipSpelling clip;
  size_t wrong = 0;
  auto check = [&](int64_t n) {
    std::string reader = gnlenum::NumberToWords(static_cast<int32_t>(n));
    std::string engine = clip(zorna::CardinalWords(static_cast<uint64_t>(n)));
    if (reader != engine && ++wrong <= 10) ADD_FAILURE() << n << ": " << reader << " / " << engine;
    if (n > 10000000 && Trimmed(reader) != ByHand(static_cast<uint64_t>(n)) && ++wrong <= 10)
      ADD_FAILURE() << n << ": " << reader << " / by hand " << ByHand(static_cast<uint64_t>(n));
  };
  for (int64_t n = 0; n <= 10000000; ++n) check(n);
  // Every scale above: steps that are no round number, and the round ones.
  for (int64_t n = 10000001; n <= INT32_MAX; n += 9999991) check(n);
  for (int64_t step : {1000000LL, 100000000LL})
    for (int64_t n = step; n <= INT32_MAX; n += step) check(n);
  check(INT32_MAX);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
