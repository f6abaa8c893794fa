// The MBROLA-based engine in this process, headless, with the stand-in
// mbrola program (or the real one), a private configuration folder and
// registry file, and a count of the child processes left running.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/fixture.h"
#include "platform/mbrola/mbrola_child.h"
#include "platform/registry.h"
#include "zorna/uttsZorna.h"
#include "zorna/zornafront.h"

namespace zornatest {

// Processes whose parent is this one, zombies included.
inline int ChildProcesses() {
  int n = 0;
  DIR* d = opendir("/proc");
  if (!d) return -1;
  const pid_t me = getpid();
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    // Read with read(2): a process that ends meanwhile makes the read fail
    // with ESRCH, which a stream buffer turns into an exception.
    std::string all;
    int fd = open((std::string("/proc/") + e->d_name + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    ssize_t got = read(fd, buf, sizeof buf);
    close(fd);
    if (got > 0) all.assign(buf, static_cast<size_t>(got));
    size_t close = all.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(all.substr(close + 2));
    char state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == me) ++n;
  }
  closedir(d);
  return n;
}

inline std::string FakeProgram() { return std::string(GARNEL_BIN_DIR) + "/fake_mbrola"; }

// The header of a database as the stand-in checks it (16000 Hz).
inline std::string FakeDatabase() {
  std::string h = "MBROLA2.050";
  h += std::string("\x03\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x80\x3e\x82\x01", 16);
  return h;
}

inline std::string RealDatabase() { return platform::FindMbrolaDatabase("br1"); }

class Engine : public audiotest::Headless {
 protected:
  void SetUp() override {
    audiotest::Headless::SetUp();
    zorna::ResetZorna();
    platform::mbrola::SetProgram("");
    platform::mbrola::SetAnswerTimeout(800);
    setenv("GARNEL_MBROLA", FakeProgram().c_str(), 1);
    unsetenv("FAKE_MBROLA");
    setenv("FAKE_MBROLA_LOG", Path("mbrola.log").c_str(), 1);
    db_ = Put("fake.db", FakeDatabase());
    data_ = DataDir();
  }
  void TearDown() override {
    zorna::ResetZorna();
    unsetenv("FAKE_MBROLA");
    unsetenv("GARNEL_MBROLA");
    unsetenv("FAKE_MBROLA_LOG");
    EXPECT_EQ(ChildProcesses(), 0) << "child processes left behind";
    audiotest::Headless::TearDown();
  }

  // The engine's data files: the hand-written ones, and the diphone list of
  // the built data root (an empty one before the voice data is built).
  std::string DataDir() {
    std::string dir = Path("zornatts");
    for (const char* f : {"portug.nrl", "portug.exc", "portug.abr", "portug.pro"})
      testsupport::WriteFile(dir + "/" + f, testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/zorna/" + f));
    std::ifstream dfn(std::string(GARNEL_DATA_ROOT) + "/zornatts/portug.dfn");
    std::string list((std::istreambuf_iterator<char>(dfn)), std::istreambuf_iterator<char>());
    testsupport::WriteFile(dir + "/portug.dfn", list);
    return dir + "/";
  }

  bool Open(const std::string& database = "") {
    const std::string d = data_;
    return zorna::ZornaOpen(database.empty() ? db_ : database, d + "portug.nrl", d + "portug.exc", d + "portug.abr",
                            d + "portug.pro", d + "portug.dfn");
  }
  void Registry(const std::string& text) const { testsupport::WriteFile(dir_ + "/config/garnel/garnel.reg", text); }
  // What the stand-in read: its arguments ("args ...") and lines.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(Path("mbrola.log")));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Sample bytes written to the sound device, in order.
  static size_t PlayedBytes() {
    size_t n = 0;
    for (const auto& w : Writes()) n += w.bytes.size();
    return n;
  }
  std::vector<std::string> Images() const {
    std::vector<std::string> out;
    for (const std::string& l : Trace())
      if (l.rfind("image ", 0) == 0) out.push_back(l);
    return out;
  }

  std::string db_, data_;
};

}  // namespace zornatest
