#include "platform/cli.h"

#include <cctype>
#include <cstdio>

namespace platform {

int BadUsage(const std::string& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nExperimente '%s --help'.\n", program.c_str(), message.c_str(), program.c_str());
  return 2;
}

int UnknownOption(const std::string& program, const std::string& option) {
  return BadUsage(program, "opção desconhecida: " + option);
}

int MissingValue(const std::string& program, const std::string& option) {
  return BadUsage(program, "a opção " + option + " precisa de um valor");
}

bool IsOption(const std::string& word) {
  size_t at = word.rfind("--", 0) == 0 ? 2 : 1;
  return word.size() > at && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word[at]));
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

std::string VersionLine(const std::string& name) { return name + " " GARNEL_VERSION; }

}  // namespace platform
