// What the system asks of the file system, for paths in code page 1252.
#pragma once
#include <string>

namespace platform {

// True when path names a regular file (not a directory, FIFO or device).
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// The entry of dir (which ends in '/') named name in any letter case, as the
// configured names were written for a system that ignores case; dir + name
// itself when nothing matches.
std::string FindFileNoCase(const std::string& dir, const std::string& name);

// The current directory in code page 1252, without a trailing slash (the
// root stays "/"); "." when it cannot be read.
std::string CurrentDirectory();

// The full path of the running program, in code page 1252; empty if unknown.
std::string ExecutablePath();

}  // namespace platform
