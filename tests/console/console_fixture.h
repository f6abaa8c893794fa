// A console on the headless virtual clock, with its trace in a file, for
// tests that drive the key translation and the window procedure directly.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/GnCrt.h"
#include "console/keys.h"
#include "console/video.h"
#include "console/window.h"
#include "platform/headless/headless.h"
#include "platform/headless/surface.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "support/run.h"

namespace consoletest {

// Starts the headless platform once per process, then gives each test a new trace file, an empty
// GARNEL.INI and reset window, keys and console. Tests send messages straight to the dispatcher
// and read the queue or the trace back. The path is a static inside an inline function, so the
// test files that include this share one value.
inline std::string& TracePath() {
  static std::string path;
  return path;
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is set before Init is tried, so a failed start is not repeated by later tests.
    static bool started = false;
    if (!started) {
      started = true;
      dir_ = testsupport::TempDir("console");
      setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
      platform::Options o;
      o.headless = true;
      std::string error;
      ASSERT_TRUE(platform::Init(o, &error)) << error;
    }
    TracePath() = testsupport::TempDir("trace") + "/trace.txt";
    platform::TraceOpen(TracePath());
    WriteIni("");
    platform::headless::ResetMemory();
    gncrt::ResetWindow();
    gncrt::ResetKeys();
    gncrt::ResetConsole();
    // Messages still waiting would otherwise be the first ones a test peeks at.
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
  }
  void TearDown() override { platform::TraceClose(); }

  static void WriteIni(const std::string& text) {
    std::string base = std::getenv("XDG_CONFIG_HOME");
    testsupport::WriteFile(base + "/garnel/GARNEL.INI", text);
  }

  // Trace lines so far.
  static std::vector<std::string> Trace() {
    std::vector<std::string> lines;
    std::string all = testsupport::ReadFile(TracePath());
    size_t pos = 0;
    while (pos < all.size()) {
      size_t nl = all.find('\n', pos);
      // Without a final line feed nl is npos, the count becomes huge and substr stops at the end
      // of the text.
      lines.push_back(all.substr(pos, nl - pos));
      pos = nl == std::string::npos ? all.size() : nl + 1;
    }
    return lines;
  }

  static std::vector<int> Queue() {
    const gncrt::State& s = gncrt::Console();
    return std::vector<int>(s.key_queue, s.key_queue + s.key_count);
  }

  static void Send(platform::MsgType t, uint32_t w, uint32_t mods = 0, intptr_t l = 0) {
    gncrt::DispatchMessage({t, w, l, mods});
  }

  // Set just in the object that started the platform; WriteIni therefore takes the folder from the
  // environment.
  std::string dir_;
};

}  // namespace consoletest
