// The engines with the real backend: espeak-ng on its own thread, a private
// speech-dispatcher, and what happens when either cannot start.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/platform.h"
#include "platform/speech_engines.h"
#include "platform/trace.h"
#include "speechd_server.h"
#include "support/run.h"
#include "voices/gnSapi5.h"
#include "voices/gnsapi.h"
#include "voices/gnsapi4.h"

namespace voicestest {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Linux keeps one folder in /proc/self/task for each thread of the process; the dot entries are
// skipped. The count is 0 if the folder cannot be opened.
int Threads() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// A sound device that takes every block at once, as ALSA's null device
// does: the stress below then spends its time in the engine, not in
// opening and closing SDL's device.
class InstantWaveOut final : public platform::WaveOut {
 public:
  int32_t DeviceCount() override { return 1; }
  std::string DeviceName(int32_t) override { return "instant"; }
  int32_t Open(int32_t, const platform::WaveFormat&) override { return platform::kWaveOk; }
  int32_t Prepare(platform::WaveBlock* b) override {
    b->prepared = true;
    return platform::kWaveOk;
  }
  int32_t Write(platform::WaveBlock* b) override {
    // The block's end is posted as a message, so the player hears of it when messages are next
    // served and not from inside its own Write call.
    platform::PostMessage({platform::MsgType::WaveDone, b->id, 0, 0});
    return platform::kWaveOk;
  }
  int32_t Unprepare(platform::WaveBlock* b) override {
    b->prepared = false;
    return platform::kWaveOk;
  }
  // Nothing is held back to return here: Write has already posted the end of each block it took.
  int32_t Reset() override { return platform::kWaveOk; }
  int32_t Close() override { return platform::kWaveOk; }
};

class RealEngines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static keeps the result of the one Init call, so a repeated run of the suite in this
    // process does not initialize the platform twice. The driver variable has to be set before
    // Init for SDL to see it.
    static bool started = [] {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      platform::Options o;
      o.want_window = false;
      std::string error;
      return platform::Init(o, &error);
    }();
    ASSERT_TRUE(started);
  }

  void SetUp() override {
    lines_.clear();
    platform::SetTraceObserver([this](std::string_view l) { lines_.emplace_back(l); });
    gnsapi::ResetEngines();
    gncrt::ClearKeys();
  }
  void TearDown() override {
    gnsapi::ResetEngines();
    gnwav::WaveStop();
    // The observer holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed. It stays until the engines are reset and the sound is stopped, so lines traced by
    // those calls still have somewhere to go.
    platform::SetTraceObserver(nullptr);
    // The environment outlives the test: the next one would otherwise look for a server that has
    // been stopped.
    unsetenv("SPEECHD_ADDRESS");
  }

  // Serves messages until busy(flag) answers false; false after limit_ms.
  static bool QuietWithin(double limit_ms, int32_t flag = 0) {
    auto t0 = Clock::now();
    // With flag 0 the wave player must be quiet too, since sound can still be playing after the
    // engine is done. Other flags ask the engine alone.
    while (gnsapi::EngineBusy(flag) || (flag == 0 && gnwav::WaveBusy())) {
      if (Ms(t0) > limit_ms) return false;
      gncrt::Delay(5);
    }
    return true;
  }

  std::vector<std::string> lines_;
};

TEST_F(RealEngines, EspeakSpeaksThroughTheWavePlayerAndStops) {
  ASSERT_TRUE(gnsapi::EngineOpen(0, 300, 0, 4, ""));
  gnsapi::EngineSpeak("Um teste curto.");
  EXPECT_TRUE(QuietWithin(10000));
  EXPECT_GT(gnwav::WavePlayer().opens, 0);
  std::string text;
  // Thirty times 30 characters, 900 in all, so the speech is still going on when it is cut.
  for (int i = 0; i < 30; ++i) text += "Uma frase longa que continua. ";
  gnsapi::EngineSpeak(text);
  auto t0 = Clock::now();
  while (!gnsapi4::Sapi4().audio_active && Ms(t0) < 5000) gncrt::Delay(1);
  // The wait above also ends on its time limit; this tells a start from a timeout.
  ASSERT_TRUE(gnsapi4::Sapi4().audio_active);
  // A minute of speech is made as it is heard: a few seconds ahead at most.
  size_t most = 0;
  for (int i = 0; i < 100; ++i) {
    gncrt::Delay(10);
    most = std::max(most, gnsapi4::Sapi4().samples.size());
  }
  EXPECT_TRUE(gnsapi::EngineBusy(1));
  // Ten seconds at 22050 samples a second is 220500. A whole minute made in advance would be about
  // 1.3 million.
  EXPECT_LT(most, 22050u * 10);
  gnsapi::EngineStop();
  // No message is served between the stop and these checks, so EngineStop must have its effect
  // before it returns.
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  EXPECT_EQ(gnwav::WavePlayer().in_flight, 0);
  // Nothing of the cut text comes back.
  gncrt::Delay(200);
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  EXPECT_TRUE(gnsapi4::Sapi4().samples.empty());
}

