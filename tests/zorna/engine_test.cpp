// The engine driver and its front, against the stand-in mbrola: the chunks
// queued on the wave player, the WAV file, the settings, the faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/wavhdr.h"
#include "zorna/mbrola.h"
#include "zorna/uttsProsodia.h"
#include "zorna_fixture.h"

namespace {
using zornatest::ChildProcesses;

std::string LongText(int words) {
  // The ten words repeat while a comma follows every twelfth, so the commas move along the list:
  // after words 12, 24 and so on. 200 words give 16 commas, which cut the text into many phrases.
  const char* some[] = {"casa", "bonita", "perto", "do", "mar", "e", "da", "praia", "onde", "moramos"};
  std::string t;
  for (int i = 0; i < words; ++i) {
    t += some[i % 10];
    t += (i % 12 == 11) ? ", " : " ";
  }
  return t + "fim.";
}

// Milliseconds of sound the stand-in was asked for, without the short
// silence that tries the program at each open (the first line its child reads).
double AskedMs(const std::vector<std::string>& log) {
  double ms = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const std::string& l = log[i];
    if (l.rfind("args", 0) == 0) {
      // Only a "_ 10" right after an argument line is skipped; the same line anywhere else is a
      // pause of the text and counts.
      if (i + 1 < log.size() && log[i + 1] == "_ 10") ++i;
      continue;
    }
    if (l.empty() || l[0] == ';' || l[0] == '#') continue;
    size_t sp = l.find(' ');
    // The length is the number after the first space, and atof stops at the next one: "a 100 50
    // 120" adds 100.
    if (sp != std::string::npos) ms += std::atof(l.c_str() + sp + 1);
  }
  return ms;
}

class Driver : public zornatest::Engine {};

// The same cases against the stand-in and against the real mbrola with br1.
class Edge : public zornatest::Engine, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    zornatest::Engine::SetUp();
    if (GetParam() != "br1") return;
    db_ = zornatest::RealDatabase();
    unsetenv("GARNEL_MBROLA");
    if (db_.empty() || !platform::mbrola::LoadLibrary(nullptr)) GTEST_SKIP() << "sem mbrola-br1";
  }
  bool Fake() const { return GetParam() == "falso"; }
  // Bytes of sound queued, from the trace.
  size_t QueuedBytes() const {
    size_t n = 0;
    // "image 16000 16 1 " is 17 characters, so the rest of the line is the byte count. This holds
    // as long as the rate has five digits, the bits two and the channels one.
    for (const std::string& l : Images()) n += std::stoul(l.substr(17));
    return n;
  }
};

TEST_P(Edge, ABlankTextIsTrueAndReachesNoSynthesizer) {
  ASSERT_TRUE(Open());
  // What the children were given; a spare child started meanwhile only
  // logs its arguments.
  auto given = [this] {
    size_t n = 0;
    // The comparison adds 1 for each line that is not an argument line.
    for (const std::string& l : Log()) n += l.rfind("args", 0) != 0;
    return n;
  };
  size_t before = given();
  EXPECT_TRUE(zorna::ZornaSpeak(" \t\r\n "));
  if (Fake()) {
    EXPECT_EQ(given(), before);
  }
  EXPECT_TRUE(Images().empty());
}

TEST_P(Edge, ChunksOfHalfASecondGoToTheWavePlayer) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(zorna::ZornaSpeak("Bom dia, tudo bem? Vamos ver o que diz."));
  std::vector<std::string> images = Images();
  ASSERT_GE(images.size(), 2u);
  // At 16 kHz, 16 bits, mono, a millisecond is 32 bytes, so 15200 bytes are 475 ms. The last chunk
  // is left out of the check because it holds whatever remains.
  for (size_t i = 0; i + 1 < images.size(); ++i) EXPECT_EQ(images[i], "image 16000 16 1 15200");
  // Every sample asked for reaches the device, at 16 kHz, 16 bits, mono.
  while (gnwav::WaveBusy()) platform::WaitMessage();
  // Compared only after the wave player has run dry: chunks still waiting would be in the queued
  // sum but not in the played one.
  EXPECT_EQ(PlayedBytes(), QueuedBytes());
  if (Fake()) {
    EXPECT_EQ(PlayedBytes(), static_cast<size_t>(AskedMs(Log()) * 32));
  }
  for (const auto& w : Writes()) EXPECT_EQ(w.format.rate, 16000u);
}

