// The builder itself, on a small hand-written voice: what it makes, when it
// makes it again, a person's own recording, bad input.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/wavhdr.h"
#include "support/fifo.h"
#include "support/run.h"
#include "tools/voicebuild.h"

namespace {
namespace fs = std::filesystem;

// Tab-separated rows of a name, a text and, in some, a third field. A row with the name alone is
// refused, as RefusesBrokenTablesWithAMessage checks.
const char* const kClips = "_97\tá\n_zero\tzero\tpalavra\n_65\tá\talto\n";
// The columns after the second hold the phonemes. UnitNamesBecomePhonemesWithTheirMarks shows the
// choice: A alone gives "a", with CIRC "&" and with TIL "&~"; W alone gives "U" and after a vowel
// "w".
const char* const kAlphabet = "A\tv\ta\t&\t&~\nB\tc\tb\nRR\tc\tx\nW\ts\tU\tU\tw\nNN\tf\tN\n";

struct Tree {
  std::string src, out;
};

// Writes the small set of source files the tests here build from. Each call has a folder of its
// own, so one test can change or break its tree without touching another's.
Tree MakeTree(const std::string& tag) {
  Tree t;
  std::string dir = testsupport::TempDir(tag);
  t.src = dir + "/data";
  t.out = dir + "/share";
  testsupport::WriteFile(t.src + "/clips.tsv", kClips);
  testsupport::WriteFile(t.src + "/fonemas.tsv", kAlphabet);
  testsupport::WriteFile(t.src + "/regras.rgr", "(A)=a\n");
  testsupport::WriteFile(t.src + "/portug.exc", "");
  return t;
}

// Nothing but the tree, force and voice varies between calls, so a second call on an untouched
// tree tests the builder's check for changed inputs.
voicebuild::Result BuildTree(const Tree& t, bool force = false, const std::string& voice = "") {
  voicebuild::Options o;
  o.voice = voice;
  o.source_data = t.src;
  o.out = t.out;
  o.quiet = true;
  o.force = force;
  o.workers = 2;
  return voicebuild::Build(o);
}

std::vector<uint8_t> Samples(const std::string& path) {
  std::string f = testsupport::ReadFile(path);
  // A plain PCM wave header takes 44 bytes; a file with no more than that has no samples and gives
  // an empty vector.
  return f.size() > 44 ? std::vector<uint8_t>(f.begin() + 44, f.end()) : std::vector<uint8_t>{};
}

// A 16-bit stereo 22050 Hz recording of a 440 Hz tone, half a second,
// with a quarter second of silence on both sides.
std::string ToneRecording() {
  const int rate = 22050;
  std::vector<uint8_t> data;
  for (int i = 0; i < rate; ++i) {
    double t = double(i) / rate;
    int16_t v = (t >= 0.25 && t < 0.75) ? int16_t(12000 * std::sin(2 * M_PI * 440 * t)) : 0;
    for (int c = 0; c < 2; ++c) {
      // Wave samples are little-endian, low byte first. Both channels get the same value, so
      // mixing them to mono keeps the tone.
      data.push_back(uint8_t(v & 0xff));
      data.push_back(uint8_t((v >> 8) & 0xff));
    }
  }
  std::vector<uint8_t> w(44);
  platform::WriteWaveHeader(w.data(), uint32_t(data.size()), rate, 2, 16);
  // Bytes 32 and 33 hold the size of one frame over all channels: 2 channels of 2 bytes make 4.
  platform::WriteLe16(w.data() + 32, 4);
  w.insert(w.end(), data.begin(), data.end());
  return std::string(w.begin(), w.end());
}

TEST(VoiceBuild, MakesEverythingOnceAndAgainOnlyWhenAnInputChanges) {
  Tree t = MakeTree("vb-again");
  voicebuild::Result first = BuildTree(t);
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_FALSE(first.skipped);
  for (const char* f : {"/som/letras/_97.wav", "/som/letras/rapido/_97.wav", "/som/letras/_zero.wav",
                        "/som/letras/dtmf_X.wav", "/som/letras/dtmf_#.wav", "/som/difones/DIFONES1.IND",
                        "/som/difones/DIFONES5.DIF", "/som/difones/regras.rgr", "/som/difones/portug.exc"})
    EXPECT_TRUE(fs::exists(t.out + f)) << f;

  // Nothing changed since the first build, so this one must succeed by skipping.
  voicebuild::Result second = BuildTree(t);
  EXPECT_TRUE(second.ok && second.skipped) << second.message;

  // A change in the rules alone must set off a new build, and the copy beside the databases must
  // follow it.
  testsupport::WriteFile(t.src + "/regras.rgr", "(A)=a\n(B)=b\n");
  voicebuild::Result third = BuildTree(t);
  EXPECT_TRUE(third.ok && !third.skipped) << third.message;
  EXPECT_EQ(testsupport::ReadFile(t.out + "/som/difones/regras.rgr"), "(A)=a\n(B)=b\n");

  fs::remove(t.out + "/som/letras/_zero.wav");  // a lost output is made again
  voicebuild::Result fourth = BuildTree(t);
  EXPECT_TRUE(fourth.ok && !fourth.skipped) << fourth.message;
  EXPECT_TRUE(fs::exists(t.out + "/som/letras/_zero.wav"));
}

TEST(VoiceBuild, OwnRecordingStandsInForTheSpokenClip) {
  Tree t = MakeTree("vb-own");
  // The first build runs without a recording, so the second has to notice a file that was added,
  // not one that changed.
  ASSERT_TRUE(BuildTree(t).ok);
  testsupport::WriteFile(t.src + "/gravacoes/_zero.wav", ToneRecording());
  voicebuild::Result r = BuildTree(t);
  ASSERT_TRUE(r.ok && !r.skipped) << r.message;
  for (const char* f : {"/som/letras/_zero.wav", "/som/letras/rapido/_zero.wav"}) {
    std::string file = testsupport::ReadFile(t.out + f);
    ASSERT_GT(file.size(), 44u);
    // Bytes 24 to 27 of the header hold the sample rate; the recording came in at 22050 Hz and
    // must leave at half that.
    EXPECT_EQ(platform::ReadLe32(reinterpret_cast<const uint8_t*>(file.data()) + 24), 11025u);
    std::vector<uint8_t> s = Samples(t.out + f);
    // The silence around the tone is gone: about half a second is left.
    EXPECT_NEAR(double(s.size()) / 11025, 0.5, 0.03) << f;
    // Zero crossings of a 440 Hz tone: 880 a second.
    size_t crossings = 0;
    // 128 is the zero line of unsigned 8-bit samples, so a change of side is one crossing. Half a
    // second of 440 Hz has about 440 of them, which is 880 a second. The same bounds hold for the
    // rapido copy, so a recording is not shortened there.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 128) != (s[i] < 128);
    EXPECT_NEAR(double(crossings) / (double(s.size()) / 11025), 880, 40) << f;
  }
  // A regular file whose content is no wave stops the build with a message, unlike the folder and
  // the FIFO of the next test, which are passed over.
  testsupport::WriteFile(t.src + "/gravacoes/_97.wav", "not a wave");
  voicebuild::Result bad = BuildTree(t);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("gravação"), std::string::npos) << bad.message;
}