TEST_F(RealEngines, AThousandSpeakStopPairsLeaveNothingBehind) {
  InstantWaveOut instant;
  platform::WaveOut* sdl = &platform::WaveDevice();
  platform::SetWaveDevice(&instant);
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  gnsapi::EngineSpeak("aquecimento");
  ASSERT_TRUE(QuietWithin(10000)) << "pending " << gnsapi4::Sapi4().pending << " audio "
                                  << gnsapi4::Sapi4().audio_active << " samples " << gnsapi4::Sapi4().samples.size()
                                  << " in flight " << gnwav::WavePlayer().in_flight;
  // Counted after the warm-up text, so that threads the engine starts for its first speech are not
  // taken for leaks.
  int threads = Threads();
  auto t0 = Clock::now();
  for (int i = 0; i < 1000; ++i) {
    gnsapi::EngineSpeak("Texto n\xfamero " + std::to_string(i) + " que nunca termina de ser dito.");
    // Cut before, while and after samples come.
    for (int k = 0; k < i % 4; ++k) gncrt::Delay(1);
    // The delays before this go round from 0 to 3: round 4 stops at once, round 7 after three
    // delays of 1 ms.
    gnsapi::EngineStop();
  }
  double spent = Ms(t0);
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  // Messages still on their way from the engine get time to arrive; one wrongly accepted would
  // show in the checks below.
  gncrt::Delay(50);
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  EXPECT_EQ(gnsapi4::Sapi4().pending, 0);
  EXPECT_TRUE(gnsapi4::Sapi4().samples.empty());
  EXPECT_LE(Threads(), threads);  // no thread left behind
  // The engine still speaks a whole text afterwards.
  gnsapi::EngineSpeak("Fim.");
  // Checked before any message is served. Without it, the wait below would also pass if the text
  // had never been started.
  EXPECT_TRUE(gnsapi::EngineBusy(0));
  EXPECT_TRUE(QuietWithin(10000));
  // The engine is closed and the player reset while the instant device is still in place; then the
  // SDL device returns, before the local one goes out of scope.
  gnsapi::EngineClose();
  gnwav::ResetPlayer();
  platform::SetWaveDevice(sdl);
  std::printf("1000 speak/stop pairs: %.0f ms\n", spent);
}

TEST_F(RealEngines, SpeechDispatcherPrivateServer) {
  PrivateSpeechd server;
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  // Set before the first call that connects, so that the private server is used and not one of the
  // user's session.
  setenv("SPEECHD_ADDRESS", server.Address().c_str(), 1);

  std::vector<gnsapi::VoiceEntry> voices;
  auto opened = Clock::now();
  ASSERT_TRUE(gnsapi::ListVoices(5, &voices, &why)) << why;
  std::printf("first connection and voice list: %.0f ms, %zu Brazilian voices\n", Ms(opened), voices.size());
  ASSERT_FALSE(voices.empty());
  for (const auto& v : voices) EXPECT_TRUE(v.language == "pt-BR" || v.language == "pt-br") << v.language;

  // Both connections at once, each with its state.
  ASSERT_TRUE(gnsapi::EngineOpen(1, 3, 0, 54, "")) << gnsapi::LastFailure();
  ASSERT_TRUE(gnsapi::EngineOpen(9999, 3, 0, 5, "")) << gnsapi::LastFailure();
  EXPECT_EQ(testsupport::Only(lines_, {"engine-open"}).back().substr(0, 31), "engine-open 5 speech-dispatcher");
  // The space before "rate" belongs to the seven characters compared. This is the last trace line
  // of all, so nothing may be traced after the open.
  EXPECT_EQ(lines_.back().substr(lines_.back().size() - 7), " rate 0");  // out of range: the first voice at 0

  gnsapi::EngineSpeak("Ol\xe1, um teste.");
  EXPECT_TRUE(QuietWithin(15000)) << "the server never ended the message";

  std::string text;
  for (int i = 0; i < 40; ++i) text += "Uma frase longa que continua. ";
  gnsapi::EngineSpeak(text);
  auto t0 = Clock::now();
  // The answer is dropped: the call only polls the engine once between speak and stop. The 200
  // pairs below do so in every second round, to cover both orders.
  gnsapi::EngineBusy(0);
  gnsapi::EngineStop();
  EXPECT_TRUE(QuietWithin(2000));
  EXPECT_LT(Ms(t0), 2000);

  // A key arriving while it speaks cuts it, as the program waits for keys.
  gnsapi::EngineSpeak(text);
  platform::PostMessage({platform::MsgType::Char, 'x', 0, 0});
  // The key is already queued when ReadKey is called. It must cut the speech and still be
  // returned, not be used up by the cut.
  EXPECT_EQ(gncrt::ReadKey(), 'x');
  EXPECT_TRUE(QuietWithin(2000));

  // 200 speak/cancel pairs against the server.
  for (int i = 0; i < 200; ++i) {
    gnsapi::EngineSpeak("frase " + std::to_string(i));
    if (i % 2) gnsapi::EngineBusy(0);
    gnsapi::EngineStop();
  }
  EXPECT_TRUE(QuietWithin(5000));
  gnsapi::EngineSpeak("fim");
  t0 = Clock::now();
  // Closed with a message just sent and nobody waiting for its end: the close must return in
  // bounded time by itself.
  gnsapi::EngineClose();
  EXPECT_LT(Ms(t0), 10000);
  EXPECT_FALSE(gnsapi5::Sapi5().IsOpen());
  // The client is closed first, then its server. When an ASSERT leaves the test early, the
  // destructor stops the server instead.
  server.Stop();
}

