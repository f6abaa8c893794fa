// Phonetic transcription of the Zorna engine: token lines become one
// phoneme name per line for the MBROLA voice, with the stressed phoneme
// marked by ">", pauses named "_," "_." ... and "__", and an empty line at
// every word end. Pronunciation comes from the letter-to-sound rules file
// and the respellings file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace zorna {

using PhonemeList = std::vector<std::string>;

constexpr size_t kMaxExceptions = 15000;
// Widths of the parts of a rule, and how much of its output is applied.
constexpr size_t kRuleContextMax = 5;
constexpr size_t kRuleCentreMax = 5;
constexpr size_t kRuleOutputMax = 20;
constexpr size_t kRuleOutputUsed = 11;

// Rules "left(centre)right=output|comment"; false when the file cannot be
// opened.
bool LoadRules(const std::string& path);
// Respellings "WORD=respelling|comment"; false when the file cannot be opened.
bool LoadExceptions(const std::string& path);
// Empties the respellings, loads the rules, then the respellings; true when
// both loaded.
bool LoadTranscriptionData(const std::string& rules_path, const std::string& exceptions_path);
void FreeRules();
size_t RuleCount();
size_t ExceptionCount();

// word is in upper case; replaced by its respelling (a final S or M kept
// when only the shorter word is listed).
void ApplyExceptions(std::string* word);
// 1-based position of the stressed vowel, 0 for none.
int StressPosition(const std::string& word);
bool IsUnstressedWord(const std::string& word);
// Appends the phoneme lines of one upper-case word and its empty end line;
// stress < 1 places no mark.
void ApplyRules(const std::string& word, int stress, PhonemeList* list);
void PausePhoneme(char c, PhonemeList* list);
// Token lines "555|casa" to the phoneme list of the whole text.
PhonemeList TranscribeTokens(const std::vector<std::string>& token_lines);
// A final r2 or s2 before a word that begins with a vowel becomes r or z.
void JoinWords(PhonemeList* list);

}  // namespace zorna
