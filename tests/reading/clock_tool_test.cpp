// garnel time and date with -o alone write what they would say now, by the
// machine's clock, not by the fixed clock of scripted runs.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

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

}  // namespace
