// A headless run without a clock line, and garnel time and date with -o
// alone, say what the machine's clock says now.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

std::tm LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string WeekdayClip(const std::tm& tm) {
  static const char* const kDays[7] = {"_Domingo", "_Segunda", "_Terca", "_Quarta", "_Quinta", "_Sexta", "_Sabado"};
  return std::string("clip ") + kDays[tm.tm_wday] + ".wav";
}

std::vector<std::string> Say(const std::string& command) {
  std::string dir = testsupport::TempDir("clock_tool");
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {command, "--trace", "{trace}", "-o", dir + "/som.wav"};
  o.headless = false;  // -o alone makes the run headless
  o.timeout_s = 30;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  return testsupport::Only(run.trace, {"clip", "words"});
}

TEST(ClockTool, DateWrittenToAFileIsToday) {
  std::tm before = LocalNow();
  std::vector<std::string> said = Say("date");
  std::tm after = LocalNow();
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(said[0] == WeekdayClip(before) || said[0] == WeekdayClip(after)) << said[0];
  // The year is said after the last _de: dois mil, _e and the last two digits.
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[said.size() - 3], "words \"dois mil \"");
}

TEST(ClockTool, TimeWrittenToAFileIsTheHourNow) {
  auto hour_clip = [](const std::tm& tm) {
    return std::string("clip ") + (tm.tm_hour <= 1 ? "_hora.wav" : "_horas.wav");
  };
  std::tm before = LocalNow();
  std::vector<std::string> said = Say("time");
  std::tm after = LocalNow();
  ASSERT_GE(said.size(), 2u);
  EXPECT_TRUE(said[1] == hour_clip(before) || said[1] == hour_clip(after)) << said[1];
  // The fixed clock of scripted runs has no minutes to say.
  if (before.tm_min == after.tm_min && before.tm_min != 0) {
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[3], before.tm_min == 1 ? "clip _minuto.wav" : "clip _minutos.wav");
  }
}

// The same run with a clock line set to the machine's time, taken before
// and after: equal traces unless a minute went by in between.
TEST(ClockTool, HeadlessRunsWithoutAClockLineTakeTheMachinesTime) {
  struct Program {
    std::string name;
    std::vector<std::string> args;
    const char* script;
  } programs[] = {
      {"tavrim18", {}, "wait 3000\nkey b\nwait 5000\nkey F8 ctrl\nwait 8000\n"},
      {"garnel", {"time", "--headless", "--script", "{script}", "--trace", "{trace}"}, ""},
      {"garnel", {"date", "--headless", "--script", "{script}", "--trace", "{trace}"}, ""},
  };
  for (const Program& p : programs) {
    testsupport::RunOptions o;
    o.program = p.name;
    o.args = p.args;
    o.script = p.script;
    o.fixed_clock = false;
    o.timeout_s = 30;
    std::tm before = LocalNow();
    testsupport::Run machine = testsupport::RunProgram(o);
    char clock[64];
    std::strftime(clock, sizeof clock, "clock %Y-%m-%d %H:%M:%S\n", &before);
    o.script = clock + o.script;
    testsupport::Run set = testsupport::RunProgram(o);
    std::tm after = LocalNow();
    EXPECT_EQ(machine.exit_code, 0) << machine.stderr_text;
    if (before.tm_min != after.tm_min) continue;
    std::vector<std::string> said = testsupport::Only(machine.trace, {"clip", "words"});
    std::string what = p.name + (p.args.empty() ? "" : " " + p.args[0]);
    EXPECT_FALSE(said.empty()) << what;
    EXPECT_EQ(said, testsupport::Only(set.trace, {"clip", "words"})) << what;
  }
}

}  // namespace
