// Clips, spelling, the click, the buzz and telephone key tones, played
// through the wave player onto the capture device.
#include "speech/clips.h"

#include <unistd.h>

#include <cstdlib>

#include "audio/fixture.h"
#include "speech/speech.h"

namespace {

using audiotest::CaptureEvent;
using audiotest::Wav;

// Each test starts from reset speech and folders of its own. One folder ends in "/" and the other
// in "\", so both separators have to work when a clip name is appended.
class Clips : public audiotest::Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    gnwin::ResetSpeech();
    gnwin::Clips().letters = Path("letras") + "/";
    gnwin::Clips().special = Path("especial") + "\\";
    gnwin::Clips().caller = "";
  }

  // A clip whose every sample is the given value, so that what played tells
  // which file it was.
  void Clip(const std::string& rel, uint8_t value, size_t n = 300) { Put(rel, Wav(std::vector<uint8_t>(n, value))); }

  // The first byte of each block written to the device. The player may silence the last sample of
  // a block and pad after it, but the first byte keeps the clip's value.
  static std::vector<uint8_t> Firsts() {
    std::vector<uint8_t> v;
    for (const auto& w : Writes()) v.push_back(w.bytes[0]);
    return v;
  }
  std::vector<std::string> ClipLines() const { return testsupport::Only(Trace(), {"clip"}); }

  // Reads cut_speech while the sound is playing: 1 ms after now.
  static void ProbeCutSpeech(bool* seen) {
    // The callback runs on the virtual clock while the tone waits for its end, so the variable
    // behind the pointer must live until the tone call returns.
    platform::headless::Schedule(platform::headless::Now() + 1, [seen] { *seen = gnwav::Playing().cut_speech; });
  }
};

TEST_F(Clips, SpellTextPlaysEachCharacterClip) {
  Clip("letras/_97.wav", 1);
  Clip("letras/_98.wav", 2);
  gnwin::SpellText("ab");
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip _97.wav", "clip _98.wav"}));
  EXPECT_EQ(Firsts(), (std::vector<uint8_t>{1, 2}));
}

// The key is checked before the first byte: not even a trace line appears, and the key is still
// there to be read.
TEST_F(Clips, SpellTextWithAKeyWaitingPlaysNothing) {
  Clip("letras/_97.wav", 1);
  gncrt::QueueKey('z');
  gnwin::SpellText("ab");
  EXPECT_TRUE(ClipLines().empty());
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(gncrt::ReadKey(), 'z');
}

// The first clip lasts 1 s (11025 samples), so a key at 500 ms falls in its middle. The second
// clip is never asked for, since even a missing or skipped clip would leave a trace line.
TEST_F(Clips, KeyDuringSpellingStopsBeforeTheNextByte) {
  Clip("letras/_97.wav", 1, 11025);
  Clip("letras/_98.wav", 2);
  KeyAt(500);
  gnwin::SpellText("ab");
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip _97.wav"}));
  EXPECT_EQ(Elapsed(), 500u);
  EXPECT_TRUE(gncrt::KeyPressed());
}

// The byte's decimal value makes the file name, 0 and values above 127 included. The trace names
// the clip asked for, found or not, while only the two that exist reach the device.
TEST_F(Clips, CharacterClipsByByteValue) {
  Clip("letras/_200.wav", 20);
  Clip("letras/_0.wav", 30);
  gnwin::PlayCharClip(200);
  gnwin::PlayCharClip(0);
  gnwin::PlayCharClip(44);  // missing: silent, and the caller goes on
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip _200.wav", "clip _0.wav", "clip _44.wav"}));
  EXPECT_EQ(Firsts(), (std::vector<uint8_t>{20, 30}));
}

TEST_F(Clips, AccentedFolderFromTheConfigurationIsFound) {
  // On disk the folder is named in UTF-8; the session holds its name in
  // code page 1252, as the configuration gives it.
  Clip("m\xc3\xbasica/_97.wav", 5);
  Clip("m\xc3\xbasica/rapido/_98.wav", 6);
  // The same clip outside rapido, with another value: hearing 6 and not 7 shows that cut speech
  // chose the rapido recording under the accented folder too.
  Clip("m\xc3\xbasica/_98.wav", 7);
  gnwin::Clips().letters = Path("m\xfasica") + "\\";
  gnwin::PlayCharClip('a');
  gnwav::SetPlayback({.cut_speech = true});
  gnwin::PlayCharClip('b');
  gnwav::SetPlayback({});
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip _97.wav", "clip rapido/_98.wav"}));
  EXPECT_EQ(Firsts(), (std::vector<uint8_t>{5, 6}));
}

