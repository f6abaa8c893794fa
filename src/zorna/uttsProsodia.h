// Prosody of the Zorna engine: tokens, their classes and pitch contours
// before transcription; durations, pitch targets and bridges over missing
// diphones after it, giving the lines the MBROLA synthesizer reads.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zorna {

constexpr size_t kMaxDurations = 100;
constexpr size_t kMaxKeywords = 1000;
constexpr size_t kMaxContourRules = 300;
constexpr int kDefaultBasePitch = 230;

// The three sections [DURAÇÃO], [CHAVES], [PROSÓDIA] of the prosody file;
// every fault is shown in a message box first.
bool LoadProsody(const std::string& path);
// The diphone list: one "left right" pair a line; false when unreadable.
bool LoadDiphoneList(const std::string& path);
// The same list given as pairs (read from the database's own header).
void SetDiphoneList(const std::vector<std::pair<std::string, std::string>>& pairs);
void FreeDiphoneList();
bool HasDiphone(const std::string& key);
size_t DiphoneCount();

// The keyword class of a word, or the empty text.
std::string KeywordClass(const std::string& word);
// Normalised text to "[class]text" lines, beginning with "[--]".
std::vector<std::string> TokenizeText(const std::string& text);
// "[class]text" lines to "contour|text" lines.
std::vector<std::string> AssignContours(const std::vector<std::string>& tokens, bool use_rules);
// Milliseconds of a phoneme; 100 when the table lacks it.
int PhonemeDuration(const std::string& name);
// The phoneme list to MBROLA lines.
std::vector<std::string> BuildPhonemeLines(const std::vector<std::string>& phonemes, double pitch_factor,
                                           double duration_factor);

// What the loaded prosody file set (tools and tests).
struct ProsodyTables {
  int base_pitch = kDefaultBasePitch;
  int pitch_table[10] = {};
  size_t durations = 0, keywords = 0, contour_rules = 0;
};
ProsodyTables ProsodySummary();
// Forgets everything loaded and the phoneme kept between texts.
void ResetProsody();

}  // namespace zorna