TEST_P(Edge, TheShortestSoundIsQueuedAsTwoHundredFiftySixBytesWithSilenceAfter) {
  ASSERT_TRUE(Open());
  // With 0.05 the sound asked for "a" must come out under 8 ms, which is 256 bytes at 32 a
  // millisecond.
  zorna::ZornaSetFactors(1.0, 0.05);
  EXPECT_TRUE(zorna::ZornaSpeak("a"));
  if (!Fake()) {
    // br1 makes next to nothing of so short a text: never a chunk under 256 bytes.
    for (const std::string& l : Images()) EXPECT_GE(std::stoul(l.substr(17)), 256u) << l;
    return;
  }
  size_t sound = static_cast<size_t>(AskedMs(Log()) * 32);
  ASSERT_GT(sound, 0u);
  // Without these two bounds the check of the silence would prove nothing: a sound of 256 bytes or
  // more leaves no bytes to fill.
  ASSERT_LT(sound, 256u);
  EXPECT_EQ(Images(), std::vector<std::string>{"image 16000 16 1 256"});
  while (gnwav::WaveBusy()) platform::WaitMessage();
  ASSERT_EQ(Writes().size(), 1u);
  const std::vector<uint8_t> b = Writes()[0].bytes;  // a copy: Writes() gives a temporary
  ASSERT_EQ(b.size(), 256u);
  for (size_t i = sound; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

// Each Edge test runs once per value, those defined further down as well, since the tests are
// expanded when the program starts. The value is also the end of the test's name, so it may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Synth, Edge, ::testing::Values("falso", "br1"), [](const auto& info) { return info.param; });

TEST_P(Edge, FastAndCutSpeechAreOffWhileItPlaysAndComeBackAfter) {
  ASSERT_TRUE(Open());
  gnwav::SetPlayback({.fast_rate = true, .cut_speech = true});
  zorna::ZornaSpeak("tudo bem");
  // Playing() still reports both settings after the call; that they did not touch the sound is
  // seen in the formats of the writes, checked below.
  EXPECT_TRUE(gnwav::Playing().fast_rate && gnwav::Playing().cut_speech);
  gnwav::SetPlayback({});
  while (gnwav::WaveBusy()) platform::WaitMessage();
  for (const auto& w : Writes()) EXPECT_EQ(w.format.rate, 16000u);
  for (const auto& w : Writes()) EXPECT_EQ(w.format.bits, 16);
}

TEST_P(Edge, InFileModeTheHeaderHoldsTheSizesAfterClose) {
  std::string wav = Path("saida.wav");
  // The output file is named before the open, which is where it is created: a path that cannot be
  // created fails the open, not this call.
  zorna::ZornaSetOutputFile(wav);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(zorna::ZornaSpeak("Bom dia, tudo bem?"));
  EXPECT_TRUE(zorna::ZornaSpeak("Outra frase."));
  EXPECT_FALSE(zorna::ZornaBusy());
  EXPECT_TRUE(Images().empty());
  zorna::ZornaClose();
  std::string f = testsupport::ReadFile(wav);
  ASSERT_GT(f.size(), 44u);
  auto* p = reinterpret_cast<const uint8_t*>(f.data());
  // Offset 40 holds the size of the sound and offset 4 the size of all that follows the first 8
  // bytes: a file of 1044 bytes must say 1000 and 1036. The rest are the rate, the bytes a second
  // (16000 * 2), the bytes a sample and the bits.
  EXPECT_EQ(platform::ReadLe32(p + 40), f.size() - 44);
  EXPECT_EQ(platform::ReadLe32(p + 4), f.size() - 8);
  EXPECT_EQ(platform::ReadLe32(p + 24), 16000u);
  EXPECT_EQ(platform::ReadLe32(p + 28), 32000u);
  EXPECT_EQ(platform::ReadLe16(p + 32), 2);
  EXPECT_EQ(platform::ReadLe16(p + 34), 16);
  // After a file-mode close, stop and busy still act as in file mode.
  EXPECT_FALSE(zorna::ZornaBusy());
  EXPECT_EQ(ChildProcesses(), 0);
}

TEST_F(Driver, WithoutARegistryEntryTheBareNameGoesToTheSynthesizer) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  Put("br4", zornatest::FakeDatabase());
  // The results are kept and checked only after the way back to the old folder: the working folder
  // belongs to the whole process, and an ASSERT that failed in between would leave the later tests
  // in this one.
  bool bare = Open("br4");
  Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br4]\n@=\"" + db_ + "\"\n");
  zorna::ResetZorna();
  bool listed = Open("br4");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(bare);
  EXPECT_TRUE(listed);
  std::vector<std::string> args;
  for (const std::string& l : Log())
    if (l.rfind("args", 0) == 0) args.push_back(l);
  ASSERT_FALSE(args.empty());
  // The first child is the trial run; later ones (the spare among them) may
  // carry -e, the option that keeps a missing diphone from being fatal.
  auto database_of = [](std::string line) {
    // Takes off "args " and then the optional "-e ", so that a trial run and a later child compare
    // equal.
    line = line.substr(5);
    if (line.rfind("-e ", 0) == 0) line = line.substr(3);
    return line;
  };
  EXPECT_EQ(database_of(args.front()), "br4 - -.raw");
  EXPECT_EQ(database_of(args.back()), db_ + " - -.raw");
}

