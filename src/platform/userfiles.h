// The user's own files: where the programs keep what they save, where the
// user keeps documents, and writing a file so that a crash at any moment
// leaves either its old or its new contents.
#pragma once
#include <string>

namespace platform {

// $XDG_DATA_HOME/garnel/ (default ~/.local/share/garnel/), code page 1252,
// ending in '/'. Not created here.
std::string UserDataDir();

// The user's documents folder as `xdg-user-dir DOCUMENTS` names it, else the
// home folder; code page 1252, ending in '/'.
std::string UserDocumentsDir();

// Creates dir and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& dir);

// Writes content to a temporary file beside path, flushes it to the disk and
// renames it over path. False (path untouched) on any failure.
bool WriteFileAtomic(const std::string& path, const std::string& content);

// The whole of a regular file; false when it is missing, not a regular file
// or unreadable.
bool ReadRegularFile(const std::string& path, std::string* content);

// True when anything at all stands at path.
bool PathExists(const std::string& path);

// Renames from to to; false on failure.
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace platform
