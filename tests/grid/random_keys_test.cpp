// Ten thousand random keys: the grid tool serves them all and ends
// cleanly when the script runs out.
#include "support/random_keys.h"

#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(RandomKeys, TenThousandKeysRunToTheEnd) {
  testsupport::RunOptions o;
  o.script = testsupport::RandomKeyScript(10000, 18);
  o.timeout_s = 600;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  ASSERT_FALSE(run.trace.empty());
  EXPECT_EQ(run.trace.back(), "exit 0");
  EXPECT_EQ(run.trace.front(), "say \"Tavrim 18\"");
}

}  // namespace
