// What the command lines of the programs share: the errors of bad usage,
// told in Portuguese with a hint, and exit code 2.
#pragma once
#include <string>

namespace platform {

// "PROGRAM: opção desconhecida: X" and "Experimente 'PROGRAM --help'.";
// answers 2. PROGRAM is "garnel say", "tavrim18" ...
int UnknownOption(const std::string& program, const std::string& option);
// "PROGRAM: a opção X precisa de um valor" and the hint; answers 2.
int MissingValue(const std::string& program, const std::string& option);
// Any other bad usage, with the hint; answers 2.
int BadUsage(const std::string& program, const std::string& message);

// A word that can only be meant as an option: "-" or "--" and a letter
// ("-5", "--" and "------" are texts to speak).
bool IsOption(const std::string& word);
// --help or -h.
bool IsHelp(const std::string& word);

// "NAME VERSION" as --version prints it.
std::string VersionLine(const std::string& name);

}  // namespace platform
