// Stand-in until the number reader lands.
#include "reading/gnlenum.h"

#include "platform/trace.h"

namespace gnlenum {

std::string NumberToWords(int32_t n) { return std::to_string(n); }

void PlayWords(const std::string& words, int gender) {
  platform::TraceQuoted(gender ? "words fem" : "words", words);
}

}  // namespace gnlenum
