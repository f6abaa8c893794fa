// The grid tool run twice in this process, headless: each session starts
// clean, so both leave the same trace, and the same as the program run on
// its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/gnwav.h"
#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "diphone/gnsint.h"
#include "grid/tavrim18.h"
#include "platform/platform.h"
#include "reading/gnlenum.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "support/run.h"

namespace {

// Plays one scripted run of keys through tavrim18::Run twice in this process and once through
// testsupport::RunProgram, then compares the traces line by line. RunInProcess writes the script,
// starts the platform headless, resets the modules and returns the lines of its own trace file. An
// exit of the program becomes a thrown SessionEnded, which brings control and the exit code back
// to the test.
struct SessionEnded {
  int code;
};

const char* const kScript =
    "wait 3000\n"
    "key Down\n"
    "wait 1000\n"
    "key Enter\n"
    "wait 2000\n"
    "type 1234\n"
    "key Enter\n"
    "wait 3000\n"
    "key Up\n"
    "wait 500\n"
    "key Down\n"
    "wait 3000\n"
    "key b\n"
    "wait 4000\n"
    "key 2\n"
    "wait 2000\n"
    "key Left\n"
    "wait 1000\n"
    "key F5\n"
    "wait 2000\n"
    "dump\n"
    "key Enter\n"
    "wait 1000\n";

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Every module back to its start, bottom to top, as in a new process.
void StartModules() {
  gncrt::StartConsole();
  gnconfig::StartConfig();
  gnwav::ResetPlayer();
  gnwin::ResetSpeech();
  gnwin::ResetClips();
  gnlenum::ResetReader();
  gnsint::ResetSynthesizer();
}

std::vector<std::string> RunInProcess(const std::string& dir) {
  testsupport::WriteFile(dir + "/script.txt", testsupport::WithFixedClock(kScript));
  platform::Options o;
  o.headless = true;
  o.script_path = dir + "/script.txt";
  o.trace_path = dir + "/trace.txt";
  // Throwing unwinds out of tavrim18::Run, so an exit leaves the test process alive for the second
  // session.
  platform::SetExitHandler([](int code) { throw SessionEnded{code}; });
  std::string error;
  EXPECT_TRUE(platform::Init(o, &error)) << error;
  StartModules();
  // Stays -1 if Run returns without the exit handler being called, and the check against 0 then
  // fails.
  int code = -1;
  try {
    tavrim18::Run();
  } catch (const SessionEnded& e) {
    code = e.code;
  }
  // Removed once the catch above is behind, since a SessionEnded thrown later would find nothing
  // to catch it.
  platform::SetExitHandler(nullptr);
  EXPECT_EQ(code, 0);
  return Lines(o.trace_path);
}

TEST(Sessions, TwoInOneProcessLeaveTheSameTrace) {
  std::string dir = testsupport::TempDir("sessions");
  testsupport::WriteFile(dir + "/config/garnel/GARNEL.INI",
                         testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 1);

  std::vector<std::string> first = RunInProcess(dir + "/first");
  std::vector<std::string> second = RunInProcess(dir + "/second");
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), "exit 0");
  EXPECT_EQ(second, first);

  testsupport::RunOptions alone;
  alone.script = kScript;
  testsupport::Run run = testsupport::RunProgram(alone);
  EXPECT_EQ(run.trace, first) << "the program run on its own";
}

}  // namespace
