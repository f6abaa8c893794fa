// GARNEL.INI as anything at all: the profile reader, the @ expansion, the
// integer and yes/no readings and the per-speed settings with their ranges.
#include "platform/profile.h"

#include <filesystem>

#include "config/gnconfig.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string d = fuzzsupport::Dir() + "/config/garnel";
    std::filesystem::create_directories(d);
    setenv("XDG_CONFIG_HOME", (fuzzsupport::Dir() + "/config").c_str(), 1);
    return d;
  }();
  fuzzsupport::WriteFile(dir + "/GARNEL.INI", std::string_view(reinterpret_cast<const char*>(data), size));
  for (size_t cut : {0, 1, 8, 80, 256})
    platform::GetPrivateProfileString("TRADUTOR", "DIRLETRAS", "x", "GARNEL.INI", cut);
  gnconfig::ConfigValue("", "PGMGARNEL");
  gnconfig::ConfigValue("TRADUTOR", "DIRDIFONES");
  gnconfig::ConfigValue("ZORNATTS", "DIR");
  gnconfig::SessionSpeed(0);
  gnconfig::ReadEngineSettings();
  gnconfig::ReadSpeedSettings(3);
  gnconfig::ReadSpeedSettings(1 + static_cast<int32_t>(size % 5));
  // Each input's warnings are its own: the set of those given stays small.
  platform::ForgetSettingWarnings();
  return 0;
}
