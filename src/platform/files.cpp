/*
 * Answers questions about paths by asking the system afresh on each call: paths go in through
 * SystemPath, and names read back return through Utf8ToCp1252.
 */
#include "platform/files.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/cp1252.h"

namespace platform {

namespace {
bool StatMode(const std::string& path, mode_t kind) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as one; a failed stat gives
  // false.
  return !path.empty() && ::stat(SystemPath(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}
}  // namespace

bool IsRegularFile(const std::string& path) { return StatMode(path, S_IFREG); }
bool IsDirectory(const std::string& path) { return StatMode(path, S_IFDIR); }

std::string FindFileNoCase(const std::string& dir, const std::string& name) {
  std::string exact = dir + name;
  struct stat st {};
  if (::stat(SystemPath(exact).c_str(), &st) == 0) return exact;
  std::error_code ec;
  // A dir that cannot be opened sets ec and yields no entries instead of throwing, so exact is
  // returned.
  for (const auto& e : std::filesystem::directory_iterator(SystemPath(dir), ec)) {
    std::string found = Utf8ToCp1252(e.path().filename().string());
    // The spelling on disk wins: asked for "SOM.WAV", an entry "Som.wav" gives dir + "Som.wav".
    if (strcasecmp(found.c_str(), name.c_str()) == 0) return dir + found;
  }
  return exact;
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
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminating zero, so n must give the length.
  return n > 0 ? Utf8ToCp1252(std::string_view(path, static_cast<size_t>(n))) : std::string();
}

}  // namespace platform
