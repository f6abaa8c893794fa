// Keeping the grids across runs (GUARDARGRADES) and exporting one as CSV.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "grid/grades.h"
#include "support/fifo.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

// The installed GARNEL.INI, with saving turned on or left as it ships.
std::string DefaultIni(bool saving) {
  std::string ini = testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI");
  // The count of 15 is the length of the text searched for, and the replacement is just as long.
  // The npos check matters because replace() throws std::out_of_range for a position past the end.
  size_t at = ini.find("GUARDARGRADES=N");
  if (saving && at != std::string::npos) ini.replace(at, 15, "GUARDARGRADES=S");
  return ini;
}

// A run of the grid tool whose saved grids live in data_home.
testsupport::RunOptions GridRun(const std::string& data_home, const std::string& script, bool saving = true) {
  // Runs given the same data_home follow each other like successive starts by one user: the second
  // finds what the first saved. A fresh folder for each test keeps their grids apart.
  testsupport::RunOptions o;
  o.ini = DefaultIni(saving);
  o.env["XDG_DATA_HOME"] = data_home;
  o.script = script;
  return o;
}

// Enter, the value, Enter: a value typed into the current cell.
std::string Enter(const std::string& value) {
  // The cursor stays on the cell, so a second Enter() without a move in between replaces the
  // value.
  return "key Enter\nwait 2000\ntype " + value + "\nkey Enter\nwait 2000\n";
}

// The lock and the temporary files of a save lie in this same folder, which is why several tests
// list it.
std::string SavedFile(const std::string& data_home) { return data_home + "/garnel/grades.txt"; }

// Compares whole lines, so the verb and the quotes of a trace line belong in the argument.
bool Has(const std::vector<std::string>& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// The order of the trace is kept, so an index or back() on the result means the nth or the last
// thing heard.
std::vector<std::string> Says(const testsupport::Run& run) { return testsupport::Only(run.trace, {"say"}); }

// A saved file whose grid 1 holds cell1 in its first cell, all else empty.
std::string OneValueFile(int cell1) {
  // Cells is a plain array with no initial values, so each cell has to be marked empty before the
  // text is made; otherwise the file would hold whatever was in memory.
  tavrim18::Cells cells;
  for (auto& g : cells)
    for (int32_t& c : g) c = tavrim18::EMPTY_CELL;
  cells[0][0] = cell1;
  return tavrim18::SavedGridsText(cells);
}

TEST(SavedGrids, TextReadsBackAndIsReadableByAPerson) {
  tavrim18::Cells cells;
  for (auto& g : cells)
    for (int32_t& c : g) c = tavrim18::EMPTY_CELL;
  // The first and the last cell of the whole set are filled, the last with the lowest int32_t, so
  // that a slip in the order of grids or cells, or in the range, shows up.
  cells[0][0] = 42;
  cells[0][1] = -7;
  cells[5][49] = -2147483647 - 1;
  std::string text = tavrim18::SavedGridsText(cells);
  EXPECT_EQ(text.substr(0, text.find('\n')), "TAVRIM18 GRADES 1");
  // The leading newline ties the match to the start of a grid's line. An empty cell is written as
  // nothing between its separators, and the last value is followed by the newline and not by
  // another semicolon, so 50 cells take 49 semicolons.
  EXPECT_NE(text.find("\n1: 42;-7;;"), std::string::npos) << text;
  EXPECT_NE(text.find(";-2147483648\n"), std::string::npos) << text;
  // Starting from zeros means that a cell the reader passed over would differ from the original in
  // the memcmp below.
  tavrim18::Cells back{};
  ASSERT_TRUE(tavrim18::ReadSavedGrids(text, back));
  EXPECT_EQ(0, std::memcmp(back, cells, sizeof cells));
}

TEST(SavedGrids, SavesAfterEveryChangeAndRestoresAtStart) {
  std::string home = testsupport::TempDir("grids-home");
  std::string first = "wait 3000\n" + Enter("42") + "key Right\nwait 1500\n" + Enter("-7") + "key 3\nwait 1500\n" +
                      Enter("5") + "key 1\nwait 1500\nkey Right\nwait 1500\nkey Backspace\nwait 1500\n";
  testsupport::Run run = testsupport::RunProgram(GridRun(home, first));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::string path = SavedFile(home);
  // Three values typed and one erased make four changes and so four saves; choosing a grid or
  // moving the cursor adds none.
  EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), "grids saved \"" + path + "\""), 4);
  std::string text = testsupport::ReadFile(path);
  EXPECT_NE(text.find("\n1: 42;;;"), std::string::npos) << text;  // -7 was erased
  EXPECT_NE(text.find("\n3: 5;;"), std::string::npos) << text;

  // A value is heard when the cursor arrives on its cell, hence the step Right and back Left in
  // each grid. The step Right in grid 1 is silent because -7 was erased before the first run
  // ended, so the expected list has 42 directly after the restore message.
  std::string second =
      "wait 3000\nkey Right\nwait 1500\nkey Left\nwait 1500\nkey 3\nwait 1500\nkey Right\nwait 1500\n"
      "key Left\nwait 1500\n";
  run = testsupport::RunProgram(GridRun(home, second));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<std::string> says = Says(run);
  std::vector<std::string> expected = {"say \"Tavrim 18\"", "say \"Grades restauradas\"", "say \"42\"",
                                       "say \"Tavrim 3\"", "say \"5\""};
  EXPECT_EQ(says, expected);
}

