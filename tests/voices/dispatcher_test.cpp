// The dispatcher: which engine each type opens, what voice numbers pick,
// what espeak-ng is given, busy and stop.
#include <algorithm>

#include "fixture.h"
#include "platform/cp1252.h"
#include "platform/espeak/espeak_synth.h"
#include "platform/headless/speechd_fake.h"
#include "platform/speech_engines.h"
#include "voices/GNSAPI54.h"
#include "voices/gnSapi5.h"
#include "voices/gnsapi4.h"

namespace voicestest {
namespace {

// rfind with position 0 can match only at the very start, so the rest of s is not searched; an
// empty p matches every string.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

TEST_F(Engines, EveryTypeOpensItsEngine) {
  struct Row {
    int32_t type;
    bool opens;
    // For type 3 the prefix ends at the blank after "zorna", so the reason that follows may have
    // any wording.
    std::string line;  // the engine-open or engine-fail line, by prefix
  } rows[] = {
      {0, true, "engine-open 4 espeak-ng \"roa/pt-BR\""},  // the key missing
      {4, true, "engine-open 4 espeak-ng \"roa/pt-BR\""},
      {7, true, "engine-open 4 espeak-ng \"roa/pt-BR\""},  // any other value
      {-1, true, "engine-open 4 espeak-ng \"roa/pt-BR\""},
      {5, true, "engine-open 5 speech-dispatcher \"voz-teste-1\""},
      {54, true, "engine-open 54 speech-dispatcher \"voz-teste-1\""},
      {3, false, "engine-fail 3 zorna "},
  };
  for (const Row& r : rows) {
    // Drops the trace of the row before, including what its close wrote, so that exactly one open
    // or fail line is left to count.
    lines_.clear();
    EXPECT_EQ(gnsapi::EngineOpen(0, 0, 0, r.type, ""), r.opens) << r.type;
    // The type is kept as it was passed, not as it was resolved: for 7 the trace names engine 4
    // while EngineType still answers 7.
    EXPECT_EQ(gnsapi::EngineType(), r.type);
    std::vector<std::string> got = Lines({"engine-open", "engine-fail"});
    ASSERT_EQ(got.size(), 1u) << r.type;
    EXPECT_TRUE(StartsWith(got[0], r.line)) << got[0];
    gnsapi::EngineClose();
  }
}

TEST_F(Engines, TheTypeIsSetEvenWhenTheOpenFails) {
  // The state ResetEngines leaves in SetUp: type 4 before anything is opened.
  EXPECT_EQ(gnsapi::EngineType(), 4);
  // Type 0 is served by espeak-ng, which refuses a voice past its list; 99 counts on fewer than 99
  // Portuguese voices. The 0 read back is the type of the failed call, no longer the 4 from the
  // reset.
  EXPECT_FALSE(gnsapi::EngineOpen(99, 0, 0, 0, ""));
  EXPECT_EQ(gnsapi::EngineType(), 0);
  EXPECT_FALSE(gnsapi::EngineOpen(0, 0, 0, 3, ""));
  EXPECT_EQ(gnsapi::EngineType(), 3);
}

TEST_F(Engines, VoiceNumbers) {
  std::string error;
  // The engine is started by hand because the rows depend on how many Portuguese voices are
  // installed.
  ASSERT_TRUE(platform::EspeakVoice().Start(&error)) << error;
  size_t espeak_voices = platform::EspeakVoice().Voices().size();
  ASSERT_GE(espeak_voices, 1u);
  // Voices count from 1, with 0 as another way to ask for the first, so the first bad number is
  // the count plus one: with 1 voice installed, 2 fails and the message says "voz 2 não existe: há
  // 1".
  std::string over = std::to_string(espeak_voices + 1);
  struct Row {
    int32_t type, voice, speed;
    bool opens;
    std::string line;
  } rows[] = {
      // espeak-ng: 0 is the first voice, a number past the list fails.
      {4, 0, 0, true, "engine-open 4 espeak-ng \"roa/pt-BR\" rate 0 pitch 0"},
      {4, 1, 200, true, "engine-open 4 espeak-ng \"roa/pt-BR\" rate 200 pitch 0"},
      {4, static_cast<int32_t>(espeak_voices + 1), 0, false,
       "engine-fail 4 espeak-ng \"voz " + over + " não existe: há " + std::to_string(espeak_voices) +
           " vozes em português\""},
      // speech-dispatcher: out of range is the first voice at rate 0.
      {5, 2, 3, true, "engine-open 5 speech-dispatcher \"voz-teste-2\" rate 3"},
      {5, 7, 3, true, "engine-open 5 speech-dispatcher \"voz-teste-1\" rate 0"},
      {5, 0, -4, true, "engine-open 5 speech-dispatcher \"voz-teste-1\" rate 0"},
      {54, 2, 10, true, "engine-open 54 speech-dispatcher \"voz-teste-2\" rate 10"},
  };
  for (const Row& r : rows) {
    lines_.clear();
    EXPECT_EQ(gnsapi::EngineOpen(r.voice, r.speed, 0, r.type, ""), r.opens) << r.voice;
    std::vector<std::string> got = Lines({"engine-open", "engine-fail"});
    ASSERT_EQ(got.size(), 1u);
    // The whole line is compared, not a prefix, because the rate is part of the rule. With
    // speech-dispatcher, voice 7 at speed 3 loses its speed as well as its voice and shows rate 0,
    // while voice 2 keeps the 3. The trace shows the speed as passed, before RateFor scales it.
    EXPECT_EQ(got[0], r.line);
    gnsapi::EngineClose();
  }
}

TEST_F(Engines, SpeechDispatcherRateIsTenTimesTheSpeed) {
  struct Row {
    int32_t speed, rate;
  } rows[] = {{0, 0}, {3, 30}, {-10, -100}, {10, 100}, {-15, -100}, {12, 100}};
  // Results are held to -100..100: speed 12 would give 120 and comes out as 100, and -15 gives
  // -100 just as -10 does.
  for (const Row& r : rows) EXPECT_EQ(gnsapi5::RateFor(r.speed), r.rate) << r.speed;
}

TEST_F(Engines, WhatEspeakIsGiven) {
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  struct Row {
    std::string text;
    // A lone digit gets a full stop, longer numbers do not. Blanks are trimmed before that test,
    // so "  7\t" counts as one digit and becomes "7."; a text of nothing but blanks sends no line
    // at all.
    std::vector<std::string> engine;  // the engine lines it gives
  } rows[] = {
      {"5", {"engine \"5.\""}},
      {"  7\t", {"engine \"7.\""}},
      {"12", {"engine \"12\""}},
      {"   ", {}},
      {"", {}},
      {"\r\n\t", {}},
      {" Olá, mundo. ", {"engine \"Olá, mundo.\""}},
      {"1234567", {"engine \"1234567\""}},
  };
  for (const Row& r : rows) {
    lines_.clear();
    // Engines take cp1252 while the trace is compared as UTF-8, so the accented row also checks
    // the conversion back.
    gnsapi::EngineSpeak(platform::Utf8ToCp1252(r.text));
    EXPECT_EQ(Lines({"engine"}), r.engine) << r.text;
    // Lets the row's speech finish, so that it cannot run into the next one.
    WaitQuiet();
  }
}

TEST_F(Engines, AKeyWaitingKeepsTheTextUnsaidWhileAKeyStopsPlaying) {
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  for (bool stop_on_key : {true, false}) {
    lines_.clear();
    gnwav::SetPlayback({.stop_on_key = stop_on_key});
    // The key is queued before the text is spoken: with stop_on_key the engine gets nothing,
    // without it the text goes out although the same key waits.
    gncrt::QueueKey('a');
    gnsapi::EngineSpeak("um texto");
    EXPECT_EQ(Lines({"engine"}).size(), stop_on_key ? 0u : 1u) << stop_on_key;
    // The second round must start with one waiting key of its own, not with the leftover of the
    // first.
    gncrt::ClearKeys();
    gnsapi::EngineStop();
  }
  gnwav::SetPlayback({});
}

TEST_F(Engines, BusyWithFlagOneIgnoresTheSoundStillPlaying) {
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  gnsapi::EngineSpeak("Uma frase para ouvir.");
  // Headless, the text is made before the clock moves: its notices are all
  // queued, so the first busy test sees it done while its sound plays.
  EXPECT_FALSE(gnsapi::EngineBusy(1));
  // Flag 1 asks only whether text is still being made; flag 0 also counts the sound still playing.
  // Both answers come at the same point, which is what sets the flags apart.
  EXPECT_TRUE(gnsapi::EngineBusy(0));
  EXPECT_TRUE(gnsapi4::Sapi4().audio_active);
  uint64_t quiet_at = 0;
  while (gnsapi::EngineBusy(0)) platform::WaitMessage();
  // Virtual time since SetUp. Capture events carry the absolute clock, hence the t0_ taken off
  // below.
  quiet_at = Elapsed();
  std::vector<CaptureEvent> done = Events(CaptureEvent::Done);
  ASSERT_FALSE(done.empty());
  // Audio stops with the last block.
  EXPECT_EQ(quiet_at, done.back().at_ms - t0_);
  // Guards against a sound so short that the equality above would prove little.
  EXPECT_GT(quiet_at, 500u);
  EXPECT_FALSE(gnsapi::EngineBusy(1));
}

TEST_F(Engines, TheCaptureHoldsWhatEspeakSays) {
  const std::string text = "Quarenta e dois, célula vazia.";
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  gnsapi::EngineSpeak(platform::Utf8ToCp1252(text));
  WaitQuiet();
  std::vector<platform::SpeechAudio> ref;
  std::string error;
  platform::SpeechRequest req;
  req.input = text;
  // The reference comes straight from the synthesizer and takes UTF-8, whereas EngineSpeak was
  // given cp1252.
  ASSERT_TRUE(platform::EspeakSynthesizeAll("pt-br", {req}, 1, &ref, &error)) << error;
  std::vector<CaptureEvent> writes = Events(CaptureEvent::Write);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].format.rate, static_cast<uint32_t>(ref[0].rate));
  EXPECT_EQ(writes[0].format.bits, 16);
  // espeak-ng's noise differs a little from one text to the next: the
  // same length and level, not the same samples.
  double want = static_cast<double>(ref[0].samples.size() * 2);
  // The reference counts 16-bit samples and the capture counts bytes, hence the factor 2: 22050
  // samples make 44100 bytes, and 441 either way are let through.
  EXPECT_NEAR(static_cast<double>(BytesWritten()), want, want * 0.01);
  int peak = 0;
  for (const auto& w : writes)
    for (size_t i = 0; i + 1 < w.bytes.size(); i += 2)
      peak = std::max(peak, std::abs(static_cast<int16_t>(w.bytes[i] | w.bytes[i + 1] << 8)));
  int ref_peak = 0;
  for (int16_t s : ref[0].samples) ref_peak = std::max(ref_peak, std::abs(static_cast<int>(s)));
  EXPECT_NEAR(peak, ref_peak, ref_peak * 0.1);
}

