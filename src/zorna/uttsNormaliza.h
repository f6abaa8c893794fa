// Text normalisation of the Zorna engine: any code page 1252 text becomes
// letters, blanks and a few punctuation marks. Numbers are read as words,
// abbreviations followed by ". " are expanded, words without a vowel are
// spelled, every other symbol is replaced by its spoken name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zorna {

constexpr size_t kMaxAbbreviations = 2000;
constexpr size_t kMaxExpansion = 999;
// Values CardinalWords reads: below 10^15.
constexpr uint64_t kCardinalLimit = 1000000000000000ull;

enum class Gender { kMasculine, kFeminine };

// Empties the table, then fills it from lines "key = expansion"; false
// when the file cannot be opened.
bool LoadAbbreviations(const std::string& path);
// The expansion of word (any case), or the empty text.
std::string LookupAbbreviation(const std::string& word);
size_t AbbreviationCount();

std::string NormalizeText(const std::string& text);
// The same readings of everyday text for a voice that reads numbers, marks
// and letters by its own rules: money, times, dates, units, percentages,
// "nº", abbreviations (their point left out) and "&" become words, the rest
// stays as written. kDigits gives their numbers in digits, for the number
// reader; kWords gives them in words, and numbers grouped by points too,
// for a voice whose own number words differ.
enum class Numbers { kWords, kDigits };
std::string ReadEverydayText(const std::string& text, Numbers numbers = Numbers::kDigits);
// Whether the full stop at text[point] (0-based) is an abbreviation's,
// which the normalisation steps over (Sr. Silva, V. Exa. disse, S. Paulo).
bool AbbreviationPointAt(const std::string& text, size_t point);
// The spoken name of one character; empty when it has none.
std::string CharName(unsigned char code);

// Readers of NormalizeText. *pos is 1-based, in and out; it is left on the
// first character not consumed.
std::string ReadWord(const std::string& text, size_t* pos);
std::string ReadNumber(const std::string& text, size_t* pos);

// 0 <= value < kCardinalLimit.
std::string CardinalWords(uint64_t value);
// Three digit characters, hundreds first ("105").
std::string GroupWords(const char* digits);
std::string OrdinalWords(uint64_t value, Gender gender);

// Code page 1252 case mapping, accented letters included.
std::string UpperCp1252(std::string s);
std::string LowerCp1252(std::string s);
// Without the characters of code 32 or below at both ends.
std::string TrimBlanks(const std::string& s);

}  // namespace zorna
