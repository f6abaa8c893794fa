#include "launch/gnopen.h"

#include <string_view>

#include "config/gnconfig.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/trace.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "router/gnwin.h"

namespace gnopen {
namespace {

constexpr size_t kMaxText = 255;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsWebAddress(const std::string& t) {
  return StartsWith(t, "http://") || StartsWith(t, "https://") || StartsWith(t, "www.");
}

// A leading ./ or ../ names a folder, not a type.
size_t RelativePrefix(const std::string& t) {
  size_t i = 0;
  for (;;) {
    size_t dots = t.find_first_not_of('.', i) - i;
    if ((dots != 1 && dots != 2) || i + dots >= t.size() || (t[i + dots] != '/' && t[i + dots] != '\\')) return i;
    i += dots + 1;
  }
}

// The three characters after the first dot, or the first three when there
// is no dot, upper-cased.
std::string FileType(const std::string& t) {
  size_t dot = t.find('.', RelativePrefix(t));
  std::string type = dot == std::string::npos ? t.substr(0, 3) : t.substr(dot + 1, 3);
  return gnwin::UpperText(type);
}

// A drive path, a path from the root the Windows way, or a Linux absolute path.
bool IsAbsolute(const std::string& t) {
  if (t.size() >= 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]))) return true;
  return !t.empty() && (t[0] == '\\' || t[0] == '/');
}

bool HasDrive(const std::string& t) {
  return t.size() >= 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]));
}

// A name as a Linux path. A drive without a folder after it (c:a.exe)
// means the current folder of that drive: here the current folder, never
// a bare name that PATH would be searched for.
std::string LocalName(const std::string& t, const std::string& cwd) {
  if (HasDrive(t) && t.size() > 2 && t[2] != '\\' && t[2] != '/') return gnwin::LocalPath(cwd + "/" + t.substr(2));
  return gnwin::LocalPath(t);
}

// A document as a path no program can take for an option or a command:
// absolute, or beginning with ./ (so -x and +cmd stay file names).
std::string DocumentPath(const std::string& t, const std::string& cwd) {
  std::string p = LocalName(t, cwd);
  return !p.empty() && p[0] == '/' ? p : "./" + p;
}

// Signs that wrap a name; the first five open a pair.
constexpr std::string_view kOpeners = "\"(<[{";
constexpr std::string_view kClosers = "\")>]}";
constexpr std::string_view kWrapping = "\"(*-.<=>[_{";

bool FromTheRoot(std::string_view t) { return !t.empty() && (t[0] == '/' || t[0] == '\\' || HasDrive(std::string(t))); }

}  // namespace

std::string WordToOpen(const std::string& word) {
  size_t b = word.find_first_not_of(kWrapping);
  if (b == std::string::npos) return "";
  // The signs before a root belong to a relative name: only quotes and
  // brackets wrap it. The dots of ./ and ../ are kept the same way.
  if (FromTheRoot(std::string_view(word).substr(b)))
    while (b > 0 && kOpeners.find(word[b - 1]) == std::string_view::npos) --b;
  int open[5] = {};
  for (size_t i = 0; i < b; ++i)
    if (size_t k = kOpeners.find(word[i]); k != std::string_view::npos) ++open[k];
  size_t e = word.size();
  while (e > b) {
    char c = word[e - 1];
    size_t k = kClosers.find(c);
    if (k != std::string_view::npos && k > 0 && open[k] > 0) {
      --open[k];  // the closing one of a bracket taken before
    } else if (kWrapping.find(c) == std::string_view::npos) {
      break;
    }
    --e;
  }
  return word.substr(b, e - b);
}

Target ResolveTarget(const std::string& text, const std::string& cwd,
                     const std::function<std::string(const std::string&)>& program_for) {
  std::string t = text.substr(0, kMaxText);
  Target target;
  if (IsWebAddress(t)) {
    target.program = program_for("HTM");
    target.argument = t;
    if (target.program.empty()) {
      target.document = true;
      target.program = t;
      target.argument.clear();
    } else {
      target.program = LocalName(target.program, cwd);
    }
    return target;
  }
  std::string type = FileType(t);
  if (type == "EXE" || type == "COM") {
    if (IsAbsolute(t)) {
      target.program = LocalName(t, cwd);
    } else {
      std::string d = cwd;
      if (d.empty() || (d.back() != '/' && d.back() != '\\')) d += '/';
      target.program = gnwin::LocalPath(d + t);
    }
    return target;
  }
  std::string program = program_for(type);
  if (program.empty()) {
    target.document = true;
    target.program = DocumentPath(t, cwd);
  } else {
    target.program = LocalName(program, cwd);
    target.argument = DocumentPath(t, cwd);
  }
  return target;
}

void OpenTarget(const std::string& text) {
  if (text.empty()) return;
  Target target = ResolveTarget(text, platform::CurrentDirectory(), [](const std::string& type) {
    return gnconfig::ExpandedSetting({"GARNEL", "PROG.*"}, type);
  });
  gnwin::WaitUntilQuiet();
  std::string line = "open " + platform::TraceString(target.program);
  if (!target.argument.empty()) line += " " + platform::TraceString(target.argument);
  platform::TraceLine(line);
  std::string error;
  platform::Launcher& launcher = platform::Launch();
  bool started = target.document           ? launcher.OpenDocument(target.program, &error)
                 : target.argument.empty() ? launcher.Run(target.program, {}, &error)
                                           : launcher.Run(target.program, {target.argument}, &error);
  if (!started) {
    platform::TraceLine("open failed " + platform::TraceString(target.program) + " " + platform::TraceString(error));
    gnwin::SpeakText("Não foi possível abrir "_cp + text.substr(0, kMaxText));
  }
  gnwin::WaitUntilQuiet();
}

}  // namespace gnopen
