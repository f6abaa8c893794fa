// A setting that cannot be used as written is told to whoever looks after
// the file: on standard error after the program's name, and in the trace;
// the shipped GARNEL.INI gives no warning at all.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