// Undo saves as any change does: the file holds the state taken back to.
TEST(SavedGrids, UndoSavesTheUndoneState) {
  std::string home = testsupport::TempDir("grids-undo");
  // Plain z takes the grid's values away and Ctrl+z brings them back. The Backspace then erases
  // only the 7, so finding 42 in the file shows that the restored grid was saved and not the
  // emptied one.
  std::string script = "wait 3000\n" + Enter("42") + "key Right\nwait 1500\n" + Enter("7") +
                       "key z\nwait 1500\nkey z ctrl\nwait 3000\nkey Backspace\nwait 1500\n";
  testsupport::Run run = testsupport::RunProgram(GridRun(home, script));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  tavrim18::Cells cells;
  // The array has no initial values, so the test must end here if the text can't be read; the
  // checks below would otherwise look at indeterminate cells.
  ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(SavedFile(home)), cells));
  EXPECT_EQ(cells[0][0], 42);
  EXPECT_EQ(cells[0][1], tavrim18::EMPTY_CELL);  // erased after the grid came back

  // A fresh start has the saved values but no changes of its own to undo, so Ctrl+z must leave 42
  // in the file.
  run = testsupport::RunProgram(GridRun(home, "wait 3000\nkey z ctrl\nwait 3000\n"));
  ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(SavedFile(home)), cells));
  EXPECT_EQ(cells[0][0], 42);
  // The changes of an earlier run are not taken back.
  EXPECT_TRUE(Has(run.trace, "say \"Nada a desfazer\""));
  run = testsupport::RunProgram(GridRun(home, "wait 3000\nkey Right\nwait 1500\nkey Left\nwait 1500\n"));
  EXPECT_TRUE(Has(run.trace, "say \"42\""));
}

TEST(SavedGrids, WithTheKeyOffNothingIsReadOrWritten) {
  std::string home = testsupport::TempDir("grids-off");
  // The planted 99 serves both halves of the test: a read would announce restored grids, and a
  // write would change the file's text.
  testsupport::WriteFile(SavedFile(home), OneValueFile(99));
  std::string script = "wait 3000\n" + Enter("42") + "key z\nwait 1500\nkey Backspace\nwait 1500\n";
  testsupport::Run run = testsupport::RunProgram(GridRun(home, script, false));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // rfind with position 0 tests for a prefix, so this refuses every trace line about the grids,
  // whatever follows the word.
  for (const std::string& line : run.trace) EXPECT_NE(line.rfind("grids", 0), 0u) << line;
  EXPECT_FALSE(Has(run.trace, "say \"Grades restauradas\""));
  EXPECT_EQ(testsupport::ReadFile(SavedFile(home)), OneValueFile(99));
  // One entry in the folder means that not even a lock or a temporary file was made beside the
  // planted file.
  EXPECT_EQ(std::distance(fs::directory_iterator(home + "/garnel"), fs::directory_iterator()), 1);
}

