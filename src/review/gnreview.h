// Screen review: the console screen read back by voice, by line, word,
// character and field, with search, without changing it.
#pragma once
#include <cstdint>
#include <string>

namespace gnreview {

struct State {
  int32_t row = 1, col = 1;          // the review position; col may stand at 81
  int32_t saved_x = 1, saved_y = 1;  // the console cursor at entry
  std::string search_text;           // kept between uses for the life of the process
  bool search_folded = false;        // the last search ignored letter case and accents
};

State& Review();
// Back to the state at program start (tests).
void ResetReview();

// Runs the review until Esc; the console cursor returns to where it was.
void ScreenReview();

}  // namespace gnreview
