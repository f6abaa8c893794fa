// A FIFO where a file is expected. A reader that opens it without care
// blocks until a writer comes; a helper thread plays that writer after a
// while (opening and closing at once, so the reader sees an empty file),
// so that code which would hang fails its test instead of stopping the suite.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

inline void MakeFifo(const std::string& path, int release_after_ms = 1500) {
  ::unlink(path.c_str());
  if (::mkfifo(path.c_str(), 0600) != 0) return;
  std::thread([path, release_after_ms] {
    std::this_thread::sleep_for(std::chrono::milliseconds(release_after_ms));
    for (int i = 0; i < 100; ++i) {
      int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // fails while nobody reads
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }).detach();
}

}  // namespace testsupport
