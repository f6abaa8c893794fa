// The letter-to-sound rule translator: text to phoneme text.
//
// Text (code page 1252) is folded to plain letters followed by accent marks,
// cut into words, respelled from the exceptions table, stress-marked by
// upper-casing one vowel, and rewritten by the context rules of the rules
// file. Each word gives "[" outputs separated by "/" "]".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace gntradutor {

// False when the file cannot be opened. Also empties the respellings.
bool LoadLetterRules(const std::string& path);
// Must come after LoadLetterRules. False when the file cannot be opened.
bool LoadWordExceptions(const std::string& path);
void FreeLetterRules();
std::string TranslateText(const std::string& text);

// The steps of TranslateText, open for tests and tools.

constexpr size_t kWordMax = 255;
constexpr size_t kMaxExceptions = 15000;

struct Word {
  std::string text;     // lower case, marks after their vowels, at most kWordMax
  int vowels = 0;       // vowels read into the word from the text
  bool accent = false;  // the text had an acute, circumflex, grave or tilde
};

std::string NormaliseLetters(const std::string& text);
// The accent folding of one byte from 128: a plain small letter and its
// mark (ç itself for Ç and ç), or nullptr where the table has nothing.
const char* FoldOf(uint8_t byte);
// Reads the next word of normalised text from *pos (0-based); false at the end.
bool ReadNextWord(const std::string& text, size_t* pos, Word* word);
// The word respelled (its final s and m kept when only the stem is listed).
std::string LookupException(const std::string& word);
// Upper-cases the stressed vowel of w->text when the spelling does not show it.
void MarkStress(Word* w);
bool IsSpellWord(const std::string& word);
std::string SpellWord(const std::string& word);
std::string ApplyLetterRules(const std::string& word);

// How many rules and respellings are loaded (tools and tests).
size_t RuleCount();
size_t ExceptionCount();

}  // namespace gntradutor