TEST_F(Driver, ADatabaseNameLikeAnOptionIsStillAPath) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  Put("-i", zornatest::FakeDatabase());
  bool ok = Open("-i");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(ok);
  // A bare "-i" would be read by the synthesizer as an option, so the path must arrive with "./"
  // before it. The line is copied because Log() gives a temporary.
  const std::string first = Log().front(), tail = " ./-i - -.raw";
  // Only the end of the line is compared, so options may stand before the path. The min keeps the
  // unsigned subtraction from wrapping when the line is shorter than the tail.
  EXPECT_EQ(first.substr(first.size() - std::min(first.size(), tail.size())), tail) << first;
}

// The expected factors follow 0.8 - speed / 15 for the duration and 1 + pitch / 11 for the pitch:
// speed 3 gives 0.8 - 0.2 = 0.6, and pitch -5 gives 6 / 11.
struct FrontCase {
  int speed, pitch;
  double duration_factor, pitch_factor;
};

TEST_F(Driver, TheFrontTurnsSpeedAndPitchIntoFactors) {
  Registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\br4]\n@=\"" + db_ + "\"\n");
  Ini("[ZORNATTS]\nDIR=" + data_ + "\n");
  // Loaded only once the registry and the configuration are written; the front's opens below name
  // no database and depend on what is read here.
  zorna::LoadZornaSettings();
  for (FrontCase c :
       {FrontCase{0, 0, 0.8, 1.0}, {3, 0, 0.6, 1.0}, {10, 11, 0.8 - 10 / 15.0, 2.0}, {-3, -5, 1.0, 6 / 11.0}}) {
    bool ok = zorna::ZornaServerOpen(7, c.speed, c.pitch, "");
    EXPECT_TRUE(ok) << c.speed;
    EXPECT_DOUBLE_EQ(zorna::Zorna().duration_factor, c.duration_factor) << c.speed;
    EXPECT_DOUBLE_EQ(zorna::Zorna().pitch_factor, c.pitch_factor) << c.pitch;
    zorna::ZornaServerClose();
  }
  // Speed 10: a phoneme of 100 ms lasts 13.
  ASSERT_TRUE(zorna::ZornaServerOpen(0, 10, 0, ""));
  std::vector<std::string> lines =
      zorna::BuildPhonemeLines({";555|zz", "zz", ""}, zorna::Zorna().pitch_factor, zorna::Zorna().duration_factor);
  bool found = false;
  // The space after 13 matters: without it a line such as "zz 130 " would match too.
  for (const std::string& l : lines) found |= l.rfind("zz 13 ", 0) == 0;
  EXPECT_TRUE(found);
  zorna::ZornaServerClose();
}

struct SettingsCase {
  const char* name;
  std::string ini, reg;
  std::string database, directory;
};

// The registry case finds the key BR4 for the name br4, so case does not count, and its folder is
// the registered path without the last part. In the configuration case DIR wins over the registry,
// and a backslash is added even to a path with forward slashes.
TEST_F(Driver, SettingsComeFromTheConfigurationThenTheRegistry) {
  const std::string br4 =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\BR4]\n@=\"C:\\\\mbrola\\\\br4\\\\br4\"\n";
  for (const SettingsCase& c : {
           SettingsCase{"nothing set", "", "", "br4", "\\kelbor\\zornatts\\"},
           SettingsCase{"registry", "", br4, "br4", "C:\\mbrola\\br4\\"},
           SettingsCase{"configuration", "[ZORNATTS]\nMBROLA_DB=br1\nDIR=/dados/z\nBASE=pt\n", br4, "br1",
                        "/dados/z\\"},
       }) {
    Ini(c.ini);
    Registry(c.reg);
    zorna::LoadZornaSettings();
    const zorna::ZornaSettings& s = zorna::ZornaFrontSettings();
    EXPECT_EQ(s.database, c.database) << c.name;
    EXPECT_EQ(s.directory, c.directory) << c.name;
    // Only the configuration case sets BASE; the other two must fall back to "portug".
    EXPECT_EQ(s.prosody, c.directory + (c.ini.empty() ? "portug" : "pt") + ".pro") << c.name;
  }
}