// A folder or a FIFO named as a recording is no recording: the spoken clip
// is made, and the build neither stops nor hangs.
TEST(VoiceBuild, FolderOrFifoInTheRecordingsIsNoRecording) {
  Tree t = MakeTree("vb-odd");
  fs::create_directories(t.src + "/gravacoes/_zero.wav");
  // Opening a FIFO for reading waits until someone writes to it, so a builder that opened it
  // without a look at its type would hang.
  testsupport::MakeFifo(t.src + "/gravacoes/_97.wav");
  voicebuild::Result r = BuildTree(t);
  ASSERT_TRUE(r.ok) << r.message;
  // 1000 samples at 11025 Hz are about 90 ms, enough to tell a spoken clip from a bare header.
  EXPECT_GT(Samples(t.out + "/som/letras/_zero.wav").size(), 1000u);
  EXPECT_GT(Samples(t.out + "/som/letras/_97.wav").size(), 1000u);
  std::vector<int16_t> samples;
  int rate = 0;
  EXPECT_FALSE(voicebuild::ReadPcmWave(t.src + "/gravacoes/_zero.wav", &samples, &rate));
}

TEST(VoiceBuild, ThePlainBrazilianVoiceServesWithoutMbrola) {
  Tree t = MakeTree("vb-plain");
  voicebuild::Result r = BuildTree(t, false, "pt-br");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.voice, "pt-br");
  std::string f = testsupport::ReadFile(t.out + "/som/letras/_97.wav");
  ASSERT_GT(f.size(), 44u + 1000);
  EXPECT_EQ(platform::ReadLe32(reinterpret_cast<const uint8_t*>(f.data()) + 24), 11025u);  // from 22050 Hz

  // A voice that does not exist must fail under its own name, not fall back to another.
  voicebuild::Result none = BuildTree(MakeTree("vb-novoice"), false, "nao-existe");
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.message.find("nao-existe"), std::string::npos) << none.message;
}

