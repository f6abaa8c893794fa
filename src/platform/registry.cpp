/*
 * Looks up and writes registry-style string values in a text file, and finds MBROLA voice
 * databases on disk. A read loads the whole file, walks it line by line to the end and keeps the
 * latest state of the wanted value; no state is kept between calls. A write edits no older entry:
 * it adds the key and value at the end and relies on the reader letting the last entry win. The
 * voice search does not use the registry: it takes candidate paths from dpkg, then from fixed
 * folders, and checks each by its first bytes.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/userfiles.h"

namespace platform {
namespace {

std::string RootName(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// A key path without the root, single backslashes, no trailing one.
std::string KeyOf(std::string path, RegistryRoot* root) {
  // Only this copy is upper-cased, and only in ASCII, to match the root names; the returned key
  // keeps its letter case.
  std::string upper;
  for (char c : path) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  struct Prefix {
    const char* name;
    RegistryRoot root;
  };
  for (Prefix p : {Prefix{"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
                   {"HKLM", RegistryRoot::kLocalMachine},
                   {"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
                   {"HKCU", RegistryRoot::kCurrentUser}}) {
    size_t n = std::strlen(p.name);
    // The root name must end at a backslash or at the end of the path, so "HKLMX\a" keeps its
    // first part. "HKLM\SOFTWARE" loses five characters and gives "SOFTWARE"; a bare "HKLM" gives
    // an empty key. Without a root name *root stays as the caller set it.
    if (upper.compare(0, n, p.name) == 0 && (upper.size() == n || upper[n] == '\\')) {
      *root = p.root;
      path.erase(0, std::min(path.size(), n + 1));
      break;
    }
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The file as UTF-8 text: a UTF-16 export is converted, a byte-order mark cut.
std::string FileText(const std::string& path) {
  std::string raw;
  if (!ReadRegularFile(path, &raw, kMaxSettingsFile)) return {};
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
    std::string out;
    // Units are read low byte first, starting after the mark; an odd byte at the end is dropped.
    for (size_t i = 2; i + 1 < raw.size(); i += 2) {
      char32_t cp = static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8;
      if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < raw.size()) {
        char32_t lo = static_cast<unsigned char>(raw[i + 2]) | static_cast<unsigned char>(raw[i + 3]) << 8;
        // A surrogate pair makes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The extra step of i skips the second half.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    }
    return out;
  }
  if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
  return raw;
}

// A quoted string at s[*at] (on the opening quote), with \\ and \" read.
bool Quoted(const std::string& s, size_t* at, std::string* out) {
  // On failure, a missing closing quote included, *at and *out stay unchanged.
  if (*at >= s.size() || s[*at] != '"') return false;
  std::string v;
  for (size_t i = *at + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      v += s[++i];
    } else if (s[i] == '"') {
      *at = i + 1;
      *out = v;
      return true;
    } else {
      v += s[i];
    }
  }
  return false;
}

// The reverse of Quoted: a backslash or quote gets a backslash before it, so C:\a is stored as
// C:\\a.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string RegistryFile() { return SystemDirectory() + "garnel.reg"; }

std::string InstalledRegistryFile() { return Utf8ToCp1252(DataRoot()) + "/garnel.reg"; }

bool ReadRegistryString(RegistryRoot root, const std::string& path, std::string* out) {
  // A deletion in the user's file counts as a value it lacks, so the installed file is still
  // asked.
  return ReadRegistryStringFrom(RegistryFile(), root, path, out) ||
         ReadRegistryStringFrom(InstalledRegistryFile(), root, path, out);
}

bool ReadRegistryStringFrom(const std::string& file, RegistryRoot root, const std::string& path, std::string* out) {
  size_t last = path.rfind('\\');
  if (last == std::string::npos) return false;
  RegistryRoot given = root;
  std::string want_key = KeyOf(path.substr(0, last), &given);
  // The path may carry a root name of its own, but one that contradicts root finds nothing.
  if (given != root) return false;
  std::string want_name = path.substr(last + 1);
  std::string text = FileText(file);
  if (text.empty()) return false;
  // Decided once for the whole file: a single invalid sequence makes all of it count as code page
  // 1252. Names and values are then compared and returned in that code page.
  const bool utf8 = IsValidUtf8(text);
  auto inside = [&](const std::string& s) { return utf8 ? Utf8ToCp1252(s) : s; };

  std::istringstream in(text);
  std::string line, pending;
  bool in_key = false, found = false;
  std::string value;
  while (std::getline(in, line)) {
    // The carriage return goes first, or a continuation backslash before it would not be the last
    // character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Long hex values go on over lines that end in a backslash.
    if (!line.empty() && line.back() == '\\' && Trim(line)[0] != '[') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    line = pending + line;
    pending.clear();
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      // The last bracket closes the name, so a key name may itself hold "]". A header without one
      // ends the current key, so the values under it are not credited to the key before.
      size_t close = t.rfind(']');
      if (close == std::string::npos) {
        in_key = false;
        continue;
      }
      std::string name = t.substr(1, close - 1);
      bool removed = !name.empty() && name[0] == '-';
      if (removed) name.erase(0, 1);
      RegistryRoot r = RegistryRoot::kLocalMachine;
      std::string key = KeyOf(inside(name), &r);
      bool same = r == root && SameNameNoCase(key, want_key);
      // "[-KEY]" forgets a value found earlier; a later "[KEY]" section can set it again.
      if (same && removed) found = false;
      in_key = same && !removed;
      continue;
    }
    if (!in_key) continue;
    std::string name;
    size_t at = 0;
    // "@" leaves name empty, which matches a path that ends in a backslash.
    if (t[0] == '@') {
      at = 1;
    } else if (!Quoted(t, &at, &name)) {
      continue;
    }
    while (at < t.size() && (t[at] == ' ' || t[at] == '\t')) ++at;
    if (at >= t.size() || t[at] != '=') continue;
    ++at;
    while (at < t.size() && (t[at] == ' ' || t[at] == '\t')) ++at;
    if (!SameNameNoCase(inside(name), want_name)) continue;
    std::string v;
    // No return here: a later line may replace or delete this value.
    if (at < t.size() && t[at] == '"' && Quoted(t, &at, &v)) {
      value = inside(v);
      found = true;
    } else {
      // Deleted, or of a type other than a plain string.
      found = false;
    }
  }
  // The value is kept in a local until now, so *out is untouched on failure.
  if (!found) return false;
  *out = value;
  return true;
}

bool WriteRegistryString(RegistryRoot root, const std::string& key, const std::string& name, const std::string& value,
                         const std::string& file) {
  std::string text = FileText(file);
  if (text.empty()) text = "Windows Registry Editor Version 5.00\n";
  if (text.back() != '\n') text += '\n';
  RegistryRoot r = root;
  std::string k = KeyOf(key, &r);
  // With an empty name and the value C:\a under SOFTWARE\X, this adds
  // [HKEY_LOCAL_MACHINE\SOFTWARE\X] and then @="C:\\a".
  text += "\n[" + RootName(root) + "\\" + Cp1252ToUtf8(k) + "]\n";
  text += (name.empty() ? std::string("@") : "\"" + Escaped(Cp1252ToUtf8(name)) + "\"") + "=\"" +
          Escaped(Cp1252ToUtf8(value)) + "\"\n";
  std::string dir = SystemPath(file.substr(0, file.rfind('/') + 1));
  // Makes each missing parent in turn: for /a/b/ first /a, then /a/b. Starting at 1 skips the
  // leading slash. Results are ignored because a directory that exists also gives an error.
  for (size_t at = 1; (at = dir.find('/', at)) != std::string::npos; ++at) ::mkdir(dir.substr(0, at).c_str(), 0755);
  // A temporary file of its own, so no link planted beside it is followed.
  return WriteFileAtomic(file, text);
}

bool IsMbrolaDatabase(const std::string& path) {
  struct stat st {};
  std::string sys = SystemPath(path);
  // Folders are ruled out here: the search also tries paths such as /usr/share/mbrola/br1, which
  // may be the folder around the database.
  if (::stat(sys.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = OpenRegularFile(path, kMaxVoiceData);
  if (!f) return false;
  char head[6];
  // The length is tested first, so a file shorter than six bytes never has unread bytes of head
  // compared.
  bool ok = std::fread(head, 1, 6, f) == 6 && std::memcmp(head, "MBROLA", 6) == 0;
  std::fclose(f);
  return ok;
}

namespace {

// The files of a Debian package, from dpkg -L (run without a shell; a
// bounded wait).
std::vector<std::string> PackageFiles(const std::string& package) {
  std::vector<std::string> files;
  std::string text = RunForOutput({"dpkg", "-L", package}, std::chrono::seconds(10)).out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '/') files.push_back(line);
  return files;
}

}  // namespace

std::string FindMbrolaDatabase(const std::string& name) {
  // A voice name is letters and digits: nothing else reaches dpkg or a path.
  if (name.empty() || name.size() > 32) return {};
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  for (const std::string& f : PackageFiles("mbrola-" + name)) {
    // PackageFiles returns only lines that start with "/", so a slash is always found. The last
    // part must equal name exactly, letter case included: br1.txt does not pass for br1.
    size_t slash = f.rfind('/');
    if (f.compare(slash + 1, std::string::npos, name) == 0 && IsMbrolaDatabase(f)) return f;
  }
  for (std::string dir : {"/usr/share/mbrola/", "/usr/local/share/mbrola/", "/usr/lib/mbrola/"}) {
    for (const std::string& f : {dir + name + "/" + name, dir + name, dir + "voices/" + name})
      if (IsMbrolaDatabase(f)) return f;
  }
  return {};
}

}  // namespace platform
