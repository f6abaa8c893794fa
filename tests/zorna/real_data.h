// The engine's real data files, as the build's data root holds them, and
// what they make of single words.
#pragma once
#include <string>
#include <vector>

namespace zornatest {

// The folder of the five files in the build's data root (ends in "/").
std::string RealDataDir();
// Loads all five; false (with a test failure) when one is missing.
bool LoadRealData();

struct WordSounds {
  std::vector<std::string> phonemes;  // br1 names, marks taken off
  int stressed_vowel = -1;            // groups of vowels before the stressed one (an added i not counted); -1 none
};
// One word (code page 1252) through respelling, stress and rules.
WordSounds Transcribe(const std::string& word);

// The words of the Brazilian word list (UTF-8), in file order.
std::vector<std::string> WordList();
// n words drawn with a fixed seed, without repeats.
std::vector<std::string> Sample(const std::vector<std::string>& words, size_t n, uint32_t seed);

// Runs a program with an argument vector, input on its standard input, and
// gives its standard output (its standard error when errors is set, the
// output then thrown away).
std::string Capture(const std::vector<std::string>& argv, const std::string& input, bool errors = false);

}  // namespace zornatest