TEST(SavedGrids, AFailedSaveIsHeardOnceAndNothingElseChanges) {
  std::string home = testsupport::TempDir("grids-unwritable");
  // A regular file stands where the data folder should be, so no folder can be made below it. This
  // fails for root as well, which removing write permission would not.
  testsupport::WriteFile(home + "/not-a-folder", "");
  // Both entries lead to a failed save, yet the error may be spoken only once. Moving Right and
  // Left at the end makes the program say the cell's value again.
  std::string script = "wait 3000\n" + Enter("1") + Enter("2") + "key Right\nwait 1500\nkey Left\nwait 1500\n";
  testsupport::Run run = testsupport::RunProgram(GridRun(home + "/not-a-folder", script));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<std::string> says = Says(run);
  EXPECT_EQ(std::count(says.begin(), says.end(), "say \"Erro ao guardar as grades\""), 1);
  EXPECT_EQ(says.back(), "say \"2\"");  // the value is still in the cell
}

struct Damaged {
  const char* name;
  std::string content;  // what stands where the grids are saved
  bool directory = false;
  // GoogleTest finds this overload through the argument's type and prints the short name in its
  // messages, where it would otherwise dump the raw content.
  friend void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }
};

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, IsSetAsideTheUserHearsItAndTheGridsStartEmpty) {
  const Damaged& d = GetParam();
  std::string home = testsupport::TempDir("grids-damaged");
  std::string path = SavedFile(home);
  if (d.directory)
    fs::create_directories(path);
  else
    testsupport::WriteFile(path, d.content);
  // The fixed clock makes the name of the set-aside file predictable: 10:20:30 on 2024-04-21
  // becomes the suffix 20240421-102030.
  std::string script = "clock 2024-04-21 10:20:30\nwait 3000\nkey Right\nwait 1500\nkey Left\nwait 1500\n" + Enter("1");
  testsupport::Run run = testsupport::RunProgram(GridRun(home, script));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<std::string> says = Says(run);
  // The first thing heard is the program's title, so the warning is expected at index 1. The size
  // is asserted first because indexing past the end of a vector is undefined.
  ASSERT_GE(says.size(), 2u);
  EXPECT_EQ(says[1], "say \"As grades guardadas não puderam ser lidas\"");
  EXPECT_FALSE(Has(says, "say \"Grades restauradas\""));
  // The cursor comes back to an empty cell: nothing of the damaged file was taken.
  EXPECT_FALSE(Has(says, "say \"5\""));
  std::string aside = path + ".danificado-20240421-102030";
  EXPECT_TRUE(Has(run.trace, "grids set aside \"" + aside + "\""));
  // Setting aside must keep the content byte for byte, or keep the folder a folder, so that the
  // user can still try to recover it.
  if (d.directory)
    EXPECT_TRUE(fs::is_directory(aside));
  else
    EXPECT_EQ(testsupport::ReadFile(aside), d.content);
  // The path is free again after the move, so the value typed afterwards is saved there as a
  // normal file.
  tavrim18::Cells cells;
  ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(path), cells));
  EXPECT_EQ(cells[0][0], 1);
}

// Replaces one line of a valid file, so that the rest of it gives no reason for refusal. Index 0
// is the heading and index n the line of grid n; the index isn't checked and must lie within the
// file.
std::string WithLine(int index, const std::string& line) {
  std::string text = OneValueFile(5);
  std::vector<std::string> lines;
  // Each piece ends at a newline, which is left out here and put back when the lines are joined.
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  lines[static_cast<size_t>(index)] = line;
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The first 60 characters end inside grid 1's line: 18 for the heading, 4 for "1: 5" and 38 of the
// 49 semicolons. In the binary case the length 9 keeps the zero byte, at which a plain C string
// would end, and the literal is split because the E after \x7f would be read as another hex digit.
// Lines with 49 semicolons have the right number of cells and fail only on their value; 48 leave
// one cell too few. The names become test names, hence the underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(Damaged{"truncated", OneValueFile(5).substr(0, 60)},
                                           Damaged{"binary", std::string("\x7f"
                                                                         "ELF\x02\x01\x00\xff\xfe",
                                                                         9) +
                                                                 std::string(300, '\x01')},
                                           Damaged{"wrong_version", WithLine(0, "TAVRIM18 GRADES 2")},
                                           Damaged{"value_out_of_range",
                                                   WithLine(2, "2: 2147483648" + std::string(49, ';'))},
                                           Damaged{"letters_in_a_value", WithLine(2, "2: 12a" + std::string(49, ';'))},
                                           Damaged{"a_value_missing", WithLine(2, "2: " + std::string(48, ';'))},
                                           Damaged{"empty", ""}, Damaged{"a_folder", "", true}),
                         [](const ::testing::TestParamInfo<Damaged>& i) { return std::string(i.param.name); });