// The processes whose parent is this one, by name ("Z" after a zombie's).
std::vector<std::string> OwnChildren() {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    // Entries of /proc that are no process have no readable stat, and a process may end between
    // the listing and this read; both are passed over.
    if (!std::getline(in, stat)) continue;
    // pid (comm) state ppid ...
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) out.push_back(stat.substr(open + 1, close - open - 1) + (state == "Z" ? " Z" : ""));
  }
  return out;
}

// The whole voice on every processor, as the build makes it: each worker's
// mbrola ends with its worker. This process adopts whatever the builder's
// processes leave behind, so it sees exactly what the run left.
TEST(VoiceBuild, LeavesNoMbrolaBehindOnAllProcessors) {
  // Must come before the run: orphans then pass to this process instead of to init, and
  // OwnChildren can find them by their parent. The setting lasts for the rest of the test process.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"voice-build", "--force", "--out", testsupport::TempDir("vb-all")};
  o.headless = false;
  o.add_trace = false;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // Without the MBROLA voice the run has no mbrola to leave behind, so the check would prove
  // nothing.
  if (run.stderr_text.find("mb-br1") == std::string::npos) GTEST_SKIP() << "no MBROLA voice here";
  // FinishProgram has already reaped garnel itself, so what is listed here was adopted.
  std::vector<std::string> left = OwnChildren();
  std::string names;
  for (const std::string& n : left) names += n + "; ";
  EXPECT_TRUE(left.empty()) << left.size() << " left: " << names;
  // Reaps adopted processes that have ended, so they do not linger as zombies. waitpid gives 0
  // when the remaining ones still run and -1 when there are none; both end the loop.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

TEST(VoiceBuild, RefusesBrokenTablesWithAMessage) {
  struct Case {
    const char* clips;
    const char* alphabet;
    const char* says;
  } cases[] = {
      {"_97\tá\n_97\tá\n", kAlphabet, "duas vezes"},
      {"_97\n", kAlphabet, "falta o nome ou o texto"},
      {kClips, "A\tq\ta\n", "linha inválida"},
  };
  // Each case breaks one table and keeps the other good, so the message can be traced to the
  // broken one.
  for (const Case& c : cases) {
    Tree t = MakeTree("vb-bad");
    testsupport::WriteFile(t.src + "/clips.tsv", c.clips);
    testsupport::WriteFile(t.src + "/fonemas.tsv", c.alphabet);
    voicebuild::Result r = BuildTree(t);
    EXPECT_FALSE(r.ok) << c.says;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    // The stamp marks finished voice data, as the VoiceData tests take it, so a refused build must
    // not leave one.
    EXPECT_FALSE(fs::exists(t.out + "/som/.voicebuild-stamp"));
  }
}

TEST(VoiceBuild, UnitNamesBecomePhonemesWithTheirMarks) {
  voicebuild::PhonemeTable table;
  std::string error;
  std::string dir = testsupport::TempDir("vb-alpha2");
  testsupport::WriteFile(dir + "/f.tsv", kAlphabet);
  ASSERT_TRUE(voicebuild::ReadPhonemeTable(dir + "/f.tsv", &table, &error)) << error;
  struct Case {
    const char* unit;
    const char* phonemes;  // nullptr: not sayable
  } cases[] = {
      {"$BA", "b'a"},  {"$BACIRC", "b'&"}, {"$AWTIL", "'&~w"},  // the mark goes to the vowel
      {"$RRA", "x'a"}, {"$NN", "N"},       {"$B", "b"},         // longest symbol first
      {"$W", "U"},     {"$BQ", nullptr},   {"BA", nullptr},
  };
  for (const Case& c : cases) {
    std::string got;
    bool ok = voicebuild::UnitPhonemes(table, c.unit, &got);
    // A null expectation means the call must fail: "$BQ" holds a letter the table lacks, and "BA"
    // has no "$" in front.
    EXPECT_EQ(ok, c.phonemes != nullptr) << c.unit;
    if (ok && c.phonemes) {
      EXPECT_EQ(got, c.phonemes) << c.unit;
    }
  }
}

}  // namespace
