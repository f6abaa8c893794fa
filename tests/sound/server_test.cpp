// Sound on a real sound server: a private PulseAudio with a null sink,
// recorded from its monitor. The pieces of a text follow each other with
// the gaps of the headless rendering, a value follows its click at once,
// and a key silences a long text within one audio period.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/gnwav.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/sdl/audio.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "support/pulse.h"
#include "support/pulse_session.h"
#include "support/run.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = testsupport::Recording::kRate;
constexpr double kPeriodMs = 23.2;  // one callback buffer of the wave output at 11025 Hz (256 samples)
constexpr double kSlackMs = 3;      // sample rounding of two resamplings

using testsupport::Region;
using testsupport::Regions;

std::vector<int16_t> ReadWav(const std::string& path) {
  std::string f = testsupport::ReadFile(path);
  std::vector<int16_t> s(f.size() > 44 ? (f.size() - 44) / 2 : 0);
  if (!s.empty()) std::memcpy(s.data(), f.data() + 44, s.size() * 2);
  return s;
}

// Runs what in a child process with a session on the real sound device
// (headless: on the virtual clock into wav_out instead).
int InSession(bool headless, const std::string& wav_out, const std::function<void()>& what) {
  pid_t pid = fork();
  if (pid == 0) {
    testsupport::StartPulseSession(headless, wav_out);
    what();
    gnwin::WaitUntilQuiet();
    platform::Exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(pulse_.Start(&why)) << why;
    std::string config = pulse_.dir() + "/config";
    testsupport::WriteFile(config + "/garnel/GARNEL.INI",
                           testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"));
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 1);
  }

  // The regions of what played on the server, and of the headless rendering.
  void Both(const std::function<void()>& what, double min_gap_ms, std::vector<Region>* heard,
            std::vector<Region>* rendered) {
    pulse_.StartRecording();
    ASSERT_EQ(InSession(false, "", what), 0);
    *heard = Regions(pulse_.StopRecording().samples, kRate, min_gap_ms);
    std::string wav = pulse_.dir() + "/headless.wav";
    ASSERT_EQ(InSession(true, wav, what), 0);
    *rendered = Regions(ReadWav(wav), 22050, min_gap_ms);
  }

  // A key, from another thread as a window's would come, `after` into the
  // text: when it cut the text (ms after the text's first block, on the
  // clock the callback reads) and what was heard.
  struct Cut {
    double cut_ms = 0;
    std::vector<Region> heard;
    size_t samples = 0;
  };
  Cut CutByAKey(const std::string& text, std::chrono::milliseconds after) {
    pulse_.StartRecording();
    std::string marks = pulse_.dir() + "/marks.txt";
    int rc = InSession(false, "", [&] {
      std::thread key([after] {
        std::this_thread::sleep_for(after);
        platform::PostMessage({platform::MsgType::Char, 'a', 0, 0});
      });
      platform::sdl::ForgetFirstBlock();
      gnwin::SpeakText(text);
      key.join();
      int64_t first = platform::sdl::FirstBlockStartNs();
      int64_t key_at = platform::sdl::LastResetNs();
      testsupport::WriteFile(marks, std::to_string((key_at - first) / 1e6));
    });
    std::vector<int16_t> rec = pulse_.StopRecording().samples;
    EXPECT_EQ(rc, 0);
    Cut c;
    c.samples = rec.size();
    c.heard = Regions(rec, kRate, 150);
    if (rc == 0) c.cut_ms = std::stod(testsupport::ReadFile(marks));
    return c;
  }

  testsupport::PulseServer pulse_;
};

std::string Describe(const std::vector<Region>& r) {
  std::string out;
  char buf[64];
  for (const Region& x : r) {
    std::snprintf(buf, sizeof buf, "%.0f-%.0f ", x.from, x.to);
    out += buf;
  }
  return out;
}

// Silences of at least min_ms between loud stretches.
std::vector<double> Pauses(const std::vector<Region>& r, double min_ms) {
  std::vector<double> out;
  for (size_t i = 1; i < r.size(); ++i)
    if (r[i].from - r[i - 1].to >= min_ms) out.push_back(r[i].from - r[i - 1].to);
  return out;
}