TEST_P(Edge, ServerBusyWithAKeyWaitingStopsTheSoundAndLeavesTheKey) {
  ASSERT_TRUE(Open());
  zorna::ZornaSpeak("Bom dia, tudo bem?");
  ASSERT_TRUE(zorna::ZornaServerBusy());
  gncrt::QueueKey('x');
  // The question itself stops the sound: the wave player is idle right after it, with no loop to
  // drain it.
  EXPECT_FALSE(zorna::ZornaServerBusy());
  EXPECT_FALSE(gnwav::WaveBusy());
  EXPECT_TRUE(gncrt::KeyPressed());
  EXPECT_EQ(gncrt::ReadKey(), 'x');
}

TEST_P(Edge, AKeyCutsALongTextAndTheNextOneStartsClean) {
  ASSERT_TRUE(Open());
  std::string text = LongText(200);
  KeyAt(1000);
  zorna::ZornaSpeak(text);
  EXPECT_TRUE(gncrt::KeyPressed());
  // The text runs a minute; the sound stopped after about a second.
  EXPECT_LT(Elapsed(), 1200u);
  // 192000 bytes are six seconds of sound, well short of the minute that the whole text lasts.
  EXPECT_LT(PlayedBytes(), 32000u * 6);
  EXPECT_FALSE(gnwav::WaveBusy());
  EXPECT_LE(ChildProcesses(), 2);
  // A key still waiting would cut the next text as well.
  gncrt::ClearKeys();
  platform::headless::ClearCapture();
  zorna::ZornaSpeak("tudo bem");
  while (gnwav::WaveBusy()) platform::WaitMessage();
  size_t after_cut = PlayedBytes();
  platform::headless::ClearCapture();
  zorna::ZornaSpeak("tudo bem");
  while (gnwav::WaveBusy()) platform::WaitMessage();
  // The same text is spoken twice, first right after the cut and then after a normal run. Sound
  // left over from the cut text would make the first one longer.
  EXPECT_EQ(after_cut, PlayedBytes());
}

TEST_F(Driver, SoundStartsBeforeTheWholeTextIsMade) {
  // The stand-in stops answering near the end of the text: what it made of
  // the first phrases is already queued.
  setenv("FAKE_MBROLA", "stall:400", 1);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(zorna::ZornaSpeak(LongText(200)));
  // The call fails because of the stall, yet the sound made before it must be there: ten full
  // chunks of 15200 bytes are 4.75 s.
  EXPECT_GE(Images().size(), 10u);
}

TEST_F(Driver, AChildKilledInTheMiddleFailsTheTextAndTheRestIsStillSpoken) {
  setenv("FAKE_MBROLA", "die:30", 1);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(zorna::ZornaSpeak(LongText(40)));
  // A child takes its environment when it starts, so the fault is gone only for children started
  // from here on.
  unsetenv("FAKE_MBROLA");
  // Lines after the failure went to a new child: sound came after it.
  EXPECT_GE(Images().size(), 2u);
  EXPECT_LE(ChildProcesses(), 2);
  platform::headless::ClearCapture();
  // One failed text does not spoil the engine: the next one succeeds without another open.
  EXPECT_TRUE(zorna::ZornaSpeak("tudo bem"));
}

TEST_F(Driver, AChildThatNeverAnswersIsGivenUpWithinTheWait) {
  setenv("FAKE_MBROLA", "stall:5", 1);
  ASSERT_TRUE(Open());
  // The clock starts after the open, so the trial run is not part of the measured wait.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(zorna::ZornaSpeak("Bom dia, tudo bem?"));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
}

struct OpenFault {
  const char* name;
  std::string file;     // data file spoilt ("" for none)
  std::string content;  // its new content; "-" removes it
  std::string error;    // the last error text (UTF-8)
};

class OpenFaults : public zornatest::Engine, public ::testing::WithParamInterface<OpenFault> {};

TEST_P(OpenFaults, FailTheOpenWithTheirTextAndLeaveNoChild) {
  const OpenFault& f = GetParam();
  std::string path = data_ + f.file;
  if (f.content == "-")
    std::remove(path.c_str());
  else
    testsupport::WriteFile(path, f.content);
  EXPECT_FALSE(Open());
  // The engine keeps its error text in code page 1252, where "ê" is one byte; in the UTF-8 of the
  // expected text it is two, so it is converted first.
  EXPECT_EQ(platform::Cp1252ToUtf8(zorna::ZornaLastError()), f.error);
  EXPECT_EQ(ChildProcesses(), 0);
  EXPECT_FALSE(zorna::MbrolaBound());
}

