// What a word opens, and the real launcher running a program with exactly
// the arguments it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/cp1252.h"
#include "platform/launcher.h"
#include "platform/trace.h"
#include "launch/gnopen.h"
#include "support/run.h"

namespace {
namespace fs = std::filesystem;

// Checks how a typed text becomes a program with an argument or a document for the desktop, and
// what then really gets started. The table cases feed ResolveTarget a made-up folder and
// configuration, so nothing runs. WordToOpen is checked on its own and then chained into
// ResolveTarget, as for a word taken from a field. The OpenTarget tests mostly put a Recorder in
// the launcher's place, while the RealLauncher tests start true processes and look at the files
// these leave behind. Launcher, current folder and PATH belong to the whole process, so tests that
// change them put them back.
struct OpenCase {
  const char* name;
  std::string text;
  std::map<std::string, std::string> config;  // keys of section GARNEL
  // True when no program was found for the text; the target then stands in program and argument is
  // empty.
  bool document;
  std::string program;
  // Empty too when the text itself names the program: calc.exe gives /home/ana/docs/calc.exe and
  // no argument.
  std::string argument;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a failing parameter by
// its name.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class ResolveCases : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ResolveCases, ProgramAndArgument) {
  const OpenCase& c = GetParam();
  // A missing key and a key with an empty value both come back as an empty string, so
  // ResolveTarget cannot tell them apart; the cases without a program and with an empty one expect
  // the same document.
  gnopen::Target t = gnopen::ResolveTarget(c.text, "/home/ana/docs", [&](const std::string& type) {
    auto it = c.config.find("PROG." + type);
    return it == c.config.end() ? std::string() : it->second;
  });
  EXPECT_EQ(t.document, c.document);
  EXPECT_EQ(t.program, c.program);
  EXPECT_EQ(t.argument, c.argument);
}

// Addresses have no type of their own and are looked up under HTM.
const std::map<std::string, std::string> kBrowser = {{"PROG.HTM", "firefox"}};

const OpenCase kCases[] = {
    {"Https", "https://exemplo.com.br/a?b=1", kBrowser, false, "firefox", "https://exemplo.com.br/a?b=1"},
    {"Http", "http://exemplo.com.br", kBrowser, false, "firefox", "http://exemplo.com.br"},
    {"Www", "www.exemplo.com.br", kBrowser, false, "firefox", "www.exemplo.com.br"},
    {"WwwWithoutBrowserGoesToDesktop", "www.exemplo.com.br", {}, true, "www.exemplo.com.br", ""},
    // Upper case is no address: typed by its first dot, here COM, a program.
    {"UpperHttpIsNoAddress", "HTTP://EXEMPLO.COM", kBrowser, false, "/home/ana/docs/HTTP://EXEMPLO.COM", ""},
    {"UpperHttpTypedByDot", "HTTP://x.txt", {{"PROG.TXT", "gedit"}}, false, "gedit", "./HTTP://x.txt"},
    {"UpperWwwIsNoAddress", "WWW.X.ORG", {{"PROG.X.O", "nada"}}, false, "nada", "./WWW.X.ORG"},
    {"ProgramInCurrentDirectory", "calc.exe", kBrowser, false, "/home/ana/docs/calc.exe", ""},
    {"ProgramTypeInUpperCase", "Jogo.CoM", {}, false, "/home/ana/docs/Jogo.CoM", ""},
    {"ProgramInSubdirectory", "bin\\calc.exe", {}, false, "/home/ana/docs/bin/calc.exe", ""},
    {"ProgramWithDrive", "c:\\x\\calc.exe", {}, false, "/x/calc.exe", ""},
    {"ProgramFromRoot", "\\x\\calc.exe", {}, false, "/x/calc.exe", ""},
    {"ProgramLinuxAbsolute", "/opt/x/calc.exe", {}, false, "/opt/x/calc.exe", ""},
    {"DocumentWithProgram", "carta.txt", {{"PROG.TXT", "c:\\prog\\editor"}}, false, "/prog/editor", "./carta.txt"},
    {"DocumentWithoutProgram", "carta.txt", {}, true, "./carta.txt", ""},
    {"DocumentWithEmptyProgram", "carta.txt", {{"PROG.TXT", ""}}, true, "./carta.txt", ""},
    {"DocumentPathTheWindowsWay", "cartas\\maio.txt", {}, true, "./cartas/maio.txt", ""},
    {"TypeFromFirstDot",
     "nome.longo.doc",
     {{"PROG.LON", "abre-lon"}, {"PROG.DOC", "errado"}},
     false,
     "abre-lon",
     "./nome.longo.doc"},
    {"ShortType", "nota.tx", {{"PROG.TX", "editor"}}, false, "editor", "./nota.tx"},
    {"NoDotTypeFromFirstThree", "leiame", {{"PROG.LEI", "leitor"}}, false, "leitor", "./leiame"},
    {"ShellSignsStayInTheName",
     "a;b $(rm -rf x) `id` c.txt",
     {{"PROG.TXT", "editor"}},
     false,
     "editor",
     "./a;b $(rm -rf x) `id` c.txt"},
    {"ShellSignsInAProgramName", "x;rm -rf y.exe", {}, false, "/home/ana/docs/x;rm -rf y.exe", ""},
    // A document never reaches a program as an option or a command: it is
    // a path, absolute or beginning with ./.
    {"DashedDocumentIsAPath", "-x.txt", {}, true, "./-x.txt", ""},
    {"DriveBeforeADash", "d:--help", {}, true, "/home/ana/docs/--help", ""},
    {"WordAProgramWouldRun", "+!touch${IFS}x;.txt", {{"PROG.TXT", "vim"}}, false, "vim", "./+!touch${IFS}x;.txt"},
    {"DocumentFromTheRootStaysAbsolute", "c:\\x\\carta.txt", {{"PROG.TXT", "vim"}}, false, "vim", "/x/carta.txt"},
    // A program named with a drive or a folder runs from that place only.
    {"DriveWithoutFolderIsTheCurrentFolder", "c:a.exe", {}, false, "/home/ana/docs/a.exe", ""},
    {"ConfiguredProgramWithDrive",
     "carta.txt",
     {{"PROG.TXT", "c:editor"}},
     false,
     "/home/ana/docs/editor",
     "./carta.txt"},
    // Relative names stay relative to the current folder; ./ and ../ give no type.
    {"ProgramInTheFolderAbove", "../x.exe", {}, false, "/home/ana/docs/../x.exe", ""},
    {"ProgramHereWithDot", ".\\x.exe", {}, false, "/home/ana/docs/./x.exe", ""},
    {"DocumentInTheFolderAbove", "../carta.txt", {{"PROG.TXT", "vim"}}, false, "vim", "./../carta.txt"},
};

// The names become part of the test names, so each must be unique and hold letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Texts, ResolveCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// F12's word: the signs that wrap a name go, a relative name stays
// relative, and closing brackets go with their opening ones.
TEST(WordToOpen, Table) {
  const std::pair<const char*, const char*> kRows[] = {
      {"\"www.exemplo.com.br\".", "www.exemplo.com.br"},
      {"carta.txt,", "carta.txt,"},  // not a wrapping sign
      {"carta.txt.", "carta.txt"},
      {"-/x.exe", "-/x.exe"},
      {"._/etc/passwd.txt", "._/etc/passwd.txt"},
      {"--/x.exe", "--/x.exe"},
      {"*\\x.exe", "*\\x.exe"},
      {"-c:\\x.exe", "-c:\\x.exe"},
      {"=>/etc/x.txt", "=>/etc/x.txt"},
      {"(-/x.exe)", "-/x.exe"},
      {"(../x.exe)", "../x.exe"},
      {"[carta.txt]", "carta.txt"},
      {"{carta.txt}.", "carta.txt"},
      {"<http://a.b/c>", "http://a.b/c"},
      {"((a.txt))", "a.txt"},
      {"(a.txt))", "a.txt)"},  // one bracket opened, one closed
      {"a.txt)", "a.txt)"},    // a closing bracket alone stays
      {"x(1).txt", "x(1).txt"},
      {"./x.exe", "./x.exe"},
      {"_../x.exe", "_../x.exe"},
      {"\"/usr/bin/x.exe\"", "/usr/bin/x.exe"},  // quoted, a path from the root stays one
      {"(c:\\x.exe)", "c:\\x.exe"},
      {"\"(.-_", ""},
      {"", ""},
  };
  for (const auto& [word, want] : kRows) EXPECT_EQ(gnopen::WordToOpen(word), want) << word;
}

// What F12's words run: none of them reaches the root folder.
TEST(WordToOpen, RelativeWordsResolveBelowTheCurrentFolder) {
  for (const char* word : {"-/x.exe", "._/etc/passwd.txt", "-c:\\x.exe", "(-/x.exe)"}) {
    gnopen::Target t =
        gnopen::ResolveTarget(gnopen::WordToOpen(word), "/home/ana/docs", [](const std::string&) { return ""; });
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    // Programs come out below the current folder, documents with ./ in front.
    EXPECT_TRUE(t.program.rfind("/home/ana/docs/", 0) == 0 || t.program.rfind("./", 0) == 0)
        << word << " -> " << t.program;
  }
}

TEST(ResolveTarget, KeepsFirst255Characters) {
  std::string text = "www." + std::string(300, 'a');
  gnopen::Target t = gnopen::ResolveTarget(text, "/", [](const std::string&) { return std::string("b"); });
  EXPECT_EQ(t.argument, text.substr(0, 255));
}

TEST(ResolveTarget, CurrentDirectoryWithSeparatorIsNotDoubled) {
  gnopen::Target t = gnopen::ResolveTarget("calc.exe", "/", [](const std::string&) { return std::string(); });
  EXPECT_EQ(t.program, "/calc.exe");
}

// Launcher that starts nothing and reports success, keeping what it was asked for. Each entry of
// runs is the program followed by its arguments, so runs[0][0] is the first program; documents go
// to their own list.
class Recorder final : public platform::Launcher {
 public:
  bool Run(const std::string& program, const std::vector<std::string>& args, std::string*) override {
    runs.push_back({program});
    runs.back().insert(runs.back().end(), args.begin(), args.end());
    return true;
  }
  bool OpenDocument(const std::string& target, std::string*) override {
    documents.push_back(target);
    return true;
  }
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> documents;
};

TEST(OpenTarget, DocumentGoesToTheDesktopAndProgramsRunWithOneArgument) {
  Recorder r;
  // The launcher is held by pointer to a local, so it must be taken off before r goes out of
  // scope, and before any fatal check could return early.
  platform::SetLauncher(&r);
  gnopen::OpenTarget("carta;rm x.txt");
  // An empty text opens nothing: the lists below hold the one document and no run.
  gnopen::OpenTarget("");
  platform::SetLauncher(nullptr);
  EXPECT_EQ(r.documents, (std::vector<std::string>{"./carta;rm x.txt"}));
  EXPECT_TRUE(r.runs.empty());
}

// A script that writes each argument it got on a line of its own.
std::string ArgumentWriter(const std::string& dir) {
  std::string path = dir + "/args";
  // "$@" in quotes keeps each argument whole, and "$0.out" puts the result beside the script, so
  // the test reads it at the program's path plus .out.
  testsupport::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
  // Without the execute bit the launcher could not start the script.
  chmod(path.c_str(), 0755);
  return path;
}

TEST(RealLauncher, RunsTheProgramWithExactlyTheArgumentGiven) {
  std::string dir = testsupport::TempDir("launch");
  std::string program = ArgumentWriter(dir);
  // Three ways for a shell to run a second command, each leaving a file of its own, so that a
  // failure shows which one took effect.
  std::string argument = "a;b $(touch " + dir + "/injected) `touch " + dir + "/also` c && touch " + dir + "/third";
  std::string error;
  ASSERT_TRUE(platform::RealLauncher().Run(program, {argument}, &error)) << error;
  // Run may return while the child is still working; the output is complete only after this wait.
  platform::WaitLaunched();
  // One line equal to the whole argument also shows that it was not split at its blanks.
  EXPECT_EQ(testsupport::ReadFile(program + ".out"), argument + "\n");
  EXPECT_FALSE(fs::exists(dir + "/injected"));
  EXPECT_FALSE(fs::exists(dir + "/also"));
  EXPECT_FALSE(fs::exists(dir + "/third"));
}

TEST(RealLauncher, NameWithShellSignsRunsNothingElse) {
  std::string dir = testsupport::TempDir("launch");
  // The name is relative, so touch must run inside the empty folder. The old folder is restored
  // before the first fatal check, which would otherwise leave later tests in the wrong place.
  fs::path back = fs::current_path();
  fs::current_path(dir);
  // touch with one argument makes exactly one file of that name; a shell
  // would have made the others.
  std::string name = "x;touch injected;$(touch also) `touch more` y";
  std::string error;
  bool started = platform::RealLauncher().Run("touch", {name}, &error);
  platform::WaitLaunched();
  fs::current_path(back);
  ASSERT_TRUE(started) << error;
  EXPECT_TRUE(fs::exists(dir + "/" + name));
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// The user types code page 1252; the file system holds UTF-8 names.
TEST(RealLauncher, AccentedNameReachesTheSystemAsUtf8) {
  std::string dir = testsupport::TempDir("launch");
  std::string error;
  // F3 is the letter ó in code page 1252; in UTF-8 it is the two bytes C3 B3 looked for below.
  ASSERT_TRUE(platform::RealLauncher().Run("touch", {dir + "/relat\xF3rio.txt"}, &error)) << error;
  platform::WaitLaunched();
  EXPECT_TRUE(fs::exists(dir + "/relat\xC3\xB3rio.txt"));
}

TEST(OpenTarget, ProgramInAnAccentedCurrentDirectory) {
  std::string dir = testsupport::TempDir("launch") + "/m\xC3\xBAsica";
  fs::create_directory(dir);
  fs::path back = fs::current_path();
  fs::current_path(dir);
  Recorder r;
  platform::SetLauncher(&r);
  gnopen::OpenTarget("jogo.exe");
  platform::SetLauncher(nullptr);
  fs::current_path(back);
  ASSERT_EQ(r.runs.size(), 1u);
  // The folder's name is UTF-8 on disk, but the launcher is handed code page 1252, so the recorded
  // path is converted back before comparing.
  EXPECT_EQ(platform::Cp1252ToUtf8(r.runs[0][0]), dir + "/jogo.exe");
}

// c:a.exe is a.exe of the current folder: a program of that name on PATH
// must not run instead.
TEST(OpenTarget, ProgramWithADriveIsNeverLookedUpOnPath) {
  std::string dir = testsupport::TempDir("launch");
  fs::create_directories(dir + "/bin");
  fs::create_directories(dir + "/here");
  // The decoy on PATH leaves the file "ran" if it is started. The folder "here" holds no a.exe, so
  // the right outcome is that nothing runs.
  testsupport::WriteFile(dir + "/bin/a.exe", "#!/bin/sh\ntouch \"" + dir + "/ran\"\n");
  chmod((dir + "/bin/a.exe").c_str(), 0755);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir + "/bin:" + path).c_str(), 1);
  fs::path back = fs::current_path();
  fs::current_path(dir + "/here");
  platform::SetLauncher(&platform::RealLauncher());
  gnopen::OpenTarget("c:a.exe");
  // Waits for a wrongly started decoy, whose file might otherwise appear after the check.
  platform::WaitLaunched();
  platform::SetLauncher(nullptr);
  fs::current_path(back);
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(fs::exists(dir + "/ran"));
}

TEST(RealLauncher, MissingProgramIsReported) {
  std::string error;
  EXPECT_FALSE(platform::RealLauncher().Run("/nao/existe/programa", {}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

TEST(RealLauncher, ProgramThatFailsIsNotedInTheTrace) {
  std::string trace = testsupport::TempDir("launch") + "/trace.txt";
  ASSERT_TRUE(platform::TraceOpen(trace));
  std::string error;
  // The command false starts well and then ends with status 1, so Run succeeds and the failure is
  // known only when the process ends. Hence the wait comes before the trace is closed.
  ASSERT_TRUE(platform::RealLauncher().Run("false", {}, &error)) << error;
  platform::WaitLaunched();
  platform::TraceClose();
  EXPECT_EQ(testsupport::ReadFile(trace), "open failed \"false\" status 1\n");
}

}  // namespace
