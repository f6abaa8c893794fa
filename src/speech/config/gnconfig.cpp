// Stand-in until the configuration lands: every key is missing.
#include "speech/config/gnconfig.h"

namespace gnconfig {

std::string ConfigValue(const std::string&, const std::string&) { return ""; }

int32_t ReadInteger(const std::string& text, bool* valid) {
  if (valid) *valid = false;
  try {
    return static_cast<int32_t>(std::stol(text));
  } catch (...) {
    return 0;
  }
}

bool ReadYesNo(const std::string& text) { return !text.empty() && text[0] != 'N' && text[0] != 'n'; }

const std::string& ProgramDirectory() {
  static std::string dir = ".";
  return dir;
}

}  // namespace gnconfig
