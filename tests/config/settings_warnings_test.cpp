// A setting that cannot be used as written is told to whoever looks after
// the file: on standard error after the program's name, and in the trace;
// the shipped GARNEL.INI gives no warning at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/fifo.h"
#include "support/run.h"

namespace {

struct WarnRun {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  std::string ini;                           // empty: the shipped GARNEL.INI
  std::map<std::string, std::string> files;  // in the run's folder, which is also its home
  std::vector<std::string> warnings;         // the trace's warning lines, without warning "..."
};

void PrintTo(const WarnRun& w, std::ostream* os) { *os << w.what; }

const char kBad[] = "[TRADUTOR]\nVELOCIDADE=9\n[VIDEO]\nCORFUNDO=azul\nCORLETRA=99\n";

const std::vector<std::string> kBadWarnings = {
    "~/config/garnel/GARNEL.INI: [TRADUTOR] VELOCIDADE=9 fora do intervalo de 1 a 5; usado 3",
    "~/config/garnel/GARNEL.INI: [VIDEO] CORFUNDO=azul não é um número inteiro; o texto começa com a cor 3 em fundo 6",
    "~/config/garnel/GARNEL.INI: [VIDEO] CORLETRA=99 fora do intervalo de 0 a 15; o texto começa com a cor 3 em fundo "
    "6",
};

const WarnRun kRuns[] = {
    {"the grid tool", "tavrim18", {}, kBad, {}, kBadWarnings},
    {"the speech tool", "garnel", {"say", "--headless", "--trace", "{trace}", "oi"}, kBad, {}, kBadWarnings},
    // Without a file in the configuration folder the program directory's
    // is read, and named.
    {"the program directory's file",
     "tavrim18",
     {},
     "",
     {{"GARNEL.INI", "[TRADUTOR]\nVELOCIDADE=cinco\n"}},
     {"~/GARNEL.INI: [TRADUTOR] VELOCIDADE=cinco não é um número inteiro; usado 3"}},
    {"the shipped file", "tavrim18", {}, "", {}, {}},
};

class SettingsWarnings : public ::testing::TestWithParam<WarnRun> {};

TEST_P(SettingsWarnings, GoToStandardErrorAndTheTrace) {
  const WarnRun& w = GetParam();
  testsupport::RunOptions o;
  o.program = w.program;
  o.args = w.args;
  o.script = "wait 2000\n";
  o.ini = w.ini;
  o.files = w.files;
  o.no_ini = !w.files.empty();
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<std::string> want, err_want;
  for (const std::string& text : w.warnings) {
    want.push_back("warning \"" + text + "\"");
    err_want.push_back(w.program + ": aviso: " + text);
  }
  EXPECT_EQ(testsupport::Only(run.trace, {"warning"}), want);
  std::vector<std::string> err_lines;
  std::istringstream err(run.stderr_text);
  for (std::string line; std::getline(err, line);)
    if (line.find("aviso") != std::string::npos) err_lines.push_back(line);
  EXPECT_EQ(err_lines, err_want) << run.stderr_text;
}

INSTANTIATE_TEST_SUITE_P(Runs, SettingsWarnings, ::testing::ValuesIn(kRuns));

// A settings file that cannot be read as text is told once, on standard
// error naming its path and aloud naming the file; the program starts on the
// defaults all the same.
struct Unreadable {
  const char* name;
  std::string program;
  std::vector<std::string> args;
  const char* problem;
};

void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

class UnreadableSettings : public ::testing::TestWithParam<Unreadable> {};

std::string RandomBytes(size_t n) {
  std::mt19937 rng(29);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

TEST_P(UnreadableSettings, IsSaidOnceAloudAndOnStandardError) {
  const Unreadable& u = GetParam();
  std::string config = testsupport::TempDir("unreadable-ini");
  std::string ini = config + "/garnel/GARNEL.INI";
  std::filesystem::create_directories(config + "/garnel");
  std::string name = u.name;
  if (name.rfind("utf16", 0) == 0) {
    std::string text = "[TRADUTOR]\r\nVELOCIDADE=4\r\n", wide = "\xFF\xFE";
    for (char c : text) wide += std::string{c, '\0'};
    testsupport::WriteFile(ini, wide);
  } else if (name == "random_bytes") {
    testsupport::WriteFile(ini, RandomBytes(4096));
  } else if (name == "folder") {
    std::filesystem::create_directories(ini);
  } else if (name == "fifo") {
    testsupport::MakeFifo(ini);
  } else {  // a sparse file of 1 GB
    testsupport::WriteFile(ini, "[TRADUTOR]\nVELOCIDADE=4\n");
    std::filesystem::resize_file(ini, uint64_t{1} << 30);
  }
  testsupport::RunOptions o;
  o.program = u.program;
  o.args = u.args;
  o.script = "wait 2000\n";
  o.no_ini = true;
  o.env["XDG_CONFIG_HOME"] = config;
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
  std::string text = ini + ": não pode ser lido como texto (" + u.problem + "); valem os valores padrão";
  EXPECT_EQ(testsupport::Only(run.trace, {"warning"}), std::vector<std::string>{"warning \"" + text + "\""});
  std::vector<std::string> err_lines;
  std::istringstream err(run.stderr_text);
  for (std::string line; std::getline(err, line);)
    if (line.find("aviso") != std::string::npos) err_lines.push_back(line);
  EXPECT_EQ(err_lines, std::vector<std::string>{u.program + ": aviso: " + text}) << run.stderr_text;
  std::vector<std::string> says = testsupport::Only(run.trace, {"say"});
  ASSERT_FALSE(says.empty());
  EXPECT_EQ(says[0], "say \"O arquivo de configuração GARNEL.INI não pode ser lido; valem os valores padrão\"");
  EXPECT_EQ(std::count(says.begin(), says.end(), says[0]), 1);
  // The rest goes on as without a file.
  EXPECT_EQ(says.back(), u.program == "tavrim18" ? "say \"Tavrim 18\"" : "say \"oi\"");
  // Nothing put in its place.
  struct stat st {};
  ASSERT_EQ(lstat(ini.c_str(), &st), 0);
  EXPECT_FALSE(name != "folder" && name != "fifo" && !S_ISREG(st.st_mode));
}

const std::vector<std::string> kSay = {"say", "--headless", "--trace", "{trace}", "oi"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableSettings,
    ::testing::Values(Unreadable{"utf16", "tavrim18", {}, "está em UTF-16; grave-o em UTF-8"},
                      Unreadable{"random_bytes", "tavrim18", {}, "não é um texto"},
                      Unreadable{"folder", "tavrim18", {}, "é uma pasta"},
                      Unreadable{"fifo", "tavrim18", {}, "não é um arquivo comum"},
                      Unreadable{"one_gigabyte", "tavrim18", {}, "passa de 16 MB"},
                      Unreadable{"utf16_speech_tool", "garnel", kSay, "está em UTF-16; grave-o em UTF-8"}),
    [](const ::testing::TestParamInfo<Unreadable>& i) { return std::string(i.param.name); });

}  // namespace