// Closing the window and Ctrl+Pause end the program at once: what was
// entered before is there at the next start.
class WayOut : public ::testing::TestWithParam<const char*> {};

// The parameter is the script line that ends the program. The save must already be in the trace
// and the file must hold 314, so nothing depends on a question or a last save at exit.
TEST_P(WayOut, LeavesTheGridsAsEntered) {
  std::string home = testsupport::TempDir("grids-exit");
  testsupport::Run run = testsupport::RunProgram(GridRun(home, "wait 3000\n" + Enter("314") + GetParam() + "\n"));
  ASSERT_TRUE(Has(run.trace, "grids saved \"" + SavedFile(home) + "\""));
  tavrim18::Cells cells;
  ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(SavedFile(home)), cells));
  EXPECT_EQ(cells[0][0], 314);
}

INSTANTIATE_TEST_SUITE_P(Cases, WayOut, ::testing::Values("close", "key Pause ctrl"));

// SIGTERM and SIGKILL at random moments, saves in flight among them: the
// file always reads back whole, as the grids before or after some change.
TEST(SavedGrids, KilledAtAnyMomentLeavesOldOrNewGrids) {
  std::string script = "wait 3000\n";
  const int kValues = 40;
  // No cursor moves are scripted, so all 40 values go through the first cell, and looking at that
  // cell alone tells which save the file comes from.
  for (int v = 1; v <= kValues; ++v) script += Enter(std::to_string(v));

  // How long a whole run takes, so that the kills fall inside it.
  std::string probe_home = testsupport::TempDir("grids-kill-probe");
  auto t0 = std::chrono::steady_clock::now();
  testsupport::Run probe = testsupport::RunProgram(GridRun(probe_home, script));
  double run_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(probe.exit_code, 0) << probe.stderr_text;

  // The seed is fixed, but the delays are scaled by the measured run time, so the exact moments
  // still differ from one machine to another.
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> when(0, run_us);
  int restored_new = 0, left_temporaries = 0;
  for (int i = 0; i < 200; ++i) {
    std::string home = testsupport::TempDir("grids-kill");
    // 1000 lies outside the typed values 1 to 40, so the cell shows whether the old file or a
    // newer save survived.
    testsupport::WriteFile(SavedFile(home), OneValueFile(1000));
    testsupport::Started started = testsupport::StartProgram(GridRun(home, script));
    ASSERT_NE(started.pid, 0) << started.spawn_error;
    usleep(static_cast<useconds_t>(when(rng)));
    // One kill in four is SIGTERM, 50 of the 200. The others are SIGKILL, which a process can't
    // catch, so no cleanup of its own can run.
    kill(started.pid, i % 4 == 0 ? SIGTERM : SIGKILL);
    testsupport::FinishProgram(started, 60);
    tavrim18::Cells cells;
    std::string text = testsupport::ReadFile(SavedFile(home));
    ASSERT_TRUE(tavrim18::ReadSavedGrids(text, cells)) << "kill " << i << " left:\n" << text;
    int32_t v = cells[0][0];
    EXPECT_TRUE(v == 1000 || (v >= 1 && v <= kValues)) << v;
    // These counts are only printed: how many kills land after a save depends on timing and is no
    // ground for failure.
    if (v != 1000) ++restored_new;
    // What a kill left beside the file goes at the next save.
    for (const auto& e : fs::directory_iterator(home + "/garnel"))
      left_temporaries += e.path().filename().string().rfind("grades.txt.tmp-", 0) == 0;
    // A further start has to cope with whatever the kill left: it must save normally, clear away
    // stray temporary files and leave nothing but the grids and the lock.
    testsupport::Run next = testsupport::RunProgram(GridRun(home, "wait 3000\n" + Enter("7")));
    ASSERT_EQ(next.exit_code, 0) << next.stderr_text;
    for (const auto& e : fs::directory_iterator(home + "/garnel")) {
      std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "grades.txt" || name == "grades.txt.lock") << "left: " << name;
    }
  }
  std::printf("kills that fell after at least one save: %d of 200; temporary files they left: %d\n", restored_new,
              left_temporaries);
}