TEST_F(RealEngines, NoServerSocketFailsTheOpenAtOnce) {
  setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/garnel/speechd.sock", 1);
  for (int32_t type : {5, 54}) {
    // Each type is judged by its own lines; with the first round's kept, the count of one would
    // fail in the second.
    lines_.clear();
    auto t0 = Clock::now();
    EXPECT_FALSE(gnsapi::EngineOpen(1, 0, 0, type, ""));
    EXPECT_LT(Ms(t0), 2000);
    // The failure text is in code page 1252, where ã is the single byte e3. The trace line checked
    // below has the same words in UTF-8.
    EXPECT_NE(gnsapi::LastFailure().find("sem conex\xe3o com o speech-dispatcher"), std::string::npos)
        << gnsapi::LastFailure();
    std::vector<std::string> fail = testsupport::Only(lines_, {"engine-fail"});
    ASSERT_EQ(fail.size(), 1u);
    EXPECT_EQ(fail[0].rfind("engine-fail " + std::to_string(type) + " speech-dispatcher \"sem conexão", 0), 0u)
        << fail[0];
  }
}

// The programs themselves: garnel say through a private server, and the
// session falling back when an engine cannot start.
TEST(RealEnginePrograms, SayThroughAPrivateServer) {
  PrivateSpeechd server;
  std::string why;
  ASSERT_TRUE(server.Start(&why)) << why;
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--trace", "{trace}", "-e", "speechd", "quarenta e dois"};
  // Given to the child process only, so this test has no variable to unset afterwards.
  o.env = {{"SPEECHD_ADDRESS", server.Address()}, {"SDL_AUDIODRIVER", "dummy"}};
  o.timeout_s = 30;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  // Lines are picked by their first word and stay in order: the text is spoken once, then engine
  // type 5 is closed.
  EXPECT_EQ(testsupport::Only(run.trace, {"engine", "engine-close"}),
            (std::vector<std::string>{"engine \"quarenta e dois\"", "engine-close 5"}));
  server.Stop();
}

// A server whose output module writes down each text with the rate and the
// voice it was given; the user's own settings are rate 60 and the voice of
// the type FEMALE1, which is not the first in the server's list.
SpeechdSetup RecordingServer() {
  SpeechdSetup s;
  s.modules = "AddModule \"gravador\" \"sd_generic\" \"gravador.conf\"\nDefaultModule gravador\n";
  s.more = "DefaultRate 60\nDefaultVoiceType \"FEMALE1\"\n";
  s.module_files["gravador.conf"] =
      "GenericExecuteSynth \"echo '$RATE|$VOICE|$DATA' >> {dir}/dito.txt\"\n"
      "GenericLanguage \"pt-BR\" \"pt-BR\" \"utf-8\"\n"
      "AddVoice \"pt-br\" \"MALE1\" \"voz-outra\"\n"
      "AddVoice \"pt-br\" \"FEMALE1\" \"voz-do-usuario\"\n";
  return s;
}

