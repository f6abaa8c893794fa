// The real rules against the list of recorded units, over a large word list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "unit_names.h"

namespace {

const std::string kData = GARNEL_SOURCE_DATA;
const char* kWordList = "/usr/share/dict/brazilian";

// One trailing carriage return is cut, so a list with Windows line ends still matches; blank lines
// and lines starting with ';' are passed over. A list that can't be opened gives an empty set, and
// every unit found then counts as missing.
std::set<std::string> ReadUnitList() {
  std::set<std::string> units;
  std::ifstream in(kData + "/unidades.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    units.insert(line);
  }
  return units;
}

// Past max entries it adds " ..." and stops, which keeps a failure message short when whole groups
// of units differ.
std::string Join(const std::set<std::string>& s, size_t max = 40) {
  std::string out;
  size_t n = 0;
  for (const std::string& x : s) {
    if (n++ == max) return out + " ...";
    out += " " + x;
  }
  return out;
}

TEST(TranslatorUnits, EveryUnitOfTheWordListIsInTheUnitList) {
  std::ifstream words(kWordList);
  ASSERT_TRUE(words) << kWordList << " is not installed: scripts/setup.sh installs wbrazilian";
  ASSERT_TRUE(gntradutor::LoadLetterRules(kData + "/regras.rgr"));
  ASSERT_TRUE(gntradutor::LoadWordExceptions(kData + "/portug.exc"));

  unitnames::Found found;
  std::map<std::string, std::string> unruled;  // letter without a rule -> example
  std::map<std::string, std::string> example;  // unit -> a word that makes it
  std::string line;
  size_t count = 0;
  while (std::getline(words, line)) {
    std::string text = platform::Utf8ToCp1252(line);
    std::string ph = gntradutor::TranslateText(text);
    unitnames::Found one;
    unitnames::FromPhonemes(ph, &one);
    for (const std::string& u : one.units) {
      // emplace succeeds only the first time a unit turns up, so example keeps the first word that
      // makes it, and every unit in found.units has an entry for the lookups below.
      if (example.emplace(u, line).second) found.units.insert(u);
    }
    // Raw names are gathered too, because the fallbacks are worked out from them and not from the
    // upper-cased keys.
    found.raw.insert(one.raw.begin(), one.raw.end());
    // A rule-less letter shows as its upper-cased default "/_X".
    for (size_t i = ph.find("/_"); i != std::string::npos; i = ph.find("/_", i + 2)) {
      char c = i + 2 < ph.size() ? ph[i + 2] : 0;
      // Only letters count here: a mark such as "/_," is ordinary output.
      if (c >= 'A' && c <= 'Z') unruled.emplace(std::string(1, c), line);
    }
    ++count;
  }
  EXPECT_GT(count, 100000u);
  gntradutor::FreeLetterRules();

  std::set<std::string> listed = ReadUnitList();
  // What the fallbacks reach is wanted as well: a unit listed only for their sake isn't stale, yet
  // only units looked up first are reported as missing.
  std::set<std::string> wanted = unitnames::FallbackUnits(found.raw);
  wanted.insert(found.units.begin(), found.units.end());

  if (const char* out = std::getenv("GARNEL_WRITE_UNITS")) {
    std::ofstream f(out);
    for (const std::string& u : wanted) f << u << "\n";
  }
  if (const char* out = std::getenv("GARNEL_UNIT_EXAMPLES")) {
    std::ofstream f(out);
    for (const auto& [u, w] : example) f << u << " " << w << "\n";
  }

  // Units are syllables, vowels, diphthongs and consonants of the alphabet:
  // a rule that lets two vowels or stray letters into one token shows here.
  const std::string onset = "(TCH|DJ|NH|LY|RR|KW|GW|KS|[BKDFGJLMNPRSTVXZYW])";
  // Three forms pass: one vowel with or without an onset ($KA, $ATIL), a vowel with a glide
  // ($AWTIL), or an onset alone ($S). Two full vowels, as in $AE, fail.
  const std::regex shape("\\$(" + onset + "?[AEIOU](CIRC|TIL)?|[AEIOU][WY](CIRC|TIL)?|" + onset + ")");
  std::set<std::string> missing, stale, too_long, odd;
  for (const std::string& u : found.units) {
    if (!listed.count(u)) missing.insert(u + "(" + example[u] + ")");
    // The $ counts towards the 8: $RRECIRC just fits, $TCHECIRC has 9.
    if (u.size() > 8) too_long.insert(u + "(" + example[u] + ")");
    if (!std::regex_match(u, shape)) odd.insert(u + "(" + example[u] + ")");
  }
  for (const std::string& u : listed)
    if (!wanted.count(u)) stale.insert(u);
  for (const auto& [letter, word] : unruled) ADD_FAILURE() << "no rule for " << letter << " in " << word;
  EXPECT_TRUE(odd.empty()) << "units outside the alphabet:" << Join(odd);
  EXPECT_TRUE(too_long.empty()) << "names longer than 8 never match:" << Join(too_long);
  EXPECT_TRUE(missing.empty()) << missing.size() << " units not in unidades.txt:" << Join(missing);
  EXPECT_TRUE(stale.empty()) << "units in unidades.txt that nothing makes:" << Join(stale);
}

}  // namespace