TEST(GridExport, CsvForASpreadsheetReadByPythonAndByTheSpeechTool) {
  std::string home = testsupport::TempDir("grids-csv");
  std::string script = "clock 2024-04-21 10:20:30\nwait 3000\n" + Enter("-5") + "key Right\nwait 1500\nkey Right\n" +
                       "wait 1500\n" + Enter("2147483647") + "key Down\nwait 1500\n" + Enter("-2147483648") +
                       "key e ctrl\nwait 4000\n";
  // The saved grids go to a subfolder while HOME is the folder itself, so the exported CSV lands
  // apart from them.
  testsupport::RunOptions o = GridRun(home + "/data", script);
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::string csv = home + "/tavrim1-2024-04-21.csv";
  EXPECT_TRUE(Has(run.trace, "grids export \"" + csv + "\"")) << testing::PrintToString(run.trace);
  EXPECT_TRUE(Has(run.trace, "say \"Exportada para tavrim1-2024-04-21.csv\""));

  // An independent CSV reader checks the format. Joining the fields with bars makes empty ones
  // countable: ten columns give nine bars, and the second value typed, two steps Right, stands
  // after two of them.
  std::string py = home + "/read.py";
  testsupport::WriteFile(py,
                         "import csv, sys\n"
                         "with open(sys.argv[1], newline='') as f:\n"
                         "    for row in csv.reader(f, delimiter=';'):\n"
                         "        print('|'.join(row))\n");
  std::string out;
  FILE* p = popen(("python3 " + py + " " + csv).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // pclose() returns the command's status, so a missing python3 or an error in the script ends the
  // test here.
  ASSERT_EQ(pclose(p), 0);
  std::string empty_row = "|||||||||\n";
  EXPECT_EQ(out, "-5||2147483647|||||||\n||-2147483648|||||||\n" + empty_row + empty_row + empty_row);

  // The saved file says the same through garnel grids.
  testsupport::RunOptions g;
  g.program = "garnel";
  g.args = {"grids", "--csv", "1"};
  g.env["XDG_DATA_HOME"] = home + "/data";
  testsupport::Run grids = testsupport::RunProgram(g);
  EXPECT_EQ(grids.exit_code, 0) << grids.stderr_text;
  EXPECT_EQ(grids.stdout_text, testsupport::ReadFile(csv));
}

// With two decimal places the file keeps the whole numbers they are
// stored as; the CSV (and garnel grids) writes them with the comma.
TEST(GridExport, DecimalPlacesKeepTheirStorageAndExportWithTheComma) {
  std::string home = testsupport::TempDir("grids-decimals");
  std::string script = "clock 2024-04-21 10:20:30\nwait 3000\n" + Enter("12,50") + "key Right\nwait 1500\n" +
                       Enter("-0,05") + "key Right\nwait 1500\n" + Enter("3") + "key e ctrl\nwait 4000\n";
  testsupport::RunOptions o = GridRun(home + "/data", script);
  size_t at = o.ini.find("GUARDARGRADES=S");
  ASSERT_NE(at, std::string::npos);
  // Inserting directly before an existing key puts the new one in the same section of the INI
  // file.
  o.ini.insert(at, "CASASDECIMAIS=2\n");
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  // At two places 12,50 is stored as 1250, -0,05 as -5 and a plain 3 as 300.
  EXPECT_NE(testsupport::ReadFile(SavedFile(home + "/data")).find("\n1: 1250;-5;300;;"), std::string::npos);
  std::string csv = testsupport::ReadFile(home + "/tavrim1-2024-04-21.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\r')), "12,50;-0,05;3,00;;;;;;;");

  testsupport::RunOptions g;
  g.program = "garnel";
  g.args = {"grids", "--csv", "1"};
  // The saved file holds only whole numbers, so this second program needs the same setting to put
  // the comma back; without it 1250 would not come out as 12,50.
  g.ini = o.ini;
  g.env["XDG_DATA_HOME"] = home + "/data";
  testsupport::Run grids = testsupport::RunProgram(g);
  EXPECT_EQ(grids.exit_code, 0) << grids.stderr_text;
  EXPECT_EQ(grids.stdout_text, csv);
}

TEST(GridExport, ASecondExportOnTheSameDayKeepsTheFirst) {
  std::string home = testsupport::TempDir("grids-csv2");
  // The second value replaces the first in the same cell, so the first character of each CSV tells
  // which export wrote it.
  testsupport::RunOptions o = GridRun(home, "clock 2024-04-21 10:20:30\nwait 3000\n" + Enter("1") +
                                                "key e ctrl\nwait 4000\n" + Enter("2") + "key e ctrl\nwait 4000\n");
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21.csv").substr(0, 2), "1;");
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21-2.csv").substr(0, 2), "2;");
}

// Two programs saving into one folder: each program's values in three grids
// of its own, typed cell by cell. No save fails, a reader never finds the
// file missing a grid or cut, and at the end the file holds the last value
// each program typed into each cell.
TEST(SavedGrids, TwoProgramsSavingAtOnceLoseNothing) {
  // Each program has 3 grids of 50 cells, so 400 values make two full passes of 150 and 100 cells
  // of a third. Cells are therefore overwritten, and expected keeps the last value for each.
  const int kValues = 400;
  std::string home = testsupport::TempDir("grids-two");
  std::string path = SavedFile(home);
  tavrim18::Cells expected;
  for (auto& g : expected)
    for (int32_t& c : g) c = tavrim18::EMPTY_CELL;
  std::vector<std::string> scripts;
  for (int program = 0; program < 2; ++program) {
    std::string script = "wait 3000\n";
    int value = 0;
    // The cells in a snake, Right along odd rows and Left along even ones.
    for (int pass = 0; value < kValues; ++pass) {
      for (int g = program * 3; g < program * 3 + 3 && value < kValues; ++g) {
        // Choosing a grid puts the cursor on its first cell, which is where each snake has to
        // begin.
        script += "key " + std::to_string(g + 1) + "\nwait 1500\n";
        for (int row = 0; row < 5 && value < kValues; ++row) {
          if (row > 0) script += "key Down\nwait 1500\n";
          for (int i = 0; i < 10 && value < kValues; ++i) {
            if (i > 0) script += row % 2 == 0 ? "key Right\nwait 1500\n" : "key Left\nwait 1500\n";
            // Row and column count from 0. After Down from the end of row 0 the cursor is in
            // column 9, so in row 1 the first value (i = 0) goes to index 1 * 10 + 9 = 19.
            int column = row % 2 == 0 ? i : 9 - i;
            // The first program types from 1000000 and the second from 2000000, so a wrong cell
            // shows whose value it holds and how late it was typed.
            int v = (program + 1) * 1000000 + value++;
            script += Enter(std::to_string(v));
            expected[g][row * 10 + column] = v;
          }
        }
      }
    }
    scripts.push_back(script);
  }
  testsupport::Started a = testsupport::StartProgram(GridRun(home, scripts[0]));
  testsupport::Started b = testsupport::StartProgram(GridRun(home, scripts[1]));
  ASSERT_NE(a.pid, 0) << a.spawn_error;
  ASSERT_NE(b.pid, 0) << b.spawn_error;
  // With WNOHANG, waitid() succeeds at once and leaves si_pid 0 while the child is still running.
  // WNOWAIT leaves an ended child waitable, so that FinishProgram can still collect its exit code.
  auto running = [](int pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  };
  int reads = 0, whole = 0;
  while (running(a.pid) || running(b.pid)) {
    // The file is missing only until the first save. From then on each read must find a complete
    // set of grids, even while one program is replacing what the other wrote.
    if (!fs::exists(path)) continue;
    ++reads;
    tavrim18::Cells cells;
    std::string text = testsupport::ReadFile(path);
    if (tavrim18::ReadSavedGrids(text, cells))
      ++whole;
    else
      ADD_FAILURE() << "a reader found:\n" << text;
    // The fourth bad read ends the polling, so that the log isn't flooded; both programs are still
    // waited for below.
    if (reads - whole > 3) break;
  }
  testsupport::Run ra = testsupport::FinishProgram(a, 120), rb = testsupport::FinishProgram(b, 120);
  std::printf("reads while both saved: %d, all whole: %s\n", reads, reads == whole ? "yes" : "no");
  for (const testsupport::Run* r : {&ra, &rb}) {
    ASSERT_EQ(r->exit_code, 0) << r->stderr_text;
    // Each value typed is one change and must show up as one successful save, even if the other
    // program was holding the lock.
    EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "grids saved \"" + path + "\""), kValues);
    EXPECT_FALSE(Has(r->trace, "say \"Erro ao guardar as grades\""));
  }
  tavrim18::Cells cells;
  ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(path), cells));
  for (int g = 0; g < tavrim18::kGrids; ++g)
    for (int c = 0; c < tavrim18::kCells; ++c) EXPECT_EQ(cells[g][c], expected[g][c]) << "grid " << g + 1 << " cell " << c + 1;
  // Nothing is left beside the file but the lock.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home + "/garnel")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(names, (std::vector<std::string>{"grades.txt", "grades.txt.lock"}));
}

