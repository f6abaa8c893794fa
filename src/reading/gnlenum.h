// The number reader: integers as Portuguese words, played as one sound
// joined from word clips.
#pragma once
#include <cstdint>
#include <string>

namespace gnlenum {

std::string NumberToWords(int32_t n);
// gender 0 masculine, 1 feminine.
void PlayWords(const std::string& words, int gender);

}  // namespace gnlenum
