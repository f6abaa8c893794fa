// The user's own files: where the programs keep what they save, where the
// user keeps documents, and writing a file so that a crash at any moment
// leaves either its old or its new contents.
#pragma once
#include <string>

#include "platform/files.h"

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
// renames it over path. False (path untouched) on any failure. The
// temporary file has a name of its own, created anew (two programs saving
// at once never share one, and no link planted beside path is followed);
// the rename replaces whatever stands at path, a link included, and never
// writes through it.
bool WriteFileAtomic(const std::string& path, const std::string& content);

// Removes the temporary files a WriteFileAtomic of path left behind when
// its program was killed in the middle. Only while nothing else writes
// path (under its FileLock): another writer's file would go too.
void RemoveLeftTemporaries(const std::string& path);

// As WriteFileAtomic, but path must not exist yet: anything standing there
// (a file, a folder, a link even dangling, a FIFO) is left alone and the
// answer is kNameTaken.
enum class NewFile { kWritten, kNameTaken, kFailed };
NewFile WriteNewFile(const std::string& path, const std::string& content);

// An exclusive lock (flock) on the file lock_path, created when missing,
// held while the object lives. Held() is false when the lock file cannot be
// opened (a link, a folder) or another program keeps the lock longer than
// wait_ms.
class FileLock {
 public:
  explicit FileLock(const std::string& lock_path, int wait_ms = 3000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Reading a file: ReadRegularFile of platform/files.h.

// True when anything at all stands at path.
bool PathExists(const std::string& path);

// Renames from to to; false on failure.
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace platform
