/*
 * Finds the user's folders and reads, writes and renames files there. Folder names are returned in
 * code page 1252, and paths received go through SystemPath before they reach the system calls.
 * Failures come back as false or as a fallback folder, not as exceptions thrown here on purpose.
 */
#include "platform/userfiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/cp1252.h"
#include "platform/files.h"

extern char** environ;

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
// it cannot run.
std::string OutputOf(const char* program, const char* arg) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 does not
  // carry the flag and stays open there.
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(arg), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end before reading, or the read loop would never see the end of
  // the output.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    // The child is waited for even when its output is of no use, so that no zombie remains.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output of a program that failed or was killed by a signal is discarded, and the caller falls
    // back.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(fds[0]);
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
  std::string dir = OutputOf("xdg-user-dir", "DOCUMENTS");
  std::error_code ec;
  // The check uses the name as the program printed it, before the conversion to code page 1252.
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) dir = Home();
  return Utf8ToCp1252(WithSlash(dir));
}

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(SystemPath(dir), ec);
  // The result rests on what exists now, so a folder that was already there counts as success.
  return IsDirectory(dir);
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  std::string target = SystemPath(path);
  std::string temp = target + ".tmp";
  // The temporary file stands in the same folder because rename cannot cross file systems. Its
  // mode 0600 becomes that of the final file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* p = content.data();
  size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on the disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after an earlier failure.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with its folder.
  std::string folder = std::filesystem::path(target).parent_path().string();
  // The new file is already in place, so failing to open or flush the folder does not turn the
  // result into false.
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool ReadRegularFile(const std::string& path, std::string* content) {
  // Non-blocking, so a FIFO in its place never hangs the program.
  int fd = ::open(SystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checking the open descriptor rather than the path ensures that the file tested is the file
  // read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Cleared only now, so a missing or irregular file leaves the caller's string as it was; a read
  // error later leaves the part read so far.
  content->clear();
  char buf[8192];
  ssize_t n;
  bool ok = true;
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    content->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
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
