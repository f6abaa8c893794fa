// GARNEL.INI: finding it, looking values up with the @ expansion, and
// reading them as integers and yes/no.
#pragma once
#include <cstdint>
#include <string>

namespace gnconfig {

// Section empty means GARNEL. Empty when missing.
std::string ConfigValue(const std::string& section, const std::string& key);
// Leading blanks, a sign, decimal digits or hex after $ or 0x; *valid is
// false when anything else follows or the value is empty.
int32_t ReadInteger(const std::string& text, bool* valid = nullptr);
bool ReadYesNo(const std::string& text);

// The current directory when the module started, without a trailing slash.
const std::string& ProgramDirectory();

}  // namespace gnconfig
