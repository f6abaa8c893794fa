// Every scripted case: the real program headless on the virtual clock,
// its trace compared with the expected lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/run.h"

namespace {
namespace fs = std::filesystem;
using testsupport::Case;

// Directory iteration comes in no fixed order, so the paths are sorted to give the tests the same
// sequence on every run.
std::vector<std::string> CaseFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(std::string(GARNEL_TEST_DIR) + "/cases"))
    if (e.path().extension() == ".case") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class ScriptCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptCase, TraceMatches) {
  Case c;
  std::string error;
  // An unreadable case ends the test here, before a half-filled Case could start the program.
  ASSERT_TRUE(testsupport::ParseCase(GetParam(), &c, &error)) << error;
  testsupport::RunOptions o;
  o.program = c.program;
  o.args = c.args;
  o.script = c.script;
  o.ini = c.ini;
  o.files = c.files;
  o.no_ini = c.no_ini;
  o.env = c.env;
  testsupport::Run run = testsupport::RunProgram(o);
  // Just the lines picked by c.only are compared, while the failure message below also prints the
  // unfiltered trace, so a missing line can be placed among its neighbours.
  std::vector<std::string> got = testsupport::Only(run.trace, c.only);
  std::string all;
  for (const auto& l : run.trace) all += "  " + l + "\n";
  std::string want;
  for (const auto& l : c.expected) want += "  " + l + "\n";
  std::string have;
  for (const auto& l : got) have += "  " + l + "\n";
  EXPECT_TRUE(testsupport::LinesMatch(got, c.expected)) << "expected:\n"
                                                        << want << "got:\n"
                                                        << have << "full trace:\n"
                                                        << all << "stderr:\n"
                                                        << run.stderr_text;
}

// Googletest takes only letters, digits and underscores in a parameter name and refuses
// duplicates. A file grid/a-b.case becomes grid_a_b, so grid/a_b.case beside it would collide.
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  fs::path p(info.param);
  std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
  // The cast matters for accented file names: isalnum is undefined for a negative char.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCase, ::testing::ValuesIn(CaseFiles()), CaseName);

}  // namespace