// A name that starts with "_" comes from the special folder, hence 2 and not 1. Another name is
// opened as it stands, relative to the current folder, hence the chdir and 3 rather than 4.
TEST_F(Clips, NamedClipsByTheirFirstCharacter) {
  Clip("letras/_zero.wav", 1);
  Clip("especial/_zero.wav", 2);
  Clip("bip.wav", 3);
  Clip("letras/bip.wav", 4);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  gnwin::PlayClip("_zero");
  gnwin::PlayClip("bip");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip _zero.wav", "clip bip.wav"}));
  EXPECT_EQ(Firsts(), (std::vector<uint8_t>{2, 3}));
}

TEST_F(Clips, DefaultFoldersUnderADataRootWithAccents) {
  // The data root comes from the system in UTF-8, the rest of the path from
  // the configuration in code page 1252: both accents must reach the disk.
  const char* old = std::getenv("GARNEL_DATA_ROOT");
  // Copied before setenv, which may change or free the text that getenv pointed to; afterwards the
  // old pointer only tells whether the variable was set.
  std::string saved = old ? old : "";
  setenv("GARNEL_DATA_ROOT", Path("ra\xc3\xadz").c_str(), 1);
  Clip(
      "ra\xc3\xadz/som/can\xc3\xa7\xc3\xb5"
      "es/_97.wav",
      8);
  // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  gnwin::Clips().letters = gnwin::LocalPath(
      "c:\\kelbor\\som\\can\xe7\xf5"
      "es\\");
  gnwin::PlayCharClip('a');
  if (old)
    setenv("GARNEL_DATA_ROOT", saved.c_str(), 1);
  else
    unsetenv("GARNEL_DATA_ROOT");
  EXPECT_EQ(Firsts(), (std::vector<uint8_t>{8}));
}

TEST_F(Clips, ErrorBuzzDiscardsTheKeysWaitingAndPlaysItsSamples) {
  for (uint8_t k : {'a', 'b', 'c'}) gncrt::QueueKey(k);
  gnwin::ErrorBuzz();
  EXPECT_FALSE(gncrt::KeyPressed());
  ASSERT_EQ(Writes().size(), 1u);
  std::vector<uint8_t> want;
  for (int i = 0; i < 64; ++i)
    for (uint8_t s : {128, 112, 96, 80, 64, 80, 96, 112}) want.push_back(s);
  // 64 periods of 8 samples make 512. The last would be 112, but the player ends an 8-bit mono
  // block shorter than 8192 on silence.
  want[511] = 128;
  EXPECT_EQ(Writes()[0].bytes, want);
  EXPECT_EQ(Opens()[0].format.rate, 11025u);
  EXPECT_EQ(Elapsed(), 47u);  // 512 / 11025 s, rounded up
  EXPECT_EQ(testsupport::Only(Trace(), {"buzz", "image"}), (std::vector<std::string>{"buzz", "image 11025 8 1 512"}));
}

// Only the first 64 samples sound, never below the middle line; the other 192 are silence. With
// 256 bytes the click is already the shortest block and ends on 128, so it reaches the device
// unchanged.
TEST_F(Clips, ClickSamplesAsBuilt) {
  const uint8_t* c = gnwin::ClickSamples();
  for (int i = 0; i < 64; ++i) {
    EXPECT_GE(c[i], 128) << i;
    EXPECT_LE(c[i], 187) << i;
  }
  for (int i = 64; i < 256; ++i) EXPECT_EQ(c[i], 128) << i;
  gnwin::ClickTone();
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].bytes, std::vector<uint8_t>(c, c + 256));
  EXPECT_EQ(testsupport::Only(Trace(), {"click", "image"}), (std::vector<std::string>{"click", "image 11025 8 1 256"}));
}

TEST_F(Clips, ClickPlaysUncutAndAtTheFastRate) {
  gnwav::SetPlayback({.fast_rate = true, .cut_speech = true});
  // Starts as true so that a probe that never ran would fail the test. The click turns cut speech
  // off only while it sounds, yet keeps the fast rate: 11025 x 1.5, cut to 16537.
  bool during = true;
  ProbeCutSpeech(&during);
  gnwin::ClickTone();
  EXPECT_FALSE(during);
  EXPECT_TRUE(gnwav::Playing().cut_speech);
  ASSERT_EQ(Opens().size(), 1u);
  EXPECT_EQ(Opens()[0].format.rate, 16537u);
}

TEST_F(Clips, BuzzPlaysAsThePlaybackStands) {
  gnwav::SetPlayback({.fast_rate = true, .cut_speech = true});
  // Starts as false, the opposite of what is expected: unlike the click, the buzz leaves cut
  // speech on while it sounds.
  bool during = false;
  ProbeCutSpeech(&during);
  gnwin::ErrorBuzz();
  EXPECT_TRUE(during);
  EXPECT_EQ(Opens()[0].format.rate, 16537u);
}

