// Without a sound device that opens, the user reads one line of ours on
// standard error, named after the program, and none of the sound
// library's own complaints.
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(NoSoundDevice, OneLineOfOursAndNoLibraryNoise) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "um"};
  o.env["SDL_AUDIODRIVER"] = "alsa";
  o.env["AUDIODEV"] = "dispositivo_que_nao_existe";
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.stderr_text, "garnel: nenhum dispositivo de som funciona: o som fica mudo.\n");
}

}  // namespace