// The four pieces (two diphone words, two numbers) sound as in the headless
// rendering: the same pauses, and the whole as long, give or take the
// rounding of the resamplings. A busy machine may make one join late (the
// next piece queued after the buffer that ends the one before): one period
// more at most.
TEST_F(SoundServer, PiecesOfATextKeepTheGapsOfTheHeadlessRendering) {
  std::vector<Region> heard, rendered;
  Both([] { gnwin::SpeakText("linha 3 coluna 7"); }, 5, &heard, &rendered);
  std::printf("server:   %s\nheadless: %s\n", Describe(heard).c_str(), Describe(rendered).c_str());
  std::vector<double> server = Pauses(heard, 40), headless = Pauses(rendered, 40);
  ASSERT_EQ(server.size(), headless.size());
  int late = 0;
  for (size_t i = 0; i < server.size(); ++i) {
    if (std::abs(server[i] - headless[i]) > kSlackMs) ++late;
    EXPECT_NEAR(server[i], headless[i], kPeriodMs + kSlackMs) << i;
  }
  EXPECT_LE(late, 1) << "pauses longer or shorter than in the headless rendering";
  double longer = heard.back().to - rendered.back().to;
  EXPECT_GE(longer, -2 * kSlackMs);  // the headless clock rounds each start to its millisecond
  EXPECT_LE(longer, kPeriodMs + kSlackMs);
}

TEST_F(SoundServer, TheValueFollowsItsClickAtOnce) {
  std::vector<Region> heard, rendered;
  Both(
      [] {
        gnwin::ClickTone();
        gnwin::SpeakText("42");
      },
      2, &heard, &rendered);
  std::printf("server:   %s\nheadless: %s\n", Describe(heard).c_str(), Describe(rendered).c_str());
  ASSERT_GE(heard.size(), 2u);
  ASSERT_GE(rendered.size(), 2u);
  // The click's end to the value's first sound: what the headless run has
  // between them.
  EXPECT_NEAR(heard[1].from - heard[0].to, rendered[1].from - rendered[0].to, kSlackMs);
}

// After a silence a sound starts the moment it is played: the device sent
// no silence ahead of it that would have to sound first (which made it
// start anywhere up to a buffer late).
TEST_F(SoundServer, ASoundAfterASilenceStartsAtOnce) {
  pulse_.StartRecording();
  std::string marks = pulse_.dir() + "/marks.txt";
  ASSERT_EQ(InSession(false, "",
                      [&] {
                        std::string at;
                        for (int i = 0; i < 6; ++i) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(300 + 7 * i));
                          at += std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n";
                          gnwin::ClickTone();
                          gnwin::WaitUntilQuiet();
                        }
                        testsupport::WriteFile(marks, at);
                      }),
            0);
  testsupport::Recording rec = pulse_.StopRecording();
  std::stringstream in(testsupport::ReadFile(marks));
  int n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    int64_t t = std::stoll(line);
    size_t i = rec.IndexAt(t);
    while (i < rec.samples.size() && std::abs(rec.samples[i]) < 600) ++i;
    ASSERT_LT(i, rec.samples.size()) << "click " << n << " not heard";
    double ms = static_cast<double>(rec.At(i) - t) / 1e6;
    std::printf("click %d heard %.1f ms after it was played\n", n, ms);
    EXPECT_LE(ms, kPeriodMs / 2) << n;
  }
  EXPECT_EQ(n, 6);
}

TEST_F(SoundServer, AKeySilencesALongTextWithinOnePeriod) {
  Cut c = CutByAKey("um dois tres quatro cinco seis sete oito nove dez onze doze treze", 700ms);
  ASSERT_FALSE(c.heard.empty()) << c.samples << " samples recorded";
  std::printf("key cut the sound %.1f ms after it began; the last sound heard ended at %.1f ms (%zu samples)\n",
              c.cut_ms, c.heard.back().to, c.samples);
  EXPECT_LE(c.heard.back().to, c.cut_ms + kPeriodMs + kSlackMs) << Describe(c.heard);
  EXPECT_GT(c.heard.back().to, c.cut_ms - 200) << "the text was cut before the key";
}

