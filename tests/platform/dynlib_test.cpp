// Libraries opened at their first use.
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

platform::SharedLibrary& C() {
  static platform::SharedLibrary lib("libc.so.6");
  return lib;
}

TEST(SharedLibrary, OneOnThisMachineGivesItsFunctions) {
  ASSERT_TRUE(C().Available()) << C().Error();
  EXPECT_EQ(GN_DYNAMIC(C(), strlen)("garnel"), 6u);
  EXPECT_TRUE(C().Error().empty());
}

// A library the machine lacks is said to be missing, with why, and asking
// again does not try to open it again differently.
TEST(SharedLibrary, OneMissingSaysSo) {
  platform::SharedLibrary none("libgarnel-nenhuma.so.0");
  EXPECT_FALSE(none.Available());
  EXPECT_NE(none.Error().find("libgarnel-nenhuma.so.0"), std::string::npos) << none.Error();
  EXPECT_FALSE(none.Available());
}

TEST(SharedLibraryDeathTest, AFunctionItLacksStopsTheProgramNamingBoth) {
  EXPECT_DEATH(C().Need("garnel_nenhuma_funcao"), "libc.so.6 não tem garnel_nenhuma_funcao");
}

}  // namespace
