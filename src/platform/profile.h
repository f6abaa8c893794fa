// Profile files (GARNEL.INI) read the way the system relies on:
// section and key names without regard to letter case, the value after
// the first '=' with blanks trimmed and one pair of enclosing quotes
// removed, cut to size - 1 characters; the default when the file, the
// section or the key is missing. A value written in UTF-8 is given in
// code page 1252, as the system reads its texts.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// A file named without a directory is looked up in the system directory.
std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t size = 256);
// $XDG_CONFIG_HOME/garnel/ (default ~/.config/garnel/), with a trailing slash.
std::string SystemDirectory();

}  // namespace platform
