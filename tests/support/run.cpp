/*
 * Runs a program of the build in a fresh folder with an environment made from scratch, and hands
 * back its exit code, trace and output; also reads test case files and compares line lists.
 * StartProgram lays out the folder, spawns the child and returns a Started with its process id and
 * file paths. FinishProgram waits for that child and only then reads those files, so the two must
 * run in this order; RunProgram chains them. Nothing but the Started passes between them.
 */
#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {
namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as "", so a run that wrote no trace ends up
// with an empty trace.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string Bin(const std::string& program) {
  if (!program.empty() && program[0] == '/') return program;  // a system program by its full path
  return std::string(GARNEL_BIN_DIR) + "/" + program;
}

// The process id keeps test programs running side by side apart, the counter the calls within one
// of them: garnel-4711-0-say, then garnel-4711-1-say. A folder left by an earlier process with the
// same id is emptied first.
std::string TempDir(const std::string& tag) {
  static std::atomic<int> counter{0};
  const char* base = std::getenv("TEST_TMPDIR");
  fs::path root = base ? base : fs::temp_directory_path();
  fs::path dir = root / ("garnel-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// Only a clock line ahead of the first wait counts as the script's own. "key a", "clock ..." comes
// back unchanged; "wait 100", "clock ..." gets the fixed clock in front and keeps its later line.
std::string WithFixedClock(const std::string& script) {
  std::stringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("clock ", 0) == 0) return script;
    if (line.rfind("wait", 0) == 0) break;
  }
  return "clock " + std::string(kFixedClock) + "\n" + script;
}

static std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) lines.push_back(line);
  return lines;
}

// Until the voice data is built into the build's data root, a run gets a
// data root of its own with empty diphone databases (every unit missing)
// and the hand-written rules, so that the session can start.
static std::string DataRootFor(const std::string& dir) {
  std::string built = GARNEL_DATA_ROOT;
  // The diphone folder alone decides: once it exists, the built root is shared by the runs and
  // nothing is written there.
  if (fs::is_directory(built + "/som/difones")) return built;
  std::string root = dir + "/share";
  fs::create_directories(root + "/som/letras");
  std::string difones = root + "/som/difones/";
  for (std::string name : {"", "DIFONES1", "DIFONES2", "DIFONES3", "DIFONES4", "DIFONES5"}) {
    WriteFile(difones + name + ".IND", "");
    WriteFile(difones + name + ".DIF", "");
  }
  for (std::string file : {"regras.rgr", "portug.exc"}) {
    std::string source = std::string(GARNEL_SOURCE_DATA) + "/" + file;
    WriteFile(difones + file, fs::exists(source) ? ReadFile(source) : "");
  }
  return root;
}

Started StartProgram(const RunOptions& o) {
  std::string dir = TempDir(o.program);
  std::string config = dir + "/config";
  fs::create_directories(config + "/garnel");
  // Without a configuration of its own a run gets the installed default,
  // as a set-up machine has: the session cannot start without a voice database name.
  std::string default_ini = std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI";
  if (!o.ini.empty())
    WriteFile(config + "/garnel/GARNEL.INI", o.ini);
  else if (!o.no_ini && fs::exists(default_ini))
    WriteFile(config + "/garnel/GARNEL.INI", ReadFile(default_ini));
  // Written after the configuration, so an entry named config/garnel/GARNEL.INI replaces the one
  // chosen above.
  for (const auto& [name, content] : o.files) WriteFile(dir + "/" + name, content);
  std::string script = dir + "/script.txt", trace = dir + "/trace.txt";
  WriteFile(script, o.fixed_clock ? WithFixedClock(o.script) : o.script);

  std::vector<std::string> argv = {Bin(o.program)};
  // Other programs get no options by themselves; their arguments name the paths with {trace} and
  // {script}.
  if (o.program == "tavrim18") {
    if (o.headless) argv.insert(argv.end(), {"--headless", "--script", script});
    if (o.add_trace) argv.insert(argv.end(), {"--trace", trace});
  }
  for (std::string a : o.args) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{trace}", trace}, {"{script}", script}})
      for (size_t at; (at = a.find(key)) != std::string::npos;) a.replace(at, key.size(), value);
    argv.push_back(a);
  }
  // The child sees this list and nothing else of the caller's environment, so its configuration
  // and home lie in the run's own folder.
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config, "HOME=" + dir,
                                  "GARNEL_DATA_ROOT=" + (o.data_root.empty() ? DataRootFor(dir) : o.data_root),
                                  "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
                                  "LANG=C.UTF-8"};
  for (const char* keep : {"DISPLAY", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "AUDIODEV", "XDG_RUNTIME_DIR",
                           "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  for (auto [key, value] : o.env) {
    for (auto [mark, with] : {std::pair<std::string, std::string>{"{bin}", GARNEL_BIN_DIR}, {"{dir}", dir}})
      for (size_t at; (at = value.find(mark)) != std::string::npos;) value.replace(at, mark.size(), with);
    // The entry set above goes first, so that the name does not occur twice and the run's value
    // holds. The "=" belongs to the comparison: HOME removes "HOME=..." but leaves "HOMEPAGE=...".
    std::erase_if(env, [&key](const std::string& e) { return e.rfind(key + "=", 0) == 0; });
    env.push_back(key + "=" + value);
  }

  // These pointers reach into the strings of argv and env, so neither list may change from here
  // until the spawn. Both arrays must end with a null pointer.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  Started started;
  started.dir = dir;
  started.trace = trace;
  started.out = dir + "/stdout.txt";
  started.err = dir + "/stderr.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  std::string input = "/dev/null";
  if (!o.input.empty()) {
    input = dir + "/stdin.txt";
    WriteFile(input, o.input);
  }
  // Without input the child reads end of file at once instead of waiting on the terminal. Output
  // goes to files, not pipes, so a child that prints a lot never stalls while nobody reads.
  posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program runs in its own folder: paths relative to the current
  // directory resolve there.
  std::string cwd = fs::current_path().string();
  // The child inherits the current directory at the spawn, which is why the program's path and the
  // file paths above have to be absolute. The directory belongs to the whole process, hence the
  // return to the old one right after.
  fs::current_path(dir);
  int rc = posix_spawn(&started.pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
  fs::current_path(cwd);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn returns the error number itself. A pid of 0 tells FinishProgram that there is no
  // child to wait for.
  if (rc != 0) {
    started.pid = 0;
    started.spawn_error = std::string("spawn failed: ") + std::strerror(rc);
  }
  return started;
}

// Reaps the child, so it is called once for each Started.
Run FinishProgram(const Started& started, double timeout_s) {
  Run run;
  if (started.pid == 0) {
    run.stderr_text = started.spawn_error;
    return run;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  int status = 0;
  for (;;) {
    pid_t w = waitpid(started.pid, &status, WNOHANG);
    if (w == started.pid) break;
    // The second waitpid blocks until the killed child is reaped; its files are still read below,
    // after the "timed out" line.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(started.pid, SIGKILL);
      waitpid(started.pid, &status, 0);
      run.stderr_text = "timed out\n";
      break;
    }
    usleep(2000);
  }
  // A death by signal is reported as a shell does: SIGKILL (9) gives 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.trace = SplitLines(ReadFile(started.trace));
  run.stdout_text = ReadFile(started.out);
  run.stderr_text += ReadFile(started.err);
  return run;
}

Run RunProgram(const RunOptions& o) { return FinishProgram(StartProgram(o), o.timeout_s); }

// Compares the whole first word: "say" keeps "say ola" but not "saying ola". No kinds keeps all
// lines.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::vector<std::string>& kinds) {
  if (kinds.empty()) return lines;
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    std::string first = l.substr(0, l.find(' '));
    for (const std::string& k : kinds)
      if (first == k) {
        out.push_back(l);
        break;
      }
  }
  return out;
}

