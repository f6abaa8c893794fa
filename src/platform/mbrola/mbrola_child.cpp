#include "platform/mbrola/mbrola_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"

namespace platform::mbrola {

struct Phone {
  std::string name;
  float length = 0;
  std::vector<std::pair<float, float>> f0;
};
struct Parser {};

namespace {

using Clock = std::chrono::steady_clock;

// A long phrase without pauses is flushed at a word start after this many
// phonemes, so that its sound does not wait for its end (a flush ends
// mbrola's phrase: never inside a word).
constexpr int kFlushAfterPhonemes = 40;
// Sound beyond what the lines asked for (times 1.5, plus one second) is not
// sound: the child is writing something else.
constexpr double kSlack = 1.5;

struct Child {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
  std::string input;  // lines the child has not taken yet
  size_t input_head = 0;
  bool used = false;    // something was written to it
  bool ending = false;  // flushed: its input closes once written
  bool input_closed = false;
  bool broken = false;         // its input cannot be written any more
  bool eof = false;            // its output has ended
  std::vector<uint8_t> sound;  // read and not given yet
  size_t head = 0;
  uint64_t read_bytes = 0;
  double asked_ms = 0;
  std::string err_text;  // the end of what it wrote on standard error
  size_t Available() const { return sound.size() - head; }
  bool Pending() const { return input_head < input.size(); }
};

struct State {
  bool loaded = false;
  bool started = false;
  std::string program_override;
  std::string program;
  std::string database;
  std::string version;
  int rate = 16000;
  int diphones = 0;
  int no_error = 0;
  float volume = 1.0f;
  int freq = 0;
  std::string rename, clone;
  int error = kNoError;
  std::string error_text;
  int timeout_ms = 3000;
  int since_flush = 0;
  bool voiced_since_flush = false;
  std::deque<Child> active;  // front: being read; back: being written
  Child spare;
  bool exit_hooked = false;
};

State& S() {
  static State s;
  return s;
}

// The texts are the system's: code page 1252.
void SetError(int code, const std::string& utf8) {
  S().error = code;
  S().error_text = Utf8ToCp1252(utf8);
}

void CloseFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

void CloseFds(Child* c) {
  CloseFd(&c->in);
  CloseFd(&c->out);
  CloseFd(&c->err);
}

// Ends the child at once and reaps it.
void Kill(Child* c) {
  KillChild(c->pid);
  CloseFds(c);
  *c = Child{};
}

void KillAll() {
  State& s = S();
  for (Child& c : s.active) Kill(&c);
  s.active.clear();
  Kill(&s.spare);
}

bool Alive(const Child& c) {
  if (c.pid <= 0) return false;
  int status = 0;
  return ::waitpid(c.pid, &status, WNOHANG) == 0;
}

std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  size_t nl = t.find_last_of('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

// Waits (bounded) for the child to end; true when it ended well.
bool Reap(Child* c, std::string* why) {
  if (c->pid <= 0) return true;
  int status = 0;
  if (!WaitChildUntil(c->pid, Clock::now() + std::chrono::milliseconds(S().timeout_ms), &status)) {
    c->pid = -1;
    *why = "o mbrola não terminou";
    return false;
  }
  c->pid = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string said = LastLine(c->err_text);
  if (WIFSIGNALED(status))
    *why = "o mbrola terminou pelo sinal " + std::to_string(WTERMSIG(status));
  else
    *why = "o mbrola terminou com o código " + std::to_string(WEXITSTATUS(status));
  if (!said.empty()) *why += ": " + said;
  return false;
}

bool Spawn(Child* c) {
  State& s = S();
  std::vector<std::string> args = {s.program};
  if (s.no_error) args.push_back("-e");
  if (s.volume != 1.0f) {
    char v[32];
    std::snprintf(v, sizeof v, "%g", static_cast<double>(s.volume));
    args.insert(args.end(), {"-v", v});
  }
  if (!s.rename.empty()) args.insert(args.end(), {"-R", s.rename});
  if (!s.clone.empty()) args.insert(args.end(), {"-C", s.clone});
  // A name that begins with "-" would be read as an option.
  std::string db = SystemPath(s.database);
  if (!db.empty() && db[0] == '-') db = "./" + db;
  args.insert(args.end(), {db, "-", "-.raw"});
  ChildProcess child;
  std::string why;
  if (!SpawnProcess(args, {ChildStream::kPipe, ChildStream::kPipe, ChildStream::kPipe}, &child, &why)) {
    SetError(kErrProgram, "o mbrola não pode ser iniciado: " + why);
    return false;
  }
  if (!s.exit_hooked) {
    // The program may end through Exit (no atexit handlers) or return.
    s.exit_hooked = true;
    std::atexit(KillAll);
    SetExitHook(KillAll);
  }
  for (int fd : {child.in, child.out, child.err}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  *c = Child{};
  c->pid = child.pid;
  c->in = child.in;
  c->out = child.out;
  c->err = child.err;
  return true;
}

void WriteInput(Child* c) {
  while (c->Pending() && !c->input_closed) {
    ssize_t k =
        ::send(c->in, c->input.data() + c->input_head, c->input.size() - c->input_head, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (k > 0) {
      c->input_head += static_cast<size_t>(k);
    } else if (k < 0 && errno == EINTR) {
      continue;
    } else if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      c->broken = true;
      c->input_closed = true;
      c->input.clear();
      c->input_head = 0;
      return;
    }
  }
  if (!c->Pending()) {
    c->input.clear();
    c->input_head = 0;
    if (c->ending && !c->input_closed) {
      ::shutdown(c->in, SHUT_WR);
      c->input_closed = true;
    }
  }
}

// Reads what the child has written, as long as not too much waits unread.
void ReadOutput(Child* c) {
  if (c->out < 0) return;
  if (c->head > 0 && c->head * 2 >= c->sound.size()) {
    c->sound.erase(c->sound.begin(), c->sound.begin() + static_cast<long>(c->head));
    c->head = 0;
  }
  uint8_t buf[65536];
  while (c->Available() < sizeof buf) {
    ssize_t k = ::read(c->out, buf, sizeof buf);
    if (k > 0) {
      c->sound.insert(c->sound.end(), buf, buf + k);
      c->read_bytes += static_cast<uint64_t>(k);
    } else if (k == 0) {
      c->eof = true;
      CloseFd(&c->out);
      return;
    } else if (errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void ReadErrors(Child* c) {
  if (c->err < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t k = ::read(c->err, buf, sizeof buf);
    if (k > 0) {
      c->err_text.append(buf, static_cast<size_t>(k));
      if (c->err_text.size() > 2048) c->err_text.erase(0, c->err_text.size() - 1024);
    } else if (k == 0) {
      CloseFd(&c->err);
      return;
    } else if (errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

bool TooMuch(const Child& c) {
  double allowed = (c.asked_ms * S().rate / 1000.0) * kSlack + S().rate;
  return static_cast<double>(c.read_bytes / 2) > allowed;
}

// What is wrong with the whole sound of a child that ended well: none
// where lines asked for least_ms or more of it, or half a sample at its
// end. mbrola makes nothing of a few milliseconds of phonemes (a text cut
// very short) but always something of 20 ms and more, silence included.
constexpr double kSoundSureMs = 50;
std::string SoundProblem(const Child& c, double least_ms) {
  if (c.read_bytes == 0 && c.asked_ms > 0 && c.asked_ms >= least_ms) return "o mbrola terminou sem dar som";
  if (c.read_bytes % 2 != 0) return "o mbrola deu meia amostra no fim do som";
  return "";
}

void Pump(Child* c) {
  WriteInput(c);
  ReadOutput(c);
  ReadErrors(c);
}

void PumpAll() {
  for (Child& c : S().active) Pump(&c);
}

// Waits until the child moves (takes input, writes sound or messages, or
// ends); false when it stays silent for the whole timeout.
bool WaitForChild(Child* c) {
  auto deadline = Clock::now() + std::chrono::milliseconds(S().timeout_ms);
  for (;;) {
    pollfd fds[3];
    int n = 0;
    if (c->out >= 0) fds[n++] = {c->out, POLLIN, 0};
    if (c->err >= 0) fds[n++] = {c->err, POLLIN, 0};
    if (c->Pending() && !c->input_closed) fds[n++] = {c->in, POLLOUT, 0};
    if (n == 0) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    int r = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    size_t before = c->Available();
    bool was_eof = c->eof;
    size_t taken = c->input_head;
    Pump(c);
    if (c->Available() != before || c->eof != was_eof || c->input_head != taken || c->broken) return true;
  }
}

// The child that takes the next lines: the last one, unless it was flushed
// to its end; then the spare, or a new one.
Child* Writer() {
  State& s = S();
  if (!s.active.empty() && !s.active.back().ending) return &s.active.back();
  Child c;
  if (s.spare.pid > 0 && Alive(s.spare)) {
    c = std::exchange(s.spare, Child{});
  } else {
    Kill(&s.spare);
    if (!Spawn(&c)) return nullptr;
  }
  s.active.push_back(std::move(c));
  return &s.active.back();
}

void Append(Child* c, const std::string& line) { c->input += line + "\n"; }

double LineDuration(const std::string& line) {
  size_t sp = line.find_first_of(" \t");
  if (sp == std::string::npos) return 0;
  return std::strtod(line.c_str() + sp, nullptr);
}

// The database's own header: "MBROLA", a 5-character version, the number of
// diphones, then the sizes and the sample rate.
bool ReadHeader(const std::string& path, std::string* why) {
  State& s = S();
  struct stat st {};
  std::string sys = SystemPath(path);
  if (::stat(sys.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "a base de dados do MBROLA não foi achada: " + path;
    return false;
  }
  std::FILE* f = OpenRegularFile(path, kMaxVoiceData);
  if (!f) {
    *why = "a base de dados do MBROLA não pode ser lida: " + path;
    return false;
  }
  uint8_t h[27];
  size_t got = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  if (got != sizeof h || std::memcmp(h, "MBROLA", 6) != 0) {
    *why = path + " não é uma base de dados do MBROLA";
    return false;
  }
  s.version.assign(reinterpret_cast<const char*>(h + 6), 5);
  s.diphones = static_cast<int16_t>(h[11] | h[12] << 8);
  s.rate = static_cast<int16_t>(h[23] | h[24] << 8);
  if (s.rate <= 0) {
    *why = path + " não é uma base de dados do MBROLA";
    return false;
  }
  return true;
}

// A first child speaks a short silence to its end: the program runs and
// accepts the database.
bool Probe() {
  State& s = S();
  Child c;
  if (!Spawn(&c)) return false;
  Append(&c, "_ 10");
  c.asked_ms = 10;
  c.ending = true;
  c.used = true;
  while (!c.eof) {
    Pump(&c);
    c.head = c.sound.size();
    if (c.eof) break;
    if (TooMuch(c)) {
      Kill(&c);
      SetError(kErrGarbage, "o mbrola escreve o que não é som");
      return false;
    }
    if (!WaitForChild(&c)) {
      Kill(&c);
      SetError(kErrTimeout, "o mbrola não respondeu");
      return false;
    }
  }
  std::string why;
  if (!Reap(&c, &why) || !(why = SoundProblem(c, 0)).empty()) {
    CloseFds(&c);
    SetError(kErrChild, why);
    return false;
  }
  CloseFds(&c);
  s.error = kNoError;
  return true;
}

int Give(Child* c, short* buffer, int n) {
  std::memcpy(buffer, c->sound.data() + c->head, static_cast<size_t>(n) * 2);
  c->head += static_cast<size_t>(n) * 2;
  return n;
}

bool FindOnPath(const std::string& name, std::string* found) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) {
    *found = name;
    return runnable(name);
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    size_t colon = dirs.find(':', from);
    std::string dir = dirs.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (runnable(candidate)) {
      *found = candidate;
      return true;
    }
    if (colon == std::string::npos) return false;
    from = colon + 1;
  }
}

}  // namespace

std::string ProgramPath() {
  State& s = S();
  if (!s.program_override.empty()) return s.program_override;
  const char* env = std::getenv("GARNEL_MBROLA");
  if (env && *env) return env;
  return "mbrola";
}

bool LoadLibrary(std::string* error) {
  State& s = S();
  std::string found;
  if (!FindOnPath(ProgramPath(), &found)) {
    if (error) *error = "o programa mbrola não foi achado";
    s.loaded = false;
    return false;
  }
  s.program = found;
  s.loaded = true;
  return true;
}

// As a library unloaded and loaded again, the settings start afresh.
void UnloadLibrary() {
  State& s = S();
  close_MBR();
  s.loaded = false;
  s.no_error = 0;
  s.volume = 1.0f;
  s.freq = 0;
  s.error = kNoError;
  s.error_text.clear();
}

void SetProgram(const std::string& path) { S().program_override = path; }
void SetAnswerTimeout(int ms) { S().timeout_ms = ms; }

int LiveChildren() {
  State& s = S();
  int n = s.spare.pid > 0 ? 1 : 0;
  for (const Child& c : s.active) n += c.pid > 0 ? 1 : 0;
  return n;
}

int init_MBR(const char* dbase_name) { return init_rename_MBR(dbase_name, nullptr, nullptr); }

int init_rename_MBR(const char* dbase_name, const char* rename, const char* clone) {
  State& s = S();
  close_MBR();
  if (!s.loaded) {
    SetError(kErrProgram, "o programa mbrola não foi achado");
    return -1;
  }
  if (!dbase_name) {
    SetError(kErrArgument, "falta o nome da base de dados");
    return -1;
  }
  s.database = dbase_name;
  s.rename = rename ? rename : "";
  s.clone = clone ? clone : "";
  std::string why;
  if (!ReadHeader(s.database, &why)) {
    SetError(kErrDatabase, why);
    return -1;
  }
  if (!Probe()) return -1;
  s.started = true;
  // The first text need not wait for a child to start.
  Spawn(&s.spare);
  s.since_flush = 0;
  s.voiced_since_flush = false;
  return 0;
}

int write_MBR(const char* lines) {
  State& s = S();
  if (!s.started) {
    SetError(kErrNotStarted, "o MBROLA não foi iniciado");
    return -1;
  }
  if (!lines) return 0;
  Child* c = Writer();
  if (!c) return -1;
  c->used = true;
  std::string text = lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    from = nl == std::string::npos ? text.size() : nl + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    char lead = line[first];
    if (lead == ';') {
      // A word begins: the place to cut a long phrase.
      if (s.since_flush >= kFlushAfterPhonemes && s.voiced_since_flush) {
        Append(c, "#");
        s.since_flush = 0;
        s.voiced_since_flush = false;
      }
      Append(c, line);
      continue;
    }
    Append(c, line);
    if (lead == '#') {
      s.since_flush = 0;
      s.voiced_since_flush = false;
      continue;
    }
    c->asked_ms += std::max(0.0, LineDuration(line));
    ++s.since_flush;
    bool pause = line.compare(first, 1, "_") == 0 &&
                 (line.size() == first + 1 || line[first + 1] == ' ' || line[first + 1] == '\t');
    if (pause && s.voiced_since_flush) {
      // The end of a pause: the sound so far comes back now.
      Append(c, "#");
      s.since_flush = 0;
      s.voiced_since_flush = false;
    } else if (!pause) {
      s.voiced_since_flush = true;
    }
  }
  Pump(c);
  if (c->broken || (c->eof && !c->ending)) {
    Pump(c);
    std::string why;
    Reap(c, &why);
    SetError(kErrChild, why.empty() ? "o mbrola terminou antes do fim" : why);
    return -1;
  }
  return static_cast<int>(text.size());
}

int flush_MBR() {
  State& s = S();
  if (!s.started) {
    SetError(kErrNotStarted, "o MBROLA não foi iniciado");
    return -1;
  }
  s.since_flush = 0;
  s.voiced_since_flush = false;
  if (s.active.empty() || s.active.back().ending) return 0;
  Child& c = s.active.back();
  c.ending = true;
  Pump(&c);
  return 0;
}

int read_MBR(short* buffer, int wanted) {
  State& s = S();
  if (!s.started) {
    SetError(kErrNotStarted, "o MBROLA não foi iniciado");
    return -1;
  }
  if (!buffer || wanted <= 0) return 0;
  const int step = std::min(wanted, kSampleStep);
  for (;;) {
    if (s.active.empty()) return 0;
    PumpAll();
    Child& c = s.active.front();
    if (TooMuch(c)) {
      Kill(&c);
      s.active.pop_front();
      SetError(kErrGarbage, "o mbrola escreve o que não é som");
      return -1;
    }
    int avail = static_cast<int>(c.Available() / 2);
    if (avail >= step) return Give(&c, buffer, step);
    if (c.eof) {
      if (!c.ending) {
        // It ended before its text did: what it still held is cut.
        std::string why;
        Reap(&c, &why);
        CloseFds(&c);
        s.active.pop_front();
        SetError(kErrChild, why.empty() ? "o mbrola terminou antes do fim" : why);
        return -1;
      }
      if (avail > 0) return Give(&c, buffer, avail);
      std::string why;
      bool ok = Reap(&c, &why);
      if (ok && !(why = SoundProblem(c, kSoundSureMs)).empty()) ok = false;
      CloseFds(&c);
      s.active.pop_front();
      if (!ok) {
        SetError(kErrChild, why);
        return -1;
      }
      continue;
    }
    if (!c.ending) return 0;  // more sound comes after more lines
    if (!WaitForChild(&c)) {
      Kill(&c);
      s.active.pop_front();
      SetError(kErrTimeout, "o mbrola não respondeu");
      return -1;
    }
  }
}

int readtype_MBR(void* buffer, int wanted, AudioType type) {
  if (type == LIN16) return read_MBR(static_cast<short*>(buffer), wanted);
  if (type != LIN8) {
    SetError(kErrArgument, "tipo de amostra não suportado");
    return -1;
  }
  short tmp[kSampleStep];
  int n = read_MBR(tmp, std::min(wanted, kSampleStep));
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((tmp[i] >> 8) ^ 0x80);
  return n;
}

void close_MBR() {
  State& s = S();
  KillAll();
  s.started = false;
  s.since_flush = 0;
  s.voiced_since_flush = false;
}

int reset_MBR() {
  State& s = S();
  if (!s.started) {
    SetError(kErrNotStarted, "o MBROLA não foi iniciado");
    return -1;
  }
  s.error = kNoError;
  s.error_text.clear();
  s.since_flush = 0;
  s.voiced_since_flush = false;
  // A child that was given anything is ended: none of its sound may come
  // back. One that was given nothing, and still runs, stays.
  std::deque<Child> keep;
  for (Child& c : s.active) {
    if (!c.used && Alive(c) && keep.empty())
      keep.push_back(std::exchange(c, Child{}));
    else
      Kill(&c);
  }
  s.active = std::move(keep);
  if (s.active.empty() && !Writer()) return -1;
  if (s.spare.pid <= 0 || !Alive(s.spare)) {
    Kill(&s.spare);
    if (!Spawn(&s.spare)) return -1;
  }
  return 0;
}

int lastError_MBR() { return S().error; }

int lastErrorStr_MBR(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::string& t = S().error_text;
  int n = std::min(static_cast<int>(t.size()), size - 1);
  std::memcpy(buffer, t.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

void setNoError_MBR(int no_error) {
  State& s = S();
  if ((no_error != 0) == (s.no_error != 0)) return;
  s.no_error = no_error != 0;
  // Children already started carry the old setting; idle ones are replaced.
  bool had_spare = s.spare.pid > 0;
  Kill(&s.spare);
  for (auto it = s.active.begin(); it != s.active.end();) {
    if (!it->used) {
      Kill(&*it);
      it = s.active.erase(it);
    } else {
      ++it;
    }
  }
  if (had_spare && s.started) Spawn(&s.spare);
}

int getNoError_MBR() { return S().no_error; }

// The child always writes at the database's rate; the value is only kept.
void setFreq_MBR(int freq) { S().freq = freq; }
int getFreq_MBR() { return S().freq > 0 ? S().freq : S().rate; }

void setVolumeRatio_MBR(float volume) {
  State& s = S();
  if (volume == s.volume) return;
  s.volume = volume;
  Kill(&s.spare);
}

float getVolumeRatio_MBR() { return S().volume; }

void getVersion_MBR(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::string v = "mbrola (programa " + S().program + ")";
  int n = std::min(static_cast<int>(v.size()), size - 1);
  std::memcpy(buffer, v.data(), static_cast<size_t>(n));
  buffer[n] = 0;
}

int getDatabaseInfo_MBR(char* buffer, int size, int index) {
  State& s = S();
  if (!buffer || size <= 0) return 0;
  std::string info;
  if (index == 0 && s.started)
    info = "MBROLA " + s.version + ", " + std::to_string(s.rate) + " Hz, " + std::to_string(s.diphones) + " difones";
  int n = std::min(static_cast<int>(info.size()), size - 1);
  std::memcpy(buffer, info.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// The child reads the lines with its own parser.
void setParser_MBR(Parser*) {}

Phone* init_Phone(const char* name, float length) {
  Phone* p = new Phone;
  p->name = name ? name : "";
  p->length = length;
  return p;
}

void reset_Phone(Phone* phone) {
  if (phone) phone->f0.clear();
}

void close_Phone(Phone* phone) { delete phone; }

void appendf0_Phone(Phone* phone, float position, float f0) {
  if (phone) phone->f0.emplace_back(position, f0);
}

std::string PhoneLine(const Phone* phone) {
  if (!phone) return {};
  char num[64];
  std::snprintf(num, sizeof num, " %g", static_cast<double>(phone->length));
  std::string line = phone->name + num;
  for (auto [pos, f] : phone->f0) {
    std::snprintf(num, sizeof num, " %g %g", static_cast<double>(pos), static_cast<double>(f));
    line += num;
  }
  return line;
}

AnyEntry Export(const char* name) {
  struct Entry {
    const char* name;
    AnyEntry fn;
  };
#define GN_ENTRY(f) \
  { #f, reinterpret_cast < AnyEntry>(&f) }
  static const Entry table[] = {
      GN_ENTRY(init_MBR),           GN_ENTRY(init_rename_MBR), GN_ENTRY(write_MBR),
      GN_ENTRY(flush_MBR),          GN_ENTRY(read_MBR),        GN_ENTRY(readtype_MBR),
      GN_ENTRY(close_MBR),          GN_ENTRY(reset_MBR),       GN_ENTRY(lastError_MBR),
      GN_ENTRY(lastErrorStr_MBR),   GN_ENTRY(setNoError_MBR),  GN_ENTRY(getNoError_MBR),
      GN_ENTRY(setFreq_MBR),        GN_ENTRY(getFreq_MBR),     GN_ENTRY(setVolumeRatio_MBR),
      GN_ENTRY(getVolumeRatio_MBR), GN_ENTRY(getVersion_MBR),  GN_ENTRY(getDatabaseInfo_MBR),
      GN_ENTRY(setParser_MBR),      GN_ENTRY(init_Phone),      GN_ENTRY(reset_Phone),
      GN_ENTRY(close_Phone),        GN_ENTRY(appendf0_Phone),
  };
#undef GN_ENTRY
  if (!name || !S().loaded) return nullptr;
  for (const Entry& e : table)
    if (std::strcmp(e.name, name) == 0) return e.fn;
  return nullptr;
}

}  // namespace platform::mbrola
