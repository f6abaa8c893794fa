// What the fuzz targets share: a private folder for the files they write,
// the headless platform, and inputs cut into parts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/GnCrt.h"
#include "console/window.h"
#include "platform/files.h"
#include "platform/headless/capture.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "router/gnwin.h"

namespace fuzzsupport {

// A fresh folder for this process, made once.
inline const std::string& Dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/garnel-fuzz-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) std::abort();
    return std::string(made);
  }();
  return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The headless platform, once, with no trace. A wait for a key that no
// input gives would end the run: that is a finding.
inline void InitHeadless() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("XDG_CONFIG_HOME", (Dir() + "/config").c_str(), 1);
  platform::Options o;
  o.headless = true;
  o.want_window = false;
  std::string error;
  if (!platform::Init(o, &error)) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
  platform::SetExitHook([] {
    std::fprintf(stderr, "fuzz: the program ended (a wait for a key that never comes)\n");
    std::abort();
  });
}

// The speech session on the installation's voice data (the build's data
// root) with the default GARNEL.INI, as the grid tool starts it.
inline void StartSpeech() {
  static bool done = false;
  if (done) return;
  done = true;
  InitHeadless();
  std::filesystem::create_directories(Dir() + "/config/garnel");
  std::string ini;
  if (!platform::ReadRegularFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI", &ini, platform::kMaxSettingsFile)) std::abort();
  WriteFile(Dir() + "/config/garnel/GARNEL.INI", ini);
  gnwin::StartSession(3, "");
}

// Forgets what the last input left on the virtual clock and the capture device.
inline void ResetHeadless() {
  platform::headless::ResetClock();
  platform::headless::ClearCapture();
  for (platform::Message m; platform::PeekMessage(m);) {
  }
}

// A target fed keys, at each input: the session (started once, without the
// Ctrl+Break check, since any key may come) with nothing left of the last
// input, waiting keys included.
inline void StartKeysTarget() {
  static const bool started = [] {
    StartSpeech();
    gncrt::SetCheckBreak(false);
    return true;
  }();
  (void)started;
  ResetHeadless();
  gncrt::ClearKeys();
}

// The input cut at each "\n@@\n" into exactly n parts (the last ones empty
// when there are fewer separators, the rest joined into the last part).
inline std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t n) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  while (parts.size() + 1 < n) {
    size_t at = in.find("\n@@\n");
    if (at == std::string_view::npos) break;
    parts.emplace_back(in.substr(0, at));
    in.remove_prefix(at + 4);
  }
  parts.emplace_back(in);
  parts.resize(n);
  return parts;
}

}  // namespace fuzzsupport
