// The first run of an installed program: the default GARNEL.INI.
#pragma once
#include <string>

namespace gnconfig {

// When no GARNEL.INI is found and the data root holds the installed
// default, copies it into the system directory as it is, as the set-up
// script does: its c:\kelbor\ paths then lead to the data root of
// whichever program reads them, so one file serves every copy of the
// programs. Answers the file written, or empty when nothing was done.
std::string CreateDefaultConfig();

}  // namespace gnconfig
