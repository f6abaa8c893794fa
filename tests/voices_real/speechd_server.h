// A private speech-dispatcher for tests: its own configuration folder and
// socket, ALSA's null device as its sound output (it takes sound at once,
// so every message ends), started here and stopped by its process id.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <thread>

#include "support/run.h"

extern char** environ;

namespace voicestest {

// What the private server is made of; "{dir}" in a module file stands for
// the server's folder.
struct SpeechdSetup {
  std::string audio = "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n";
  std::string modules = "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\nDefaultModule espeak-ng\n";
  std::string more;                                  // more lines of speechd.conf (DefaultRate 60 ...)
  std::map<std::string, std::string> module_files;  // modules/NAME and its text
  std::vector<std::string> env;                     // NAME=VALUE for the server, beside the test's own
};

class PrivateSpeechd {
 public:
  // False (with why) when the server cannot start here.
  bool Start(std::string* why, const SpeechdSetup& setup = {}) {
    namespace fs = std::filesystem;
    dir_ = testsupport::TempDir("speechd");
    std::string conf = dir_ + "/conf";
    std::error_code ec;
    fs::copy("/etc/speech-dispatcher", conf, fs::copy_options::recursive, ec);
    if (ec) {
      *why = "no /etc/speech-dispatcher to copy: " + ec.message();
      return false;
    }
    fs::create_directories(dir_ + "/log");
    socket_ = dir_ + "/speechd.sock";
    testsupport::WriteFile(conf + "/speechd.conf",
                           "CommunicationMethod \"unix_socket\"\n"
                           "SocketPath \"" +
                               socket_ +
                               "\"\n"
                               "Timeout 0\n"
                               "LogLevel 2\n"
                               "LogDir \"" +
                               dir_ +
                               "/log\"\n"
                               "DefaultLanguage \"pt-BR\"\n" +
                               setup.audio + setup.modules + setup.more);
    for (auto [name, text] : setup.module_files) {
      for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir_);
      testsupport::WriteFile(conf + "/modules/" + name, text);
    }
    std::vector<std::string> env_text = setup.env;
    for (char** e = environ; *e; ++e) env_text.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "/usr/bin/speech-dispatcher";
    // A pid file of its own, or two servers of two tests refuse each other.
    std::vector<std::string> args = {program, "-s", "-C", conf, "-P", dir_ + "/speechd.pid"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group: the modules it starts are stopped with it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir_ + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, (dir_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, program.c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
      pid_ = -1;
      *why = "speech-dispatcher did not start";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(socket_)) {
      if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_) {
        *why = "no socket from speech-dispatcher: " + testsupport::ReadFile(dir_ + "/err.txt");
        Stop();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  ~PrivateSpeechd() { Stop(); }

  // What SPEECHD_ADDRESS says to reach it.
  std::string Address() const { return "unix_socket:" + socket_; }
  const std::string& Dir() const { return dir_; }
  pid_t Pid() const { return pid_; }

 private:
  std::string dir_, socket_;
  pid_t pid_ = -1;
};

}  // namespace voicestest