TEST_F(Engines, TheSessionsSpeechFlagsDoNotBendTheVoice) {
  // Faster playing and period dropping are for the clips: the voice keeps
  // its own rate and every sample.
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  gnsapi::EngineSpeak("Um dois.");
  WaitQuiet();
  size_t plain = BytesWritten();
  uint32_t rate = Events(CaptureEvent::Write)[0].format.rate;
  // Without this the byte count and the first write below would still include the first speech.
  platform::headless::ClearCapture();
  gnwav::SetPlayback({.fast_rate = true, .cut_speech = true});
  gnsapi::EngineSpeak("Um dois.");
  WaitQuiet();
  EXPECT_NEAR(static_cast<double>(BytesWritten()), static_cast<double>(plain), plain * 0.01);
  EXPECT_EQ(Events(CaptureEvent::Write)[0].format.rate, rate);
  EXPECT_EQ(Events(CaptureEvent::Write)[0].format.bits, 16);
  // The voice must leave the session's flags as it found them, since the clips played afterwards
  // depend on them.
  EXPECT_TRUE(gnwav::Playing().fast_rate && gnwav::Playing().cut_speech);
}

TEST_F(Engines, AKeyCutsTheVoiceAtOnceAndStaysQueued) {
  ASSERT_TRUE(gnsapi::EngineOpen(0, 0, 0, 4, ""));
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Esta frase longa continua por muito tempo. ";
  gnsapi::EngineSpeak(text);
  // The time counts from t0_, and the 20 sentences last well beyond it, so the key arrives in
  // mid-speech.
  KeyAt(1500);
  // The program sits waiting for a key, as the grid tool does.
  uint8_t key = gncrt::ReadKey();
  EXPECT_EQ(key, 'x');
  // ReadKey serves messages while it waits, which moves the clock. It returns at the key's own
  // moment, and the key that cut the voice is still handed to the caller.
  EXPECT_EQ(Elapsed(), 1500u);
  std::vector<CaptureEvent> resets = Events(CaptureEvent::Reset);
  ASSERT_FALSE(resets.empty());
  EXPECT_EQ(resets[0].at_ms - t0_, 1500u);
  // No block may reach the device after the cut.
  for (const auto& w : Events(CaptureEvent::Write)) EXPECT_LE(w.at_ms - t0_, 1500u);
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  EXPECT_EQ(Lines({"engine-stop"}), std::vector<std::string>{"engine-stop 4"});
}

