// The headless script reader: numbers beyond what the clock can hold are
// errors naming their line, and the run does not start.
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

struct ScriptCase {
  const char* line;
  bool accepted;
  const char* message;  // part of the error for a refused line
};

TEST(Script, OutOfRangeValuesAreErrorsWithTheLineNumber) {
  const ScriptCase kCases[] = {
      {"clock 2147483647-01-01 00:00:00", false, "script.txt:2: valor fora do intervalo"},
      {"clock 0-01-01 00:00:00", false, "script.txt:2: valor fora do intervalo"},
      {"clock -5-01-01 00:00:00", false, "script.txt:2: valor fora do intervalo"},
      {"clock 2023-02-29 12:00:00", false, "script.txt:2: valor fora do intervalo"},
      {"clock 2024-01-01 24:00:00", false, "script.txt:2: valor fora do intervalo"},
      {"clock amanh\xc3\xa3", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"wait 9223372036854775000", false, "script.txt:2: valor fora do intervalo"},
      {"wait 99999999999999999999999", false, "script.txt:2: valor fora do intervalo"},
      {"wait -1", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"key F99999999999", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"key F4294967308", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"key F13", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"key F0", false, "script.txt:2: comando inv\xc3\xa1lido"},
      {"clock 2024-02-29 23:59:59", true, ""},
      {"clock 9999-12-31 23:59:59", true, ""},
      {"clock 0001-01-01 00:00:00", true, ""},
      {"wait 86400000", true, ""},
      {"key F12", true, ""},
  };
  for (const ScriptCase& c : kCases) {
    testsupport::RunOptions o;
    // A clock of its own on line 1: the harness adds none, and the line
    // numbers are the script's.
    o.script = std::string("clock 2024-01-01 12:00:00\n") + c.line + "\nwait 100\n";
    testsupport::Run run = testsupport::RunProgram(o);
    if (c.accepted) {
      EXPECT_EQ(run.exit_code, 0) << c.line << ": " << run.stderr_text;
    } else {
      EXPECT_NE(run.exit_code, 0) << c.line;
      EXPECT_NE(run.stderr_text.find(c.message), std::string::npos) << c.line << ": " << run.stderr_text;
      EXPECT_TRUE(run.trace.empty()) << c.line;
    }
  }
}

}  // namespace
