// The grid tool with its real window (under a private Xvfb) on a machine
// where no sound device opens: it runs silent, answers keys, and ends on
// Ctrl+Break instead of hanging in a wait for a sound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

// POSIX leaves this declaration to the program. Passing it on gives children the variables set
// with setenv below.
extern char** environ;

namespace {

// Output to /dev/null, or stdout to the file out.
pid_t Spawn(const std::vector<std::string>& args, bool quiet, const std::string& out = "") {
  // The pointers lead into the strings of args, which outlive the call; the list must end with a
  // null.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (quiet) {
    posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  // The error comes back as the return value, and pid is then unspecified, so it is set to -1
  // again.
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Runs a program to its end; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& args, const std::string& out = "") {
  pid_t pid = Spawn(args, true, out);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((dir + program).c_str(), X_OK) == 0) return true;
  return false;
}

class GridWithoutSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OnPath("Xvfb") && OnPath("xdotool")) << "Xvfb or xdotool missing: scripts/setup.sh installs them";
    // The process id spreads the starting number over 100 to 599, so parallel runs seldom try the
    // same one: id 1234 starts at 334. A socket or lock file marks a number as taken.
    for (int n = 100 + getpid() % 500; n < 1000; ++n) {
      struct stat st;
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (stat(socket.c_str(), &st) == 0 || stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0) continue;
      display_ = ":" + std::to_string(n);
      xvfb_ = Spawn({"Xvfb", display_, "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp"}, true);
      // The socket appears once the server listens; this waits up to 5 seconds for it.
      for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) usleep(50 * 1000);
      break;
    }
    ASSERT_GT(xvfb_, 0);
    for (const char* name : {"DISPLAY", "SDL_AUDIODRIVER", "AUDIODEV"}) {
      const char* v = std::getenv(name);
      // Keeps unset apart from empty, so that TearDown can remove a variable instead of leaving it
      // empty.
      saved_.push_back({name, v ? v : "", v != nullptr});
    }
    setenv("DISPLAY", display_.c_str(), 1);
    // No sound device will open: ALSA is asked for a device that does not exist.
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "nenhum_dispositivo", 1);
  }

  void TearDown() override {
    for (const Saved& e : saved_) {
      if (e.set)
        setenv(e.name.c_str(), e.value.c_str(), 1);
      else
        unsetenv(e.name.c_str());
    }
    // TearDown also runs after a failed SetUp, when this may still be -1, and kill with -1 would
    // signal every process the user may signal.
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved_;
  std::string display_;
  pid_t xvfb_ = -1;
};

TEST_F(GridWithoutSound, RunsSilentAndEndsOnBreak) {
  // The keys need a thread of their own because RunProgram returns only when the program has
  // ended.
  std::thread keys([] {
    // The program's window is the only one on this display.
    std::string id;
    for (int i = 0; i < 100 && id.empty(); ++i) {
      std::string out = testsupport::TempDir("xdotool") + "/id";
      // The pattern "." matches any title that is not empty. The search is repeated, since the
      // window may not be there yet.
      RunToEnd({"xdotool", "search", "--name", "."}, out);
      id = testsupport::ReadFile(out);
      while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
      // The search prints one id a line; the last one is taken.
      if (id.find('\n') != std::string::npos) id = id.substr(id.rfind('\n') + 1);
      if (id.empty()) usleep(100 * 1000);
    }
    if (id.empty()) return;
    RunToEnd({"xdotool", "windowfocus", "--sync", id});
    for (const char* k : {"Up", "Up", "Right"}) {
      RunToEnd({"xdotool", "key", k});
      usleep(300 * 1000);
    }
    RunToEnd({"xdotool", "key", "ctrl+Pause"});
  });
  testsupport::RunOptions o;
  o.headless = false;
  o.timeout_s = 30;
  testsupport::Run r = testsupport::RunProgram(o);
  // Joined before the checks: a failed ASSERT returns from the test, and destroying a thread still
  // joinable would end the whole process.
  keys.join();
  EXPECT_EQ(r.exit_code, 255) << r.stderr_text;
  std::vector<std::string> sounds = testsupport::Only(r.trace, {"say", "buzz", "click", "exit"});
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "say \"Tavrim 18\"");
  // Each of the three arrow keys must leave a click or a buzz, whichever the move gives.
  EXPECT_GE(testsupport::Only(r.trace, {"click", "buzz"}).size(), 3u);
  EXPECT_EQ(sounds.back(), "exit 255");
}

}  // namespace