TEST_F(Engines, LongTextsGoInPiecesCutAtABlank) {
  std::string words = "palavra";
  while (words.size() < 150000) words += " palavra";
  // Without a blank there is nowhere polite to cut, so this one is split inside the run and must
  // lose no character. Together with the 64000 row it brackets the limit: 64000 fit in one piece,
  // 70000 do not.
  std::string solid(70000, 'a');
  struct Row {
    std::string text;
    size_t pieces;
  } rows[] = {{std::string(64000, 'b'), 1}, {words, 3}, {solid, 2}, {"curto", 1}};
  for (const Row& r : rows) {
    std::vector<std::string> p = gnsapi4::SplitText(r.text);
    ASSERT_EQ(p.size(), r.pieces) << r.text.size();
    bool joined_ok = true;
    std::string joined;
    for (const std::string& s : p) {
      EXPECT_LE(s.size(), gnsapi4::kMaxText);
      if (r.text == words) {
        EXPECT_NE(s.back(), ' ');
        EXPECT_NE(s.front(), ' ');
        // Each cut in the word text swallows one blank, so one is put back between pieces; the
        // other texts are joined as they are.
        joined += (joined.empty() ? "" : " ") + s;
      } else {
        joined += s;
      }
    }
    // Nothing is lost but the blanks at the cuts.
    joined_ok = joined == r.text;
    // Comparing through a bool keeps a failure from printing texts of some 150000 characters; the
    // two sizes are shown instead.
    EXPECT_TRUE(joined_ok) << r.text.size() << " " << joined.size();
  }
}

