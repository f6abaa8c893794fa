// The first run of an installed program: the default GARNEL.INI.
#pragma once
#include <string>

namespace gnconfig {

// When no GARNEL.INI is found and the data root holds the installed
// default, writes it into the system directory with its c:\kelbor\ paths
// pointing at the data root, as the set-up script does. Answers the file
// written, or empty when nothing was done.
std::string CreateDefaultConfig();

// The default file's text with its setting lines pointed at root.
std::string PointAtDataRoot(const std::string& ini, const std::string& root);

}  // namespace gnconfig
