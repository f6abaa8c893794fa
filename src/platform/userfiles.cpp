#include "platform/userfiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/process.h"

namespace platform {
namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

// What a program prints on its standard output, without a shell; empty when
// it cannot run, fails or does not answer in time.
std::string OutputOf(const std::vector<std::string>& argv) {
  ProgramOutput r = RunForOutput(argv, std::chrono::seconds(2));
  std::string out = r.in_time && ExitCode(r.status) == 0 ? r.out : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

std::string UserDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A variable that is set but empty counts as unset.
  std::string base = xdg && *xdg ? xdg : Home() + "/.local/share";
  return Utf8ToCp1252(WithSlash(base) + "garnel/");
}

std::string UserDocumentsDir() {
  std::string dir = OutputOf({"xdg-user-dir", "DOCUMENTS"});
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) dir = Home();
  return Utf8ToCp1252(WithSlash(dir));
}

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(SystemPath(dir), ec);
  // The result rests on what exists now, so a folder that was already there counts as success.
  return IsDirectory(dir);
}

namespace {

bool WriteAll(int fd, const std::string& content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The rename itself reaches the disk with its folder.
void SyncFolderOf(const std::string& target) {
  std::string folder = std::filesystem::path(target).parent_path().string();
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// content in a new file beside target, on the disk; its name, or "" on failure.
std::string WriteTemporary(const std::string& target, const std::string& content) {
  // mkostemp creates with O_EXCL: an existing name, a link even dangling, is
  // never opened.
  std::string temp = target + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return "";
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return "";
  }
  return temp;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  std::string target = SystemPath(path);
  std::string temp = WriteTemporary(target, content);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

void RemoveLeftTemporaries(const std::string& path) {
  std::filesystem::path target(SystemPath(path));
  std::string prefix = target.filename().string() + ".tmp-";
  std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    // The names mkostemp gives: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0) ::unlink(e.path().c_str());
  }
}

NewFile WriteNewFile(const std::string& path, const std::string& content) {
  std::string target = SystemPath(path);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) return NewFile::kNameTaken;
  std::string temp = WriteTemporary(target, content);
  if (temp.empty()) return NewFile::kFailed;
  // The name is taken only if nothing stands there at the moment of the
  // rename; a file system without RENAME_NOREPLACE makes a hard link, which
  // fails the same way on an existing name.
  int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  int err = errno;
  if (rc != 0 && (err == EINVAL || err == ENOSYS)) {
    rc = ::link(temp.c_str(), target.c_str());
    err = errno;
    ::unlink(temp.c_str());
  } else if (rc != 0) {
    ::unlink(temp.c_str());
  }
  if (rc != 0) return err == EEXIST ? NewFile::kNameTaken : NewFile::kFailed;
  SyncFolderOf(target);
  return NewFile::kWritten;
}

FileLock::FileLock(const std::string& lock_path, int wait_ms) {
  fd_ = ::open(SystemPath(lock_path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Another program holds it only for one read-merge-write; a program
  // stopped in the middle of one must not hold this one for ever.
  for (int waited = 0;; waited += 2) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= wait_ms) return;
    ::usleep(2000);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return ::lstat(SystemPath(path).c_str(), &st) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // An existing file at the target is replaced without notice.
  return ::rename(SystemPath(from).c_str(), SystemPath(to).c_str()) == 0;
}

}  // namespace platform
