// The synthesizer's entries over a child process: the stand-in mbrola for
// the protocol and its faults, the real one with br1 for the sound.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "zorna/mbrola.h"
#include "zorna_fixture.h"

namespace {
namespace mb = platform::mbrola;
using zornatest::ChildProcesses;

// Fixture for driving the library's entries directly. Each test follows the same order: load the
// library, open a database, reset, write lines, flush, read. Skipping the flush is a case of its
// own, since sound then comes out only up to a point where the phrase may be cut.
class Binding : public zornatest::Engine {
 protected:
  void TearDown() override {
    // The library goes first, while what the base fixture set up for the test still stands.
    mb::UnloadLibrary();
    zornatest::Engine::TearDown();
  }
  // An empty name means the fixture's own database. False comes either from the load or from a
  // negative answer of the open, and Error() tells the latter.
  bool Start(const std::string& db = "") {
    if (!mb::LoadLibrary(nullptr)) return false;
    return mb::init_MBR((db.empty() ? db_ : db).c_str()) >= 0;
  }
  // Everything the synthesizer gives until it has nothing more; the sizes
  // of the reads too.
  std::vector<short> ReadAll(std::vector<int>* sizes = nullptr) {
    std::vector<short> all;
    short buf[16000];
    // Zero and a negative answer both end the loop, so a failure here looks like a short sound;
    // tests of faults call read_MBR themselves. Call this only after flush_MBR: before it, zero
    // may just mean that no sound is ready yet.
    for (int n; (n = mb::read_MBR(buf, 16000)) > 0;) {
      all.insert(all.end(), buf, buf + n);
      if (sizes) sizes->push_back(n);
    }
    return all;
  }
  std::string Error() {
    char buf[256];
    mb::lastErrorStr_MBR(buf, sizeof buf);
    return buf;
  }
};

TEST_F(Binding, TheLibraryHasAllTwentyThreeEntries) {
  ASSERT_TRUE(zorna::BindMbrola());
  const zorna::MbrolaEntries& m = zorna::Mbr();
  EXPECT_TRUE(m.init_MBR && m.init_rename_MBR && m.write_MBR && m.flush_MBR && m.read_MBR && m.readtype_MBR &&
              m.close_MBR && m.reset_MBR && m.lastError_MBR && m.lastErrorStr_MBR && m.setNoError_MBR &&
              m.getNoError_MBR && m.setFreq_MBR && m.getFreq_MBR && m.setVolumeRatio_MBR && m.getVolumeRatio_MBR &&
              m.getVersion_MBR && m.getDatabaseInfo_MBR && m.setParser_MBR && m.init_Phone && m.reset_Phone &&
              m.close_Phone && m.appendf0_Phone);
  // A name the library lacks gives null, so the checks above prove that each entry was really
  // found.
  EXPECT_EQ(mb::Export("init_MBR_typo"), nullptr);
  zorna::UnbindMbrola();
  EXPECT_EQ(zorna::Mbr().init_MBR, nullptr);
}

TEST_F(Binding, WithoutTheProgramNothingBinds) {
  // Tried both as a path and, below, as a bare name; neither may leave the table bound.
  setenv("GARNEL_MBROLA", "/nada/mbrola", 1);
  EXPECT_FALSE(zorna::BindMbrola());
  EXPECT_FALSE(zorna::MbrolaBound());
  setenv("GARNEL_MBROLA", "programa-que-nao-existe-aqui", 1);
  EXPECT_FALSE(zorna::BindMbrola());
}

TEST_F(Binding, LinesComeBackAsTheirDurationsOfSound) {
  ASSERT_TRUE(Start());
  mb::setNoError_MBR(1);
  ASSERT_EQ(mb::reset_MBR(), 0);
  for (const char* l : {";casa\r\n", "k 80 50 120\r\n", "a 120\r\n", "z 60\r\n", "a 100 50 110\r\n"}) mb::write_MBR(l);
  EXPECT_EQ(mb::lastError_MBR(), 0);
  mb::flush_MBR();
  std::vector<int> sizes;
  std::vector<short> s = ReadAll(&sizes);
  // Sixteen samples a millisecond: 80 + 120 + 60 + 100 = 360 ms, or 5760 samples. The comment line
  // adds no sound.
  EXPECT_EQ(s.size(), (80u + 120 + 60 + 100) * 16);
  // Steps of the same size whatever the child's timing; only the last is shorter.
  for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], mb::kSampleStep);
  EXPECT_LE(sizes.back(), mb::kSampleStep);
  // The children after the first (which tries the program) run with -e.
  std::string args;
  // Each match replaces the one before, so args ends as the command line of the last child
  // started.
  for (const std::string& l : Log())
    if (l.rfind("args", 0) == 0) args = l;
  EXPECT_EQ(args, "args -e " + db_ + " - -.raw");
}