TEST_F(Clips, PlayDtmfKeysDelaysAndFastRateOff) {
  // Every tone lasts 200 ms; each is followed by 100 ms, the comma by 1 s.
  for (const char* k : {"1", "X", "#", "9"})
    Clip(std::string("letras/dtmf_") + k + ".wav", static_cast<uint8_t>(k[0]), 2205);
  gnwav::SetPlayback({.fast_rate = true});
  gnwin::PlayDtmf("1*#,9");
  EXPECT_TRUE(gnwav::Playing().fast_rate);
  EXPECT_EQ(ClipLines(),
            (std::vector<std::string>{"clip dtmf_1.wav", "clip dtmf_X.wav", "clip dtmf_#.wav", "clip dtmf_9.wav"}));
  auto w = Writes();
  ASSERT_EQ(w.size(), 4u);
  std::vector<uint64_t> starts;
  for (const auto& e : w) starts.push_back(e.start_ms - t0_);
  // "1" plays from 0 to 200 and "*", from the file dtmf_X, starts at 300. "#" ends at 800, its
  // pause at 900 and the comma's second at 1900, where "9" starts; 200 + 100 more make 2200.
  EXPECT_EQ(starts, (std::vector<uint64_t>{0, 300, 600, 1900}));
  EXPECT_EQ(Elapsed(), 2200u);
  for (const auto& o : Opens()) EXPECT_EQ(o.format.rate, 11025u);
}

// The letters leave neither a trace line nor a pause: 300 ms is the one tone of 200 and its 100.
// The "x" does not reach the file that "*" plays.
TEST_F(Clips, PlayDtmfFoldsLettersAndIgnoresOthers) {
  Clip("letras/dtmf_9.wav", 9, 2205);
  gnwin::PlayDtmf("abcd9x");
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip dtmf_9.wav"}));
  EXPECT_EQ(Elapsed(), 300u);
}

TEST_F(Clips, PlayDtmfGoesOnThroughAKeyButEachToneIsCut) {
  Clip("letras/dtmf_1.wav", 1, 2205);
  Clip("letras/dtmf_2.wav", 2, 2205);
  KeyAt(50);
  gnwin::PlayDtmf("12");
  // The first tone is cut at 50 ms; the second finds the key and is skipped.
  EXPECT_EQ(ClipLines(), (std::vector<std::string>{"clip dtmf_1.wav", "clip dtmf_2.wav"}));
  EXPECT_EQ(Writes().size(), 1u);
  // 50 ms of the first tone, its pause of 100, nothing of the second, and another pause of 100: a
  // key cuts tones but not pauses.
  EXPECT_EQ(Elapsed(), 250u);
  EXPECT_TRUE(gncrt::KeyPressed());
}

TEST_F(Clips, WaveImageHeader) {
  uint8_t h[44];
  gnwin::MakeWaveHeader(h, 1000, 16000, 2, 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h), 4), "RIFF");
  // The size field counts what follows it: 1000 data bytes and the other 36 of the header. The
  // byte rate below is 16000 x 2 channels x 2 bytes = 64000.
  EXPECT_EQ(platform::ReadLe32(h + 4), 1036u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 8), 8), "WAVEfmt ");
  EXPECT_EQ(platform::ReadLe32(h + 16), 16u);
  EXPECT_EQ(platform::ReadLe16(h + 20), 1);
  EXPECT_EQ(platform::ReadLe16(h + 22), 2);
  EXPECT_EQ(platform::ReadLe32(h + 24), 16000u);
  EXPECT_EQ(platform::ReadLe32(h + 28), 64000u);
  EXPECT_EQ(platform::ReadLe16(h + 32), 1);  // block align stays 1
  EXPECT_EQ(platform::ReadLe16(h + 34), 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h + 36), 4), "data");
  EXPECT_EQ(platform::ReadLe32(h + 40), 1000u);
}

// Unlike queueing an image, this call returns only when the 2205 samples, 200 ms, have sounded and
// the device is closed.
TEST_F(Clips, PlayWaveImageWaitsUntilQuiet) {
  std::vector<uint8_t> image(44 + 2205, 100);
  gnwin::MakeWaveHeader(image.data(), 2205, 11025, 1, 8);
  gnwin::PlayWaveImage(image.data());
  EXPECT_EQ(Elapsed(), 200u);
  EXPECT_FALSE(gnwav::WavePlayer().open);
}

}  // namespace