bool LinesMatch(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
  if (got.size() != expected.size()) return false;
  for (size_t i = 0; i < got.size(); ++i) {
    const std::string& e = expected[i];
    // The comparison keeps the space and drops the star: "say *" matches "say ola" but not "say"
    // alone.
    if (e.size() >= 2 && e.compare(e.size() - 2, 2, " *") == 0) {
      if (got[i].compare(0, e.size() - 1, e, 0, e.size() - 1) != 0) return false;
    } else if (got[i] != e) {
      return false;
    }
  }
  return true;
}

// Appends to what c already holds, so it expects a fresh Case. Lines up to "---" set up the run,
// those after it are the expected trace.
bool ParseCase(const std::string& path, Case* c, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  c->name = fs::path(path).stem().string();
  std::string line;
  bool expected = false;
  std::string* block = nullptr;  // inside @ini or @file, until @end
  while (std::getline(in, line)) {
    // Tested first, so that "---", "#" or "@" lines inside a block stay content. A block without
    // @end swallows the rest, and the case fails for want of its "---".
    if (block) {
      if (line == "@end")
        block = nullptr;
      else
        *block += line + "\n";
      continue;
    }
    if (expected) {
      // Blank lines and # comments are dropped only here; before "---" they go into the script.
      if (!line.empty() && line[0] != '#') c->expected.push_back(line);
      continue;
    }
    if (line == "---") {
      expected = true;
    } else if (line.rfind("@only", 0) == 0) {
      std::stringstream ss(line.substr(5));
      std::string k;
      while (ss >> k) c->only.push_back(k);
    } else if (line == "@noini") {
      c->no_ini = true;
    } else if (line == "@ini") {
      block = &c->ini;
    } else if (line.rfind("@file ", 0) == 0) {
      block = &c->files[line.substr(6)];
    } else if (line.rfind("@env ", 0) == 0) {
      std::string kv = line.substr(5);
      // Splits at the first "=": "A=b=c" sets A to "b=c", and "A" alone sets it to the empty
      // string.
      size_t eq = kv.find('=');
      c->env[kv.substr(0, eq)] = eq == std::string::npos ? "" : kv.substr(eq + 1);
    } else if (line.rfind("@text ", 0) == 0) {
      // The rest of the line is one argument, spaces included, whereas @program splits its line
      // into words. Both append in file order.
      c->args.push_back(line.substr(6));
    } else if (line.rfind("@program ", 0) == 0) {
      std::stringstream ss(line.substr(9));
      ss >> c->program;
      std::string a;
      while (ss >> a) c->args.push_back(a);
    } else {
      c->script += line + "\n";
    }
  }
  if (!expected) {
    *error = path + ": no --- line";
    return false;
  }
  return true;
}

}  // namespace testsupport