// VOZ=PROPRIA, as the shipped GARNEL.INI has it: the text reaches the output
// module with the user's rate and voice; a voice by number keeps its rule
// (the first Brazilian voice of the list, VELOCIDADE 0 as rate 0).
TEST(RealEnginePrograms, TheUsersOwnVoiceAndRateReachTheOutputModule) {
  struct Row {
    std::string ini, heard;
  };
  const std::vector<Row> rows = {
      {"", "60.00|voz-do-usuario|quarenta e dois"},
      {"[SERVFALA]\nVOZ=1\nVELOCIDADE=0\n", "0.00|voz-outra|quarenta e dois"},
  };
  for (const Row& r : rows) {
    PrivateSpeechd server;
    std::string why;
    ASSERT_TRUE(server.Start(&why, RecordingServer())) << why;
    testsupport::RunOptions o;
    o.program = "garnel";
    o.args = {"say", "--trace", "{trace}", "-e", "speechd", "quarenta e dois"};
    o.ini = r.ini;
    o.env = {{"SPEECHD_ADDRESS", server.Address()}, {"SDL_AUDIODRIVER", "dummy"}};
    o.timeout_s = 30;
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    std::string heard = testsupport::ReadFile(server.Dir() + "/dito.txt");
    EXPECT_EQ(heard, r.heard + "\n") << r.ini;
    server.Stop();
  }
}

// A server with no sound output begins the text and never ends it: the
// speech tool ends within seconds, with a message and exit code 1.
TEST(RealEnginePrograms, AServerThatNeverEndsATextEndsTheWaitWithAMessage) {
  SpeechdSetup setup;
  setup.audio = "AudioOutputMethod \"pulse\"\n";
  setup.env = {"PULSE_SERVER=unix:/nonexistent/garnel/pulse"};
  PrivateSpeechd server;
  std::string why;
  ASSERT_TRUE(server.Start(&why, setup)) << why;
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--trace", "{trace}", "-e", "speechd", "quarenta e dois"};
  o.env = {{"SPEECHD_ADDRESS", server.Address()}, {"SDL_AUDIODRIVER", "dummy"}};
  o.timeout_s = 15;  // the wait once had no end
  auto t0 = std::chrono::steady_clock::now();
  testsupport::Run run = testsupport::RunProgram(o);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("garnel say with a server that never ends a text: %.1f s\n", s);
  EXPECT_EQ(run.exit_code, 1) << run.stderr_text;
  EXPECT_EQ(run.stderr_text.rfind("garnel: speech-dispatcher: o servidor não terminou de falar", 0), 0u)
      << run.stderr_text;
  EXPECT_EQ(testsupport::Only(run.trace, {"engine-fail"}).size(), 1u);
  server.Stop();
}

TEST(RealEnginePrograms, WhatIsMissingLeavesTheSessionOnClipsAndDiphones) {
  // espeak-ng looks for its data there first: a folder without it.
  std::string no_data = testsupport::TempDir("espeak-data");
  std::filesystem::create_directories(no_data + "/espeak-ng-data");
  struct Row {
    std::string type;
    std::map<std::string, std::string> env;
    std::string fail;  // the engine-fail line, by prefix
  } rows[] = {
      {"5", {{"SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock"}}, "engine-fail 5 speech-dispatcher \"sem"},
      {"4", {{"ESPEAK_DATA_PATH", no_data}}, "engine-fail 4 espeak-ng \"os dados do espeak-ng"},
  };
  for (const Row& r : rows) {
    testsupport::RunOptions o;
    o.program = "garnel";
    // No -e here: the engine comes from TIPOSAPI in the settings, as it does for a session.
    o.args = {"say", "--trace", "{trace}", "Tavrim"};
    o.ini = "[TRADUTOR]\nSAPI=S\n[SINTETIZADOR]\nDIFONES3=DIFONES3\n[SERVFALA]\nTIPOSAPI=" + r.type + "\n";
    o.env = r.env;
    o.env["SDL_AUDIODRIVER"] = "dummy";
    o.timeout_s = 30;
    auto t0 = Clock::now();
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_LT(Ms(t0), 10000);
    // An engine that cannot start is not an error of the program. It is reported once, no text
    // goes to it, and the single phonemes line shows that the word was spoken without it.
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    std::vector<std::string> fail = testsupport::Only(run.trace, {"engine-fail"});
    ASSERT_EQ(fail.size(), 1u) << r.type;
    EXPECT_EQ(fail[0].rfind(r.fail, 0), 0u) << fail[0];
    EXPECT_EQ(testsupport::Only(run.trace, {"engine"}).size(), 0u);
    EXPECT_EQ(testsupport::Only(run.trace, {"phonemes"}).size(), 1u);
  }
}

}  // namespace
}  // namespace voicestest
