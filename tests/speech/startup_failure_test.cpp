// A session that cannot start: the user reads and hears what is missing
// and how to make it, and the program ends with a failure at once when no
// one can press Enter (headless, or a tool without a console).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run.h"

namespace {
namespace fs = std::filesystem;

struct Fault {
  const char* name;
  bool letters, difones;  // which folders the data root holds
  bool root;              // whether the data root exists at all
  const char* missing;    // below the data root ("" the root itself)
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class StartupFailure : public ::testing::TestWithParam<Fault> {};

std::string Said(const std::vector<std::string>& trace) {
  for (const std::string& l : trace)
    if (l.rfind("say ", 0) == 0) return l;
  return "";
}

TEST_P(StartupFailure, IsWrittenSpokenAndEndsTheProgram) {
  const Fault& f = GetParam();
  std::string dir = testsupport::TempDir(f.name);
  std::string root = dir + "/share";
  if (f.root) fs::create_directories(root);
  if (f.letters) fs::create_directories(root + "/som/letras");
  if (f.difones) fs::create_directories(root + "/som/difones");
  std::string missing = std::string(f.missing).empty() ? root : root + "/" + f.missing;

  testsupport::RunOptions o;
  o.data_root = root;
  o.script = "wait 100\nkey Enter\n";
  o.timeout_s = 30;
  testsupport::Run grid = testsupport::RunProgram(o);
  EXPECT_EQ(grid.exit_code, 1);
  std::string said = Said(grid.trace);
  EXPECT_NE(said.find("Falta a pasta " + missing + "."), std::string::npos) << said;
  EXPECT_NE(said.find("garnel voice-build"), std::string::npos) << said;
  std::vector<std::string> screen = testsupport::Only(grid.trace, {"screen"});
  ASSERT_GE(screen.size(), 4u);
  EXPECT_EQ(screen[0], "screen 1 \"Erro de inicialização: 1\"");
  EXPECT_EQ(screen[2], "screen 3 \"Falta a pasta " + missing + "\"");
  // A data root no build filled: made again from the sources, or installed again.
  ASSERT_GE(screen.size(), 5u);
  EXPECT_EQ(screen[3], "screen 4 \"Os dados de voz estão incompletos: instale o programa de novo,\"");
  EXPECT_EQ(screen[4], "screen 5 \"ou faça-os com garnel voice-build --data PASTA (a pasta data do código-fonte)\"");

  // The speech tool has no console: standard error, at once, non-zero.
  for (std::string command : {"say", "time", "date"}) {
    testsupport::RunOptions t;
    t.program = "garnel";
    t.args = {command, "--headless", "--trace", "{trace}"};
    if (command == "say") t.args.push_back("ola");
    t.data_root = root;
    t.add_trace = false;
    t.timeout_s = 30;
    testsupport::Run tool = testsupport::RunProgram(t);
    EXPECT_EQ(tool.exit_code, 1) << command;
    EXPECT_NE(tool.stderr_text.find("Falta a pasta " + missing + "\n"), std::string::npos) << tool.stderr_text;
    EXPECT_NE(Said(tool.trace).find("garnel voice-build"), std::string::npos) << command;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, StartupFailure,
                         ::testing::Values(Fault{"NoLettersFolder", false, true, true, "som/letras"},
                                           Fault{"NoDiphoneFolder", true, false, true, "som/difones"},
                                           Fault{"NoDataRoot", false, false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
