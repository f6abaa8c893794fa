// garnel numwords prints the number reader's words, in UTF-8.
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

testsupport::Run NumWords(std::vector<std::string> args) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"numwords"};
  o.args.insert(o.args.end(), args.begin(), args.end());
  o.timeout_s = 30;
  return testsupport::RunProgram(o);
}

TEST(NumWordsTool, PrintsTheWords) {
  struct Row {
    const char* n;
    const char* out;
  } rows[] = {
      {"0", "zero\n"},
      {"1000", "mil \n"},
      {"2500000", "dois milhões e quinhentos mil \n"},
      {"1234", "mil duzentos e trinta e quatro\n"},
  };
  for (const Row& r : rows) {
    testsupport::Run run = NumWords({r.n});
    EXPECT_EQ(run.exit_code, 0) << r.n;
    EXPECT_EQ(run.stdout_text, r.out) << r.n;
  }
}

// A word that is no number in range is input to fix (1); no number or two
// is bad usage (2).
TEST(NumWordsTool, RefusesWhatIsNotANumberInRange) {
  for (auto [args, code] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"dez"}, 1}, {{"-1"}, 1}, {{"2147483648"}, 1}, {{"12a"}, 1}, {{}, 2}, {{"1", "2"}, 2}}) {
    testsupport::Run run = NumWords(args);
    EXPECT_EQ(run.exit_code, code);
    EXPECT_EQ(run.stdout_text, "");
    EXPECT_NE(run.stderr_text.find("informe um número"), std::string::npos) << run.stderr_text;
  }
}

}  // namespace
