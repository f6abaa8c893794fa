// The number reader: integers as Portuguese words, played as one sound
// joined from word clips.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gnlenum {

// Words separated by blanks; a scale word keeps its blank (1000 is "mil ").
// A negative number is read as its magnitude, which must stay below 10^15
// (five groups of three digits, up to the trillions).
std::string NumberToWords(int64_t n);
// The ordinal of 1 ... 999999 (13: décimo terceiro), masculine (gender 0)
// or feminine (1: décima terceira); empty for 0 and below.
std::string OrdinalToWords(int32_t n, int gender);
// gender 0 masculine, 1 feminine: the last word um/dois becomes uma/duas.
void PlayWords(const std::string& words, int gender);

// The clip file of one word: an ordinal word by its value and ending
// (décimo _10o.wav, terceira _3a.wav); any other word with a/o for the
// tilde letters, dezessete kept apart from dezesseis, "_" in front, 8
// characters, ".wav".
std::string ClipName(const std::string& word);
// The clip files PlayWords looks for, in order.
std::vector<std::string> ClipNames(const std::string& words, int gender);

// Samples the play buffer holds after its 44-byte header.
constexpr uint32_t kBufferSamples = 30000;

struct ReaderState {
  // Plays one WAV image and waits for its end (the session's player).
  std::function<void(const uint8_t* image)> play;
};
ReaderState& Reader();
void ResetReader();

}  // namespace gnlenum
