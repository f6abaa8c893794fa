// Every word of the Brazilian word list, said alone and in running text,
// gives MBROLA lines whose every diphone the br1 database holds, bridges
// included: mbrola -e reports no unknown diphone.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/cp1252.h"
#include "real_data.h"
#include "support/run.h"
#include "tools/voicebuild.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"

namespace zornatest {
namespace {

std::vector<std::string> Pho(const std::string& text) {
  auto tokens = zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(text)), true);
  return zorna::BuildPhonemeLines(zorna::TranscribeTokens(tokens), 1.0, 0.8);
}

// The phoneme name of an MBROLA line; empty for comments and word ends.
std::string Name(const std::string& line) {
  if (line.empty() || line[0] == ';') return "";
  return line.substr(0, line.find(' '));
}

TEST(Mbrola, EveryWordOfTheWordListHasAllItsDiphones) {
  ASSERT_TRUE(LoadRealData());
  const std::string db = voicebuild::FindMbrolaDatabase("br1");
  ASSERT_FALSE(db.empty()) << "a base br1 do MBROLA não está instalada";
  std::vector<std::string> words = WordList();
  ASSERT_GT(words.size(), 100000u);

  // A diphone is heard the same wherever it stands, so MBROLA is given the
  // lines of the first text that brings each pair of phonemes.
  std::set<std::string> pairs;
  std::map<std::string, std::string> missing;  // pair MBROLA will lack -> a text that brings it
  std::string input;
  size_t texts = 0;
  auto take = [&](const std::string& text) {
    std::vector<std::string> lines = Pho(text);
    std::string previous = "_";
    bool fresh = false;
    for (const std::string& l : lines) {
      std::string name = Name(l);
      if (name.empty()) continue;
      fresh |= pairs.insert(previous + "-" + name).second;
      if (!zorna::HasDiphone(previous + "-" + name)) missing.emplace(previous + "-" + name, text);
      previous = name;
    }
    if (!fresh) return;
    ++texts;
    for (const std::string& l : lines) input += platform::Cp1252ToUtf8(l) + "\n";
  };
  std::string chunk;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = platform::Utf8ToCp1252(words[i]);
    take(w);
    // Running text: a word's end meets the next word's start, and a final
    // r or s before a vowel changes.
    chunk += w + " ";
    if (i % 12 == 11) take(chunk + "."), chunk.clear();
  }
  input += "#\n";
  std::string errors = Capture({"mbrola", "-e", db, "-", testsupport::TempDir("mbrola") + "/br1.raw"}, input, true);
  size_t unknown = 0;
  for (size_t at = 0; (at = errors.find("unknown", at)) != std::string::npos; ++at) ++unknown;
  std::printf(
      "%zu palavras, %zu textos com diferentes pares de fonemas (%zu pares): %zu avisos \"unknown\" do mbrola\n",
      words.size(), texts, pairs.size(), unknown);
  for (const auto& [pair, text] : missing)
    ADD_FAILURE() << "falta o difone " << pair << " em: " << platform::Cp1252ToUtf8(text);
  EXPECT_EQ(unknown, 0u) << errors.substr(0, 2000);
}

}  // namespace
}  // namespace zornatest
