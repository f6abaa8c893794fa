// The synthesizer inside the real programs: garnel say -e diphone, with
// and without -o, and the grid tool's messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run.h"
#include "synth_fixture.h"

namespace {
namespace fs = std::filesystem;

// A data root with a small database under the built-in directory names,
// and a configuration that uses it at every speed.
struct Installed {
  std::string data_root, ini;
};

// Every speed key names the same database, so the result doesn't depend on which speed the program
// picks. The text ends with a line break, which lets a test append further sections to it.
Installed Install(const std::string& tag) {
  Installed in;
  in.data_root = testsupport::TempDir(tag);
  std::string difones = in.data_root + "/som/difones";
  fs::create_directories(in.data_root + "/som/letras");
  synthtest::WriteDatabase(difones, "DIFONES2",
                           {{"$A", {300, 30, 300}},
                            {"$BA", {1500, 10, 1500}},
                            {"$E", {300, 32, 300}},
                            {"$I", {300, 34, 300}},
                            {"$O", {300, 36, 300}},
                            {"$OK", {900, 38, 900}},
                            {"$TA", {1200, 12, 1200}},
                            {"$U", {300, 40, 300}}});
  for (std::string file : {"regras.rgr", "portug.exc"}) {
    std::string source = std::string(GARNEL_SOURCE_DATA) + "/" + file;
    // Without the source data a single rule takes the place of either file, so both exist in any
    // case.
    synthtest::WriteText(difones + "/" + file, fs::exists(source) ? testsupport::ReadFile(source) : "(A)=a\n");
  }
  in.ini = "[SINTETIZADOR]\n";
  for (int n = 1; n <= 5; ++n) {
    std::string d = std::to_string(n);
    // In samples: 400 cut from a shortened unit, no minimum kept, and a pause of 100 between
    // words.
    in.ini += "DIFONES" + d + "=DIFONES2\nCORTEFON" + d + "=400\nSOBRAFON" + d + "=0\nINTERPAL" + d + "=100\n";
  }
  return in;
}

// Adds up the sizes in the trace's image lines and counts those lines through the pointer. Only
// 11025 Hz, 8-bit, mono images match; others are left out of both results.
uint64_t ImageBytes(const std::vector<std::string>& trace, size_t* images) {
  uint64_t total = 0;
  *images = 0;
  for (const std::string& l : trace)
    if (l.rfind("image 11025 8 1 ", 0) == 0) {
      // The prefix is 16 characters long, so the number starts there: "image 11025 8 1 600" adds
      // 600.
      total += std::stoull(l.substr(16));
      ++*images;
    }
  return total;
}

TEST(SynthSay, DiphoneEngineSpeaksThroughTheSynthesizer) {
  // Also when the configuration names a voice engine.
  for (std::string engine_key : {"", "[TRADUTOR]\nSAPI=Sim\n[SERVFALA]\nTIPOSAPI=5\n"}) {
    Installed in = Install("say");
    testsupport::RunOptions o;
    o.program = "garnel";
    o.args = {"say", "--headless", "--trace", "{trace}", "-e", "diphone", "bata"};
    o.ini = in.ini + engine_key;
    o.data_root = in.data_root;
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    std::vector<std::string> phonemes = testsupport::Only(run.trace, {"phonemes"});
    // The word must reach the synthesizer as one phoneme text, and stop the test here if it
    // doesn't.
    ASSERT_EQ(phonemes.size(), 1u) << engine_key;
    size_t images = 0;
    EXPECT_GT(ImageBytes(run.trace, &images), 0u);
    EXPECT_GE(images, 1u);
    // No engine line may appear in the trace, even in the second round, where the configuration
    // asks for one.
    EXPECT_EQ(testsupport::Only(run.trace, {"engine"}).size(), 0u) << engine_key;
  }
}

TEST(SynthSay, UnknownEngineIsRefused) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--headless", "-e", "nenhum", "bata"};
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.stderr_text.find("motor desconhecido"), std::string::npos);
}

TEST(SynthSay, OutputFileHoldsEverythingThatWasQueued) {
  Installed in = Install("say-o");
  std::string wav = testsupport::TempDir("say-wav") + "/fala.wav";
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--trace", "{trace}", "-e", "diphone", "-o", wav, "bata, bata."};
  o.ini = in.ini;
  o.data_root = in.data_root;
  o.headless = false;  // -o alone makes the run headless
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  size_t images = 0;
  // The trace tells how much sound was handed over; the file written by the same run is measured
  // against it below.
  uint64_t bytes = ImageBytes(run.trace, &images);
  EXPECT_GT(bytes, 0u);
  ASSERT_TRUE(fs::exists(wav)) << "no sound file was written";
  std::string file = testsupport::ReadFile(wav);
  // Checked first because the subtraction below is unsigned: a file shorter than the 44 header
  // bytes would wrap to a huge size and pass.
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The capture may add the punctuation pauses and clips between images.
  EXPECT_GE(file.size() - 44, bytes);
}

TEST(SynthSay, EveryMessageOfTheGridToolIsHeard) {
  Installed in = Install("grid");
  testsupport::RunOptions o;
  o.program = "tavrim18";
  o.script =
      "wait 3000\nkey Backspace\nwait 2000\nkey Enter\nwait 2000\ntype 7\nkey Enter\nwait 2000\nkey z\nwait 2000\n";
  o.ini = in.ini;
  o.data_root = in.data_root;
  testsupport::Run run = testsupport::RunProgram(o);
  // Filtering keeps the order of the trace, so the line after a say is the first image it caused,
  // or the next say if it stayed silent.
  std::vector<std::string> lines = testsupport::Only(run.trace, {"say", "image"});
  size_t says = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("say ", 0) != 0) continue;
    ++says;
    // A say on the last line has nothing after it and counts as unheard.
    bool heard = i + 1 < lines.size() && lines[i + 1].rfind("image ", 0) == 0;
    // A message of digits alone goes to the number reader, not here.
    bool words = lines[i].find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
    if (words) {
      EXPECT_TRUE(heard) << lines[i];
    }
  }
  // Without a minimum, a run that never got as far as speaking would pass the loop above.
  EXPECT_GE(says, 5u);
}

}  // namespace

namespace {

TEST(SynthSay, MissingDatabaseStopsTheSessionWithItsNumber) {
  Installed in = Install("nodb");
  // The index stays in place, so it is the data file alone that is missed.
  fs::remove(in.data_root + "/som/difones/DIFONES2.DIF");
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--headless", "--trace", "{trace}", "-e", "diphone", "bata"};
  o.ini = in.ini;
  o.data_root = in.data_root;
  testsupport::Run run = testsupport::RunProgram(o);
  // The message may arrive in the trace or on standard error, so both are searched as one text.
  std::string screen;
  for (const std::string& l : run.trace) screen += l + "\n";
  screen += run.stderr_text;  // no console: standard error
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(screen.find("Falta o arquivo " + in.data_root + "/som/difones/DIFONES2.DIF\n"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Erro de inicialização: 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Banco de dados de voz: DIFONES2"), std::string::npos) << screen;
  // The session must end before any sound is handed over.
  EXPECT_TRUE(testsupport::Only(run.trace, {"image"}).empty());
}

}  // namespace
