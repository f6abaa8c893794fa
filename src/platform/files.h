// What the system asks of the file system, for paths in code page 1252.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// True when path names a regular file (not a directory, FIFO or device).
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);

// Every file the system reads is opened through these: a directory, a FIFO
// or a device counts as missing, and opening never blocks (a FIFO would
// hold the program where no key can cut it). The path is code page 1252
// or UTF-8 (see SystemPath).
// Every read names the most its file can hold: a larger file is refused as
// a damaged one is, at once, without reading it (a file of gigabytes would
// hold the program in silence and take its memory).
inline constexpr uint64_t kMaxGridsFile = uint64_t{64} << 10;     // the saved grids
inline constexpr uint64_t kMaxSettingsFile = uint64_t{16} << 20;  // GARNEL.INI, the registry file
inline constexpr uint64_t kMaxTextData = uint64_t{16} << 20;      // rules, respellings, word lists, scripts
inline constexpr uint64_t kMaxSoundFile = uint64_t{64} << 20;     // clips and recordings
inline constexpr uint64_t kMaxVoiceData = uint64_t{1} << 30;      // a voice database, read a piece at a time
// The open file, read from its start, or nullptr (also when it holds more
// than max_bytes).
std::FILE* OpenRegularFile(const std::string& path, uint64_t max_bytes);
// The whole file into *bytes; false (and *bytes empty) when it is missing,
// not a regular file, holds more than max_bytes, or cannot be read to its
// end.
bool ReadRegularFile(const std::string& path, std::string* bytes, uint64_t max_bytes);

// The names in a folder (code page 1252); none when it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& dir);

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
