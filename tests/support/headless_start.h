// The headless platform started once for a whole test program, its capture
// device keeping a log of every block, as the in-process tests of the wave
// player and the engines look at what was played. Links the platform, which
// the rest of the test support does not need.
#pragma once
#include <string>

#include "platform/platform.h"

namespace testsupport {

// False when that one start failed.
inline bool StartHeadlessWithCaptureLog() {
  static const bool started = [] {
    platform::Options o;
    o.headless = true;
    o.capture_log = true;
    std::string error;
    return platform::Init(o, &error);
  }();
  return started;
}

}  // namespace testsupport