TEST_F(Engines, SpeechDispatcherBusyStopAndClose) {
  ASSERT_TRUE(gnsapi::EngineOpen(1, 0, 0, 5, ""));
  gnsapi::EngineSpeak("dez letras");  // 10 characters: 600 ms
  EXPECT_TRUE(gnsapi::EngineBusy(0));
  // Each busy test waits 20 ms at most.
  EXPECT_EQ(Elapsed(), 20u);
  while (gnsapi::EngineBusy(0)) platform::WaitMessage();
  // The 20 ms already waited are part of the 600, not added to them.
  EXPECT_EQ(Elapsed(), 600u);

  gnsapi::EngineSpeak("um texto que dura");
  // KeyAt counts from t0_, so the time already gone is added. At 60 ms a character these 17 would
  // last 1020 ms, and the key comes after 100.
  KeyAt(Elapsed() + 100);
  gncrt::ReadKey();
  EXPECT_FALSE(gnsapi::EngineBusy(0));
  EXPECT_EQ(Lines({"engine-stop"}), std::vector<std::string>{"engine-stop 5"});

  // Close waits until the server has said everything.
  uint64_t before = Elapsed();
  gnsapi::EngineSpeak("vinte caracteres aqui");  // 21: 1260 ms
  gnsapi::EngineClose();
  // 21 characters at 60 ms each; a close that cut the text would return sooner.
  EXPECT_GE(Elapsed() - before, 1260u);
  EXPECT_EQ(Lines({"engine-close"}), std::vector<std::string>{"engine-close 5"});
}

TEST_F(Engines, TypesFiveAndFiftyFourKeepTheirOwnState) {
  ASSERT_TRUE(gnsapi::EngineOpen(2, 0, 0, 5, ""));
  ASSERT_TRUE(gnsapi::EngineOpen(1, 0, 0, 54, ""));
  gnsapi::EngineSpeak("cinquenta e quatro");
  // Closing acts on the type opened last and leaves the connection of type 5 alone.
  gnsapi::EngineClose();  // type 54
  EXPECT_TRUE(gnsapi5::Sapi5().IsOpen());
  EXPECT_FALSE(gnsapi54::Sapi54().IsOpen());
  lines_.clear();
  // The failed open moves the current type to 3. Type 5 is then opened again while still open from
  // the start of the test, and its text must go out exactly once.
  ASSERT_FALSE(gnsapi::EngineOpen(0, 0, 0, 3, ""));
  ASSERT_TRUE(gnsapi::EngineOpen(2, 0, 0, 5, ""));
  gnsapi::EngineSpeak("cinco");
  EXPECT_EQ(Lines({"engine"}), std::vector<std::string>{"engine \"cinco\""});
}

TEST_F(Engines, SpeechDispatcherSendsABlankForAnEmptyText) {
  ASSERT_TRUE(gnsapi::EngineOpen(1, 0, 0, 5, ""));
  gnsapi::EngineSpeak("");
  // Unlike espeak-ng, which is sent nothing for an empty text.
  EXPECT_EQ(Lines({"engine"}), std::vector<std::string>{"engine \" \""});
}

TEST_F(Engines, AFailedSendSoundsTheBeep) {
  ASSERT_TRUE(gnsapi::EngineOpen(1, 0, 0, 5, ""));
  // Only the next send fails, so the second text gets through and a single beep is expected. The
  // engine line is traced for both, whether or not the send succeeds.
  platform::headless::FailNextSays(1);
  gnsapi::EngineSpeak(platform::Utf8ToCp1252("não chega"));
  gnsapi::EngineSpeak("chega");
  WaitQuiet();
  std::vector<std::string> got = Lines({"engine", "beep"});
  EXPECT_EQ(std::count(got.begin(), got.end(), "beep"), 1) << got.size();
  EXPECT_EQ(Lines({"engine"}), (std::vector<std::string>{"engine \"não chega\"", "engine \"chega\""}));
}

}  // namespace
}  // namespace voicestest
