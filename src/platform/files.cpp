/*
 * Names cross one boundary here: SystemPath turns a path into the system's form just before each
 * call, and Utf8ToCp1252 turns what the system returns back. Both ways of reading a file go
 * through OpenRegular, which checks type and size on the open descriptor, so the file checked is
 * the one read even if the path is replaced meanwhile.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/cp1252.h"

namespace platform {

namespace {
bool StatMode(const std::string& path, mode_t kind) {
  struct stat st {};
  return !path.empty() && ::stat(SystemPath(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}
// A descriptor of a regular file of at most max_bytes, back in blocking
// mode; -1 otherwise.
int OpenRegular(const std::string& path, uint64_t max_bytes) {
  if (path.empty()) return -1;
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could refuse it.
  // O_NOCTTY keeps a terminal device from becoming the controlling one.
  int fd = ::open(SystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  int flags = ::fcntl(fd, F_GETFL);
  // A size equal to max_bytes passes. Blocking mode returns only after the other checks succeed.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > max_bytes || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, uint64_t max_bytes) {
  int fd = OpenRegular(path, max_bytes);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  // fdopen owns the descriptor only when it succeeds; after that fclose closes it.
  if (!f) ::close(fd);
  return f;
}

bool ReadRegularFile(const std::string& path, std::string* bytes, uint64_t max_bytes) {
  bytes->clear();
  int fd = OpenRegular(path, max_bytes);
  if (fd < 0) return false;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      // A file that grows while it is read is held to the same limit.
      if (bytes->size() + static_cast<uint64_t>(n) > max_bytes) {
        ok = false;
        break;
      }
      bytes->append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // An interrupted read (EINTR) falls past this and is tried again.
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) bytes->clear();
  return ok;
}

bool IsRegularFile(const std::string& path) { return StatMode(path, S_IFREG); }
bool IsDirectory(const std::string& path) { return StatMode(path, S_IFDIR); }

// The exact spelling wins when several entries differ only in case; otherwise the first match in
// directory order is taken, and that order is unspecified.
std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string exact = dir + name;
  struct stat st {};
  if (::stat(SystemPath(exact).c_str(), &st) == 0) return exact;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(SystemPath(dir), ec)) {
    std::string found = Utf8ToCp1252(e.path().filename().string());
    if (strcasecmp(found.c_str(), name.c_str()) == 0) return dir + found;
  }
  return exact;
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(SystemPath(dir), ec))
    names.push_back(Utf8ToCp1252(e.path().filename().string()));
  return names;
}

std::string CurrentDirectory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec || dir.empty()) return ".";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return Utf8ToCp1252(dir);
}

std::string ExecutablePath() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? Utf8ToCp1252(std::string_view(path, static_cast<size_t>(n))) : std::string();
}

}  // namespace platform