// The same with the MBROLA-based engine and the real br1 voice: its 16 kHz
// chunks stop within one period of the key, and its child ends with them.
TEST_F(SoundServer, AKeySilencesALongMbrolaTextWithinOnePeriod) {
  std::string br1 = platform::FindMbrolaDatabase("br1");
  if (br1.empty()) GTEST_SKIP() << "sem mbrola-br1";
  std::string config = pulse_.dir() + "/config/garnel/";
  testsupport::WriteFile(config + "GARNEL.INI", testsupport::ReadFile(config + "GARNEL.INI") +
                                                    "\n[TRADUTOR]\nSAPI=S\n[SERVFALA]\nTIPOSAPI=3\n");
  testsupport::WriteFile(config + "garnel.reg",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"" + br1 + "\"\n");
  Cut c = CutByAKey(
      "Era uma vez uma casa muito bonita perto do mar, onde moravam uma menina, seu pai e sua "
      "m\xe3"
      "e, e todos os dias eles iam at\xe9 a praia ver os barcos chegando com os peixes.",
      1500ms);
  ASSERT_FALSE(c.heard.empty()) << c.samples << " samples recorded";
  std::printf("key cut the MBROLA voice %.1f ms after it began; the last sound heard ended at %.1f ms\n", c.cut_ms,
              c.heard.back().to);
  EXPECT_LE(c.heard.back().to, c.cut_ms + kPeriodMs + kSlackMs) << Describe(c.heard);
  EXPECT_GT(c.heard.back().to, c.cut_ms - 400) << "the text was cut before the key";
}

}  // namespace

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The children of a running process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> out;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::istringstream in(testsupport::ReadFile(task.path().string() + "/children"));
    for (pid_t c; in >> c;) out.push_back(c);
  }
  return out;
}

// SIGINT and SIGTERM end `garnel say` in the middle of a long text: its
// sound stops within one period of the signal, the mbrola children are
// ended and reaped before it goes, and it is killed by the signal itself,
// so that the shell sees 130 or 143.
TEST_F(SoundServer, AStopSignalEndsTheSpeechToolWithItsSoundAndChildren) {
  std::string br1 = platform::FindMbrolaDatabase("br1");
  if (br1.empty()) GTEST_SKIP() << "sem mbrola-br1";
  testsupport::WriteFile(pulse_.dir() + "/config/garnel/garnel.reg",
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br1]\n@=\"" + br1 + "\"\n");
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  std::vector<std::string> say = {testsupport::Bin("garnel"), "say", "-e", "zorna"};
  for (int i = 0; i < 200; ++i)
    for (const char* w : {"era", "uma", "vez", "uma", "casa", "perto", "do", "mar."}) say.push_back(w);
  constexpr double kPeriod16k = 512 * 1000.0 / 16000;  // the device's buffer at the voice's rate
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    pulse_.StartRecording();
    pid_t pid = testsupport::Spawn(say, "/dev/null", "/dev/null");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(1500ms);
    std::vector<pid_t> children = ChildrenOf(pid);
    int64_t sent = SteadyNs();
    kill(pid, sig);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "garnel say went on after the signal";
    }
    testsupport::Recording r = pulse_.StopRecording();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_FALSE(children.empty()) << "no mbrola child ran";
    for (pid_t c : children) EXPECT_NE(kill(c, 0), 0) << "child " << c << " left behind";
    double last_loud = -1e9;
    for (size_t i = 0; i < r.samples.size(); ++i)
      if (std::abs(r.samples[i]) >= 600) last_loud = static_cast<double>(r.At(i) - sent) / 1e6;
    std::printf("the last sound heard ended %.1f ms after the signal\n", last_loud);
    EXPECT_GT(last_loud, -300) << "nothing was heard before the signal";
    EXPECT_LE(last_loud, kPeriod16k + kSlackMs) << "sound went on after the signal";
  }
}

}  // namespace
