// Closing the window and Ctrl+Break (Ctrl+Pause on these keyboards) end the
// grid tool at once, early or in the middle of a session: 0 for closing,
// 255 for the break, and the rest of the script never happens.
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(Ending, CloseAndBreakEndTheProgramAtOnce) {
  struct Row {
    const char* what;
    const char* script;
    std::vector<std::string> want;
  } rows[] = {
      {"closed while the title is said", "wait 500\nclose\nwait 5000\n", {"say \"Tavrim 18\"", "exit 0"}},
      {"closed after the title", "wait 3000\nclose\nwait 1000\ntype 2\nwait 1000\n", {"say \"Tavrim 18\"", "exit 0"}},
      {"break while the title is said",
       "wait 500\nkey Pause ctrl\nwait 500\nkey F1\n",
       {"say \"Tavrim 18\"", "exit 255"}},
      {"break after the title",
       "wait 3000\nkey Pause ctrl\nwait 1000\ntype 2\nwait 1000\n",
       {"say \"Tavrim 18\"", "exit 255"}},
  };
  for (const Row& r : rows) {
    testsupport::RunOptions o;
    o.script = r.script;
    testsupport::Run run = testsupport::RunProgram(o);
    std::vector<std::string> got = testsupport::Only(run.trace, {"say", "exit"});
    EXPECT_EQ(got, r.want) << r.what;
    EXPECT_EQ(run.exit_code, r.want.back() == "exit 0" ? 0 : 255) << r.what;
  }
}

}  // namespace
