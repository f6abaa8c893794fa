#include "config/first_run.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "config/gnconfig.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/userfiles.h"

namespace gnconfig {

std::string PointAtDataRoot(const std::string& ini, const std::string& root) {
  const std::string default_root = kDefaultRoot;
  std::string out;
  size_t at = 0;
  while (at < ini.size()) {
    size_t nl = ini.find('\n', at);
    std::string line = ini.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    at = nl == std::string::npos ? ini.size() : nl + 1;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != ';') {
      std::string lower = line;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      size_t i = lower.find(default_root);
      if (i != std::string::npos) {
        std::string rest = line.substr(i + default_root.size());
        std::replace(rest.begin(), rest.end(), '\\', '/');
        line = line.substr(0, i) + root + rest;
      }
    }
    out += line;
    if (nl != std::string::npos) out += '\n';
  }
  return out;
}

std::string CreateDefaultConfig() {
  std::string root = platform::DataRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string source = root + "/GARNEL.INI";
  if (platform::IsRegularFile(ConfigFile()) || !platform::IsRegularFile(source)) return "";
  std::string system = platform::SystemDirectory();
  if (!system.empty() && system.back() != '/') system += '/';
  std::string text;
  if (system.empty() || !platform::ReadRegularFile(source, &text, platform::kMaxSettingsFile) ||
      !platform::MakeDirectories(system))
    return "";
  std::string target = system + "GARNEL.INI";
  // Whatever stands at that name (a folder, a FIFO, a link) is the user's:
  // it is told about, never replaced.
  if (platform::WriteNewFile(target, PointAtDataRoot(text, root)) != platform::NewFile::kWritten) return "";
  std::fprintf(stderr, "GARNEL.INI padrão criado em %s (dados em %s)\n", target.c_str(), root.c_str());
  return target;
}

}  // namespace gnconfig
