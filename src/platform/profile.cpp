#include "platform/profile.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trace.h"

namespace platform {
namespace {

// A bare name is the system directory's; \\ is a folder separator.
std::string ProfilePath(const std::string& file) {
  std::string path = file;
  for (char& c : path)
    if (c == '\\') c = '/';
  // The separators are turned first, so "sub\a.ini" counts as having a folder and stays relative.
  if (path.find('/') == std::string::npos) path = SystemDirectory() + path;
  return path;
}

// The home folder as ~; the path is the system's, in UTF-8, made code page
// 1252 as the rest of a warning is.
std::string ShownPath(std::string path) {
  const char* home = std::getenv("HOME");
  if (home && *home && path.rfind(std::string(home) + "/", 0) == 0) path = "~" + path.substr(std::string(home).size());
  return Utf8ToCp1252(path);
}

std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

}  // namespace

void WarnSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value,
                 const std::string& problem) {
  std::string text = ShownPath(ProfilePath(file)) + ": [" + section + "] " + key + "=" + value + " " + problem;
  if (!Warned().insert(text).second) return;
  Warn(text);
}

void ForgetSettingWarnings() { Warned().clear(); }

std::string NumberProblem(bool whole, int64_t read, int64_t lo, int64_t hi, int64_t used) {
  std::string then = "; usado " + std::to_string(used);
  if (!whole) return "não é um número inteiro"_cp + then;
  if (read < lo || read > hi) return "fora do intervalo de " + std::to_string(lo) + " a " + std::to_string(hi) + then;
  return "";
}

std::string YesNoProblem(const std::string& value, bool read_as) {
  if (value.empty()) return "";
  char first = value[0];
  bool yes = first == 'S' || first == 's', no = first == 'N' || first == 'n';
  if ((yes && read_as) || (no && !read_as)) return "";
  return std::string(yes || no ? "lido como " : "não é S nem N; vale como "_cp) + (read_as ? "S" : "N");
}

// An empty XDG_CONFIG_HOME counts as unset; without HOME the base is ./.config.
std::string SystemDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg)
    base = xdg;
  else
    base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  return base + "/garnel/";
}

namespace {

std::string Folded(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Bytes no text file holds: an editor's UTF-16, or a file that is no text at all.
std::string TextProblem(const std::string& bytes) {
  auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
    return "está em UTF-16; grave-o em UTF-8"_cp;
  for (unsigned char c : bytes)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A)
      return "não é um texto"_cp;
  return "";
}

// A profile file as its lookups read it: only the first section of a name,
// in it the first line of each key, the value trimmed, unquoted and in code
// page 1252.
struct Parsed {
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
  std::string problem;  // why it cannot be read as text, code page 1252; "" when it can or is missing
};

Parsed Parse(const std::string& bytes) {
  Parsed p;
  std::unordered_map<std::string, std::string>* current = nullptr;
  size_t at = 0;
  bool first = true;
  while (at < bytes.size()) {
    size_t nl = bytes.find('\n', at);
    std::string line = bytes.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? bytes.size() : nl + 1;
    // An editor may start a UTF-8 file with a byte-order mark.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      current = nullptr;
      if (close == std::string::npos) continue;
      auto [it, fresh] = p.sections.try_emplace(Folded(Trim(t.substr(1, close - 1))));
      // Only the first section of that name is searched.
      if (fresh) current = &it->second;
      continue;
    }
    if (!current) continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Folded(Trim(t.substr(0, eq)));
    if (current->count(key)) continue;
    std::string v = Trim(t.substr(eq + 1));
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
      v = v.substr(1, v.size() - 2);
    // Files written on Linux are UTF-8; the system reads code page 1252.
    if (IsUtf8Text(v)) v = Utf8ToCp1252(v);
    current->emplace(std::move(key), std::move(v));
  }
  return p;
}

// What identifies one content of a file: a change to it changes one of these.
struct Stamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  mode_t mode = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const Stamp&) const = default;
};

int64_t Ns(const struct timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

Stamp StampOf(const std::string& path) {
  Stamp st;
  struct stat s {};
  if (::stat(SystemPath(path).c_str(), &s) != 0) return st;
  st.exists = true;
  st.dev = s.st_dev;
  st.ino = s.st_ino;
  st.size = s.st_size;
  st.mode = s.st_mode & S_IFMT;
  st.mtime_ns = Ns(s.st_mtim);
  st.ctime_ns = Ns(s.st_ctim);
  return st;
}

// The file system stamps a change with a coarse clock: a file changed within
// a tick of being read may keep its stamp, so such a reading is not trusted.
constexpr int64_t kStampTickNs = 50'000'000;

int64_t CoarseNowNs() {
  struct timespec t {};
  clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return Ns(t);
}

struct Cached {
  Stamp stamp;
  bool settled = false;  // read long enough after its last change
  Parsed parsed;
};

std::mutex cache_mu;
std::unordered_map<std::string, Cached>& Cache() {
  static std::unordered_map<std::string, Cached> cache;
  return cache;
}

// The file is told about once after each clean start (ForgetSettingWarnings).
const Parsed& Told(const std::string& path, const Parsed& parsed) {
  if (parsed.problem.empty()) return parsed;
  std::string text =
      ShownPath(path) + ": não pode ser lido como texto ("_cp + parsed.problem + "); valem os valores padrão"_cp;
  if (Warned().insert(text).second) Warn(text);
  return parsed;
}

// Parsed once, and again only when the file changed.
const Parsed& Profile(const std::string& path) {
  Stamp now = StampOf(path);
  Cached& c = Cache()[path];
  if (c.settled && c.stamp == now) return Told(path, c.parsed);
  c.stamp = now;
  c.parsed = Parsed{};
  int64_t read_at = CoarseNowNs();
  if (!now.exists) {
    c.settled = true;
    return c.parsed;
  }
  std::string bytes;
  if (now.mode == S_IFDIR) {
    c.parsed.problem = "é uma pasta"_cp;
  } else if (now.mode != S_IFREG) {
    c.parsed.problem = "não é um arquivo comum"_cp;
  } else if (static_cast<uint64_t>(now.size) > kMaxSettingsFile) {
    c.parsed.problem = "passa de " + std::to_string(kMaxSettingsFile >> 20) + " MB";
  } else if (!ReadRegularFile(path, &bytes, kMaxSettingsFile)) {
    c.parsed.problem = "não pôde ser lido"_cp;
  } else if (std::string problem = TextProblem(bytes); !problem.empty()) {
    c.parsed.problem = problem;
  } else {
    c.parsed = Parse(bytes);
  }
  c.settled = std::max(now.mtime_ns, now.ctime_ns) + kStampTickNs < read_at;
  return Told(path, c.parsed);
}

}  // namespace

std::string ProfileFileProblem(const std::string& file) {
  std::lock_guard<std::mutex> lock(cache_mu);
  return Profile(ProfilePath(file)).problem;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file, size_t size) {
  std::string result = def;
  {
    std::lock_guard<std::mutex> lock(cache_mu);
    const Parsed& p = Profile(ProfilePath(file));
    if (auto s = p.sections.find(Folded(section)); s != p.sections.end())
      if (auto k = s->second.find(Folded(key)); k != s->second.end()) result = k->second;
  }
  if (size == 0) return "";
  if (result.size() > size - 1) result.resize(size - 1);
  return result;
}

}  // namespace platform
