// Start-up of the synthesizer: directories, database files, rules and
// respellings; what is left after a failed start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "diphone/gnsint.h"
#include "diphone/gntradutor.h"
#include "support/fifo.h"
#include "synth_fixture.h"

namespace {
namespace fs = std::filesystem;

// A table of spoiled voices drives most of this: a complete voice is built on disk, one thing in
// it is broken, and the start must answer with the table's code, 0 for success, 1 for a directory
// or database file, 2 for the translator's rules or respellings. The synthesizer is then closed
// and asked to speak, which must produce no images. Two further tests write their own
// configuration to check the built-in directories and backslash paths. The database name and
// GARNEL_DATA_ROOT are process-wide, so they have to be set before each start that depends on
// them.
struct StartCase {
  const char* what;
  // Runs after the voice and its database are written and before the start. It changes only the
  // disk: after a rename the Voice's own paths still hold the old names.
  std::function<void(const synthtest::Voice&)> spoil;
  int result;
  bool needs_translator;  // the result comes from the rule translator's loading
};

// Folder and Fifo share one signature so that Replace can take either as a plain function pointer.
void Folder(const std::string& path) { fs::create_directory(path); }
void Fifo(const std::string& path) { testsupport::MakeFifo(path); }
// The old entry goes first because the new one, of another kind, takes exactly the same name.
void Replace(const std::string& path, void (*make)(const std::string&)) {
  fs::remove(path);
  make(path);
}

// The first row is the control: with nothing spoiled the start must give 0, otherwise the failures
// expected further down would prove nothing about their own cause.
const StartCase kCases[] = {
    {"everything present", [](const synthtest::Voice&) {}, 0, false},
    {"no letters directory", [](const synthtest::Voice& v) { fs::remove_all(v.letters); }, 1, false},
    {"letters path is a file",
     [](const synthtest::Voice& v) {
       // The path still exists afterwards, so this row fails only if the start checks that it is a
       // directory and not merely that something is there.
       fs::remove_all(v.letters);
       synthtest::WriteText(v.letters, "x");
     },
     1, false},
    {"no diphone directory", [](const synthtest::Voice& v) { fs::remove_all(v.diphones); }, 1, false},
    {"no index", [](const synthtest::Voice& v) { fs::remove(v.diphones + "/TESTE.IND"); }, 1, false},
    {"no data file", [](const synthtest::Voice& v) { fs::remove(v.diphones + "/TESTE.DIF"); }, 1, false},
    // Names are matched without regard to case, as the configuration expects.
    {"files named in lower case",
     [](const synthtest::Voice& v) {
       // The database is still requested as TESTE, so the lookup has to bridge both an
       // all-lower-case name and a mixed one.
       fs::rename(v.diphones + "/TESTE.IND", v.diphones + "/teste.ind");
       fs::rename(v.diphones + "/TESTE.DIF", v.diphones + "/Teste.Dif");
       fs::rename(v.diphones + "/regras.rgr", v.diphones + "/REGRAS.RGR");
     },
     0, false},
    // The folders' names on disk are UTF-8; the configuration's reach the
    // synthesizer in code page 1252.
    {"folders named with accents",
     [](const synthtest::Voice& v) {
       // A rename carries the contents along, so the database and rules written earlier are found
       // in the new folders.
       fs::rename(v.letters, v.root + "/letr\xc3\xa1s");
       fs::rename(v.diphones, v.root + "/difon\xc3\xa9s");
       synthtest::WriteText(
           v.root + "/config/garnel/GARNEL.INI",
           "[TRADUTOR]\ndirLetras=" + v.root + "/letr\xc3\xa1s\nDIRDIFONES=" + v.root + "/difon\xc3\xa9s\n");
     },
     0, false},
    {"index named otherwise",
     [](const synthtest::Voice& v) { fs::rename(v.diphones + "/TESTE.IND", v.diphones + "/TESTES.IND"); }, 1, false},
    {"no rules", [](const synthtest::Voice& v) { fs::remove(v.diphones + "/regras.rgr"); }, 2, true},
    {"no respellings", [](const synthtest::Voice& v) { fs::remove(v.diphones + "/portug.exc"); }, 2, true},
    // A folder or a FIFO where a file belongs counts as missing, at once.
    {"index is a folder", [](const synthtest::Voice& v) { Replace(v.diphones + "/TESTE.IND", Folder); }, 1, false},
    {"index is a FIFO", [](const synthtest::Voice& v) { Replace(v.diphones + "/TESTE.IND", Fifo); }, 1, false},
    {"data file is a folder", [](const synthtest::Voice& v) { Replace(v.diphones + "/TESTE.DIF", Folder); }, 1, false},
    {"data file is a FIFO", [](const synthtest::Voice& v) { Replace(v.diphones + "/TESTE.DIF", Fifo); }, 1, false},
    {"rules are a folder", [](const synthtest::Voice& v) { Replace(v.diphones + "/regras.rgr", Folder); }, 2, true},
    {"respellings are a FIFO", [](const synthtest::Voice& v) { Replace(v.diphones + "/portug.exc", Fifo); }, 2, true},
};

// Runs the half of the table that matches the flag, so that translator failures are reported under
// a test of their own while the sequence of steps stays the same for both.
void CheckStart(bool translator_cases) {
  synthtest::InitHeadless();
  for (const StartCase& c : kCases) {
    if (c.needs_translator != translator_cases) continue;
    // Spoiling is destructive, so each row gets a fresh voice.
    synthtest::Voice v = synthtest::MakeVoice("start");
    synthtest::WriteDatabase(v.diphones, "TESTE", {{"$A", {300, 30, 300}}});
    c.spoil(v);
    gnsint::SetVoiceDatabase("TESTE");
    // EXPECT lets the remaining rows run after a failure, and the label tells which row it was,
    // since all rows share this line.
    EXPECT_EQ(gnsint::StartSynthesizer(), c.result) << c.what;
    // Closing is safe whatever happened, and a closed synthesizer is silent.
    gnsint::CloseSynthesizer();
    // Capturing begins only after the close, so anything caught here comes from the speak call on
    // a closed synthesizer.
    synthtest::Capture capture;
    capture.Start();
    gnsint::SpeakPhonemes("[A]", 0);
    capture.Stop();
    EXPECT_TRUE(capture.images.empty()) << c.what;
    // A second close in a row, with a refused speak between them, must also be harmless.
    gnsint::CloseSynthesizer();
  }
}

TEST(SynthStart, ReportsADirectoryOrDatabaseFileThatCannotBeOpened) { CheckStart(false); }

TEST(SynthStart, ReportsRulesOrRespellingsThatCannotBeRead) {
  CheckStart(true);
}

TEST(SynthStart, BuiltInDirectoriesAreThoseOfTheDataRoot) {
  synthtest::InitHeadless();
  synthtest::Voice v = synthtest::MakeVoice("root");
  // No directory keys: c:\kelbor\som\letras and c:\kelbor\som\difones.
  synthtest::WriteText(v.root + "/config/garnel/GARNEL.INI", "[TRADUTOR]\n");
  // This folder takes the place of c:\kelbor, so the built-in som\letras becomes share/som/letras
  // beneath it.
  std::string data_root = v.root + "/share";
  fs::create_directories(data_root + "/som/letras");
  fs::create_directories(data_root + "/som/difones");
  // Without a recursive option this copies just the files directly in the folder, which brings the
  // rules and respellings along; the database is written separately under its own name.
  fs::copy(v.diphones, data_root + "/som/difones");
  synthtest::WriteDatabase(data_root + "/som/difones", "DIFONES2", {{"$A", {300, 30, 300}}});
  const char* old = std::getenv("GARNEL_DATA_ROOT");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
  // pointer serves only to tell whether the variable was set.
  std::string saved = old ? old : "";
  setenv("GARNEL_DATA_ROOT", data_root.c_str(), 1);
  gnsint::SetVoiceDatabase("DIFONES2");
  EXPECT_EQ(gnsint::StartSynthesizer(), 0);
  gnsint::CloseSynthesizer();
  // Taking the data file away from the data root must turn the result into 1, which shows that the
  // first start really read from there.
  fs::remove(data_root + "/som/difones/DIFONES2.DIF");
  EXPECT_EQ(gnsint::StartSynthesizer(), 1);
  gnsint::CloseSynthesizer();
  // An unset variable is unset again rather than left empty, so later tests in the process see the
  // environment as it was.
  if (old)
    setenv("GARNEL_DATA_ROOT", saved.c_str(), 1);
  else
    unsetenv("GARNEL_DATA_ROOT");
}

TEST(SynthStart, WindowsStylePathsInTheConfiguration) {
  synthtest::InitHeadless();
  synthtest::Voice v = synthtest::MakeVoice("winpath");
  synthtest::WriteDatabase(v.diphones, "TESTE", {{"$A", {300, 30, 300}}});
  // Copies are converted because v.root must keep its real slashes for writing the configuration.
  std::string letters = v.letters, diphones = v.diphones;
  for (char& c : letters)
    if (c == '/') c = '\\';
  for (char& c : diphones)
    if (c == '/') c = '\\';
  // The letters path gets a trailing backslash and the diphones path does not, so both forms have
  // to be accepted.
  synthtest::WriteText(v.root + "/config/garnel/GARNEL.INI",
                       "[TRADUTOR]\ndirLetras=" + letters + "\\\nDIRDIFONES=" + diphones + "\n");
  gnsint::SetVoiceDatabase("TESTE");
  EXPECT_EQ(gnsint::StartSynthesizer(), 0);
  gnsint::CloseSynthesizer();
}

}  // namespace