// A missing diphone list is a fault only because the fixture's default database yields no list
// either; with a readable header in the database the open succeeds. The case without durations
// shows that a prosody file that exists can still be refused.
INSTANTIATE_TEST_SUITE_P(
    Data, OpenFaults,
    ::testing::Values(OpenFault{"rules_missing", "portug.nrl", "-", "Erro na base de dados de português"},
                      OpenFault{"respellings_missing", "portug.exc", "-", "Erro na base de dados de português"},
                      OpenFault{"abbreviations_missing", "portug.abr", "-", "Erro no arquivo de abreviaturas"},
                      OpenFault{"prosody_missing", "portug.pro", "-", "Erro no arquivo de prosódia"},
                      OpenFault{"prosody_without_durations", "portug.pro", "[CHAVES]\nE=CO\n",
                                "Erro no arquivo de prosódia"},
                      OpenFault{"diphones_missing", "portug.dfn", "-", "Erro no arquivo de prosódia"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Driver, AnOutputFileThatCannotBeCreatedFailsTheOpen) {
  zorna::ZornaSetOutputFile(Path("nao/existe/saida.wav"));
  EXPECT_FALSE(Open());
  EXPECT_EQ(platform::Cp1252ToUtf8(zorna::ZornaLastError()), "Arquivo de saída não pode ser criado");
  EXPECT_EQ(ChildProcesses(), 0);
}

TEST_F(Driver, WithoutTheProgramOrTheDatabaseTheOpenFailsWithoutAnErrorText) {
  setenv("GARNEL_MBROLA", "/nada/mbrola", 1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(zorna::ZornaLastError(), "");
  EXPECT_FALSE(zorna::ZornaOpenFailure().empty());
  // The working program is put back, so the database is the only thing wrong in the second open.
  setenv("GARNEL_MBROLA", zornatest::FakeProgram().c_str(), 1);
  EXPECT_FALSE(Open(Path("nada.db")));
  EXPECT_EQ(zorna::ZornaLastError(), "");
  EXPECT_EQ(ChildProcesses(), 0);
}

TEST_F(Driver, TheRealVoiceSpeaksASentenceAsLongAsEspeakDoes) {
  std::string br1 = zornatest::RealDatabase();
  unsetenv("GARNEL_MBROLA");
  if (br1.empty() || !platform::mbrola::LoadLibrary(nullptr)) GTEST_SKIP() << "sem mbrola-br1";
  std::string wav = Path("br1.wav");
  zorna::ZornaSetOutputFile(wav);
  ASSERT_TRUE(Open(br1));
  // 1.0 and 0.8 are the factors that the front gives for pitch 0 and speed 0.
  zorna::ZornaSetFactors(1.0, 0.8);
  EXPECT_TRUE(zorna::ZornaSpeak("Bom dia, tudo bem? Eu sou o motor com a voz do MBROLA."));
  zorna::ZornaClose();
  std::string f = testsupport::ReadFile(wav);
  ASSERT_GT(f.size(), 44u);
  const int16_t* s = reinterpret_cast<const int16_t*>(f.data() + 44);
  size_t n = (f.size() - 44) / 2;
  double seconds = n / 16000.0, sum = 0;
  // Summed as doubles: the square of one 16-bit sample can reach 2^30, so a few of them would
  // overflow an int.
  for (size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
  // espeak-ng's mb-br1 says it in 2.75 s with an RMS of about 5200.
  EXPECT_GT(seconds, 2.0);
  EXPECT_LT(seconds, 4.0);
  EXPECT_GT(std::sqrt(sum / n), 2500);
  // A pause after "dia," and after "bem?": 100 ms or more below a low level.
  int pauses = 0, quiet = 0;
  // Each window is 320 samples, or 20 ms, and five quiet ones in a row make the 100 ms. Testing
  // for exactly 5 counts a longer pause once: ten quiet windows still add one.
  for (size_t k = 0; k + 320 <= n; k += 320) {
    double e = 0;
    for (size_t i = k; i < k + 320; ++i) e += double(s[i]) * s[i];
    if (std::sqrt(e / 320) < 200) {
      if (++quiet == 5) ++pauses;
    } else {
      quiet = 0;
    }
  }
  EXPECT_GE(pauses, 2);
}

}  // namespace