TEST_F(Binding, APauseLetsThePhraseBeforeItOutBeforeTheEnd) {
  ASSERT_TRUE(Start());
  mb::reset_MBR();
  for (const char* l : {"a 200\r\n", "_ 100\r\n", "e 300\r\n"}) mb::write_MBR(l);
  short buf[16000];
  int got = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Nothing is flushed yet, so a read may give zero while the child still works; the loop then
  // sleeps and asks again. The deadline turns sound that never comes into a failed count instead
  // of a hang. The target is 200 + 100 ms, 4800 samples.
  while (got < 300 * 16 && std::chrono::steady_clock::now() < until) {
    int n = mb::read_MBR(buf, 16000);
    ASSERT_GE(n, 0);
    got += n;
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The sound of "a" and the pause, not yet that of "e": it is not flushed.
  EXPECT_EQ(got, 300 * 16);
  mb::flush_MBR();
  EXPECT_EQ(ReadAll().size(), 300u * 16);
}

TEST_F(Binding, ALongPhraseWithoutPausesComesOutAtAWordStart) {
  ASSERT_TRUE(Start());
  mb::reset_MBR();
  // Sixty words of two phonemes: the first forty phonemes end with word 20.
  for (int w = 0; w < 60; ++w) {
    mb::write_MBR(";pa\r\n");
    mb::write_MBR("p 10\r\n");
    mb::write_MBR("a 10\r\n");
  }
  short buf[16000];
  int got = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got < 40 * 10 * 16 && std::chrono::steady_clock::now() < until) {
    int n = mb::read_MBR(buf, 16000);
    ASSERT_GE(n, 0);
    got += n;
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Twenty words of two 10 ms phonemes are 400 ms, 6400 samples. With no pause among the lines,
  // only the length of the phrase can have let them out. The other 80 phonemes, 12800 samples,
  // wait for the flush.
  EXPECT_EQ(got, 40 * 10 * 16);
  mb::flush_MBR();
  EXPECT_EQ(ReadAll().size(), 80u * 10 * 16);
}

TEST_F(Binding, ResetLeavesNothingOfTheOldText) {
  ASSERT_TRUE(Start());
  mb::reset_MBR();
  for (const char* l : {"a 500\r\n", "_ 100\r\n", "o 500\r\n", "_ 100\r\n"}) mb::write_MBR(l);
  short buf[16000];
  // Only 100 samples of a 1200 ms text are taken, so the reset comes with nearly all of it unread.
  // Any remainder would push the next count above 70 * 16 = 1120.
  mb::read_MBR(buf, 100);
  mb::reset_MBR();
  mb::write_MBR("i 70\r\n");
  mb::flush_MBR();
  EXPECT_EQ(ReadAll().size(), 70u * 16);
  // At most the child at work and the spare run.
  EXPECT_LE(ChildProcesses(), 2);
  mb::close_MBR();
  EXPECT_EQ(ChildProcesses(), 0);
  EXPECT_EQ(mb::LiveChildren(), 0);
}

TEST_F(Binding, TextsOneAfterAnotherEachGetTheirOwnSound) {
  ASSERT_TRUE(Start());
  // The database is opened once for all three. A short text after a longer one shows leftovers at
  // once: 10 ms must give 160 samples, whatever the 90 ms before it left.
  for (int ms : {40, 90, 10}) {
    mb::reset_MBR();
    mb::write_MBR(("a " + std::to_string(ms) + "\r\n").c_str());
    mb::flush_MBR();
    EXPECT_EQ(ReadAll().size(), static_cast<size_t>(ms) * 16);
  }
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct Fault {
  const char* name;
  const char* mode;  // FAKE_MBROLA
  bool at_open;      // the open itself fails
  int error;
};

class Faults : public Binding, public ::testing::WithParamInterface<Fault> {};

TEST_P(Faults, AreReportedBoundedAndLeaveNoChild) {
  const Fault& f = GetParam();
  // Set before the load and the open, so that a child started by either inherits the fault.
  setenv("FAKE_MBROLA", f.mode, 1);
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(mb::LoadLibrary(nullptr));
  int r = mb::init_MBR(db_.c_str());
  if (f.at_open) {
    EXPECT_LT(r, 0);
    EXPECT_EQ(mb::lastError_MBR(), f.error) << Error();
  } else {
    ASSERT_EQ(r, 0) << Error();
    mb::reset_MBR();
    for (int i = 0; i < 6; ++i) mb::write_MBR("a 100\r\n");
    mb::flush_MBR();
    short buf[16000];
    int n = 1;
    while (n > 0) n = mb::read_MBR(buf, 16000);
    // The loop also stops at zero, but a fault must show as a negative read, never as an ordinary
    // end of sound.
    EXPECT_LT(n, 0);
    EXPECT_EQ(mb::lastError_MBR(), f.error) << Error();
    // After a reset the next text is spoken again.
    unsetenv("FAKE_MBROLA");
    mb::setVolumeRatio_MBR(1.0f);
    // A process gets its environment when it starts, so the voice is closed and opened again now
    // that the variable is gone; a child from before would still carry the fault.
    mb::close_MBR();
    ASSERT_EQ(mb::init_MBR(db_.c_str()), 0);
    mb::reset_MBR();
    mb::write_MBR("a 50\r\n");
    mb::flush_MBR();
    EXPECT_EQ(ReadAll().size(), 50u * 16);
  }
  // The bound covers the whole test, including the rows where the child never answers and the
  // second opening.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  mb::close_MBR();
  EXPECT_EQ(ChildProcesses(), 0);
}

// Rows with "fail" or a mode ending in ":1" break the open itself; those with a higher number let
// it succeed and break the text.
INSTANTIATE_TEST_SUITE_P(Child, Faults,
                         ::testing::Values(Fault{"fails_at_start", "fail", true, mb::kErrChild},
                                           Fault{"never_answers_at_start", "stall:1", true, mb::kErrTimeout},
                                           Fault{"dies_in_the_middle", "die:3", false, mb::kErrChild},
                                           Fault{"never_answers_in_the_middle", "stall:3", false, mb::kErrTimeout},
                                           Fault{"writes_garbage", "garbage:2", false, mb::kErrGarbage},
                                           // Ending well is not enough: no sound where sound was asked, or
                                           // half a sample at the end, is a failure.
                                           Fault{"no_sound_at_start", "silent:1", true, mb::kErrChild},
                                           Fault{"no_sound_for_a_text", "silent:2", false, mb::kErrChild},
                                           Fault{"half_a_sample_at_start", "odd:1", true, mb::kErrChild},
                                           Fault{"half_a_sample_for_a_text", "odd:2", false, mb::kErrChild}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Binding, AMissingOrForeignDatabaseIsRefusedBeforeAnyChild) {
  ASSERT_TRUE(mb::LoadLibrary(nullptr));
  for (const std::string& db : {Path("nada.db"), Put("texto.db", "isto não é uma base\n")}) {
    EXPECT_LT(mb::init_MBR(db.c_str()), 0) << db;
    EXPECT_EQ(mb::lastError_MBR(), mb::kErrDatabase);
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(ChildProcesses(), 0);
}

TEST_F(Binding, ARealVoiceSpeaksTheLinesAndForgetsOnReset) {
  std::string br1 = zornatest::RealDatabase();
  if (br1.empty() || !platform::mbrola::LoadLibrary(nullptr)) GTEST_SKIP() << "sem mbrola-br1";
  // Without the variable the library no longer takes the program it names, so Start below gets the
  // real one.
  unsetenv("GARNEL_MBROLA");
  ASSERT_TRUE(Start(br1)) << Error();
  mb::setNoError_MBR(1);
  char info[128];
  mb::getDatabaseInfo_MBR(info, sizeof info, 0);
  EXPECT_STREQ(info, "MBROLA 2.050, 16000 Hz, 951 difones");
  const std::vector<std::string> text = {"_ 50", "k 80", "a 120 50 200", "z 80", "a 150 80 180", "_ 100"};
  // Starts with its own reset and ends with everything read, so two calls can be compared sample
  // by sample.
  auto speak = [&] {
    mb::reset_MBR();
    for (const std::string& l : text) mb::write_MBR((l + "\r\n").c_str());
    mb::flush_MBR();
    return ReadAll();
  };
  std::vector<short> alone = speak();
  // Within 2% of the 580 ms asked for, and sound, not silence.
  EXPECT_NEAR(static_cast<double>(alone.size()), 580 * 16, 580 * 16 * 0.02);
  int peak = 0;
  // Widened to int first, where even -32768 has a positive counterpart.
  for (short s : alone) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 8000);
  // Half of another text read, then a reset: the next text sounds exactly as alone.
  mb::reset_MBR();
  for (int i = 0; i < 20; ++i) mb::write_MBR("a 100\r\n");
  mb::flush_MBR();
  short buf[16000];
  // Twenty lines of 100 ms are about 32000 samples, so one read of at most 16000 leaves at least
  // about half behind for the reset in speak() to drop.
  mb::read_MBR(buf, 16000);
  EXPECT_EQ(speak(), alone);
  mb::close_MBR();
  EXPECT_EQ(ChildProcesses(), 0);
}

}  // namespace