// A link planted at a name the grid tool writes is never written through:
// the file it points to stays as it was.
struct PlantedLink {
  const char* name;
  const char* at;  // under the data folder ("data/...") or the documents folder
  std::string script;
  const char* heard;  // among what the user hears
  bool saved;         // the grids are saved all the same
};

void PrintTo(const PlantedLink& c, std::ostream* os) { *os << c.name; }

class LinkPlanted : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(LinkPlanted, IsNotFollowed) {
  const PlantedLink& c = GetParam();
  std::string home = testsupport::TempDir("grids-link");
  std::string victim = home + "/.bashrc";
  testsupport::WriteFile(victim, "alias ls='ls --color'\n");
  fs::create_directories(home + "/data/garnel");
  // The prefix "data/" is only a marker for the folder of the saved grids: its 5 characters are
  // skipped, so "data/grades.txt" becomes home/data/garnel/grades.txt. Other names are placed
  // directly in home, where exports go.
  std::string at = std::string(c.at).rfind("data/", 0) == 0 ? home + "/data/garnel/" + (c.at + 5) : home + "/" + c.at;
  fs::create_symlink(victim, at);
  testsupport::RunOptions o = GridRun(home + "/data", "clock 2024-04-21 10:20:30\nwait 3000\n" + c.script);
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(testsupport::ReadFile(victim), "alias ls='ls --color'\n");
  // symlink_status() looks at the entry itself, so this also notices the victim being replaced by
  // a link.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(victim)));
  std::vector<std::string> says = Says(run);
  ASSERT_FALSE(says.empty());
  EXPECT_TRUE(Has(says, std::string("say \"") + c.heard + "\"")) << testing::PrintToString(says);
  // Where the grids were saved, they are in a file of their own.
  std::string saved = SavedFile(home + "/data");
  // Checked in both directions: the error must be heard when the case expects no save, and must
  // not be heard when it expects one.
  EXPECT_EQ(c.saved, !Has(says, "say \"Erro ao guardar as grades\""));
  if (c.saved) {
    // Following links here would let a planted link to a regular file pass, so the entry itself is
    // examined. Every script types 7 first, hence the value below.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved)));
    tavrim18::Cells cells;
    ASSERT_TRUE(tavrim18::ReadSavedGrids(testsupport::ReadFile(saved), cells));
    EXPECT_EQ(cells[0][0], 7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkPlanted,
    ::testing::Values(PlantedLink{"temporary_name", "data/grades.txt.tmp", Enter("7"), "Ok", true},
                      // Read through at start it is no saved file: set aside as damaged, the link itself moved.
                      PlantedLink{"final_name", "data/grades.txt", Enter("7"), "As grades guardadas não puderam ser lidas",
                                  true},
                      // No lock through a link: the save is refused and the user told.
                      PlantedLink{"lock_name", "data/grades.txt.lock", Enter("7"), "Erro ao guardar as grades", false},
                      PlantedLink{"export_name", "tavrim1-2024-04-21.csv", Enter("7") + "key e ctrl\nwait 4000\n",
                                  "Exportada para tavrim1-2024-04-21-2.csv", true}),
    [](const ::testing::TestParamInfo<PlantedLink>& i) { return std::string(i.param.name); });

// Whatever already stands at the export's name keeps it: the export takes
// the next free name.
class ExportNameTaken : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportNameTaken, ByAnythingMovesTheExportOn) {
  std::string kind = GetParam();
  std::string home = testsupport::TempDir("grids-taken");
  std::string taken = home + "/tavrim1-2024-04-21.csv";
  // Looked up through the link, this name seems free, since its target doesn't exist. An export
  // that opened it for writing would create the target, which the last check of the test rules
  // out.
  if (kind == "dangling_link") fs::create_symlink(home + "/nowhere", taken);
  if (kind == "fifo") testsupport::MakeFifo(taken);
  if (kind == "folder") fs::create_directory(taken);
  if (kind == "file") testsupport::WriteFile(taken, "mine\n");
  testsupport::RunOptions o = GridRun(home + "/data", "clock 2024-04-21 10:20:30\nwait 3000\n" + Enter("3") +
                                                          "key e ctrl\nwait 4000\n");
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_EQ(Says(run).back(), "say \"Exportada para tavrim1-2024-04-21-2.csv\"");
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21-2.csv").substr(0, 2), "3;");
  // The entry is examined without following it, because a dangling link would otherwise be
  // reported as not found.
  fs::file_status st = fs::symlink_status(taken);
  bool kept = kind == "dangling_link" ? fs::is_symlink(st)
              : kind == "fifo"        ? fs::is_fifo(st)
              : kind == "folder"      ? fs::is_directory(st)
                                      : testsupport::ReadFile(taken) == "mine\n";
  EXPECT_TRUE(kept);
  EXPECT_FALSE(fs::exists(home + "/nowhere"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportNameTaken, ::testing::Values("dangling_link", "fifo", "folder", "file"));

}  // namespace

// Many exports on one day: the next takes the number after the highest in
// the folder at once (a gap below it stays a gap), and the one after that
// the next number, without trying the earlier names one by one.
TEST(GridExport, AnExportTakesTheNumberAfterTheHighestOfItsDay) {
  std::string home = testsupport::TempDir("grids-csv-many");
  // Only the first two names count for grid 1 on this day: "-x" is no number, and the 90 belongs
  // to another grid. The highest is 50, so the exports take 51 and then 52.
  for (const char* taken : {"tavrim1-2024-04-21.csv", "tavrim1-2024-04-21-50.csv", "tavrim1-2024-04-21-x.csv",
                            "tavrim2-2024-04-21-90.csv"})
    testsupport::WriteFile(home + "/" + taken, "old\n");
  testsupport::RunOptions o = GridRun(home, "clock 2024-04-21 10:20:30\nwait 3000\n" + Enter("1") +
                                                "key e ctrl\nwait 4000\n" + Enter("2") + "key e ctrl\nwait 4000\n");
  o.env["HOME"] = home;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  EXPECT_TRUE(Has(run.trace, "say \"Exportada para tavrim1-2024-04-21-51.csv\"")) << testing::PrintToString(run.trace);
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21-51.csv").substr(0, 2), "1;");
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21-52.csv").substr(0, 2), "2;");
  // Number 2 was free all along and must stay free, which shows that the search doesn't start from
  // the lowest name.
  EXPECT_FALSE(fs::exists(home + "/tavrim1-2024-04-21-2.csv"));
  EXPECT_EQ(testsupport::ReadFile(home + "/tavrim1-2024-04-21.csv"), "old\n");
}
