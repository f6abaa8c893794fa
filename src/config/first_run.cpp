#include "config/first_run.h"

#include <cstdio>

#include "config/gnconfig.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/userfiles.h"

namespace gnconfig {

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
  if (platform::WriteNewFile(target, text) != platform::NewFile::kWritten) return "";
  std::fprintf(stderr, "GARNEL.INI padrão criado em %s (dados em %s)\n", target.c_str(), root.c_str());
  return target;
}

}  // namespace gnconfig
