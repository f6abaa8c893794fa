/*
 * Prints one saved grid as CSV. The number is checked before the file is touched, then the whole
 * file is read and parsed, and only the chosen grid is written out. Bad usage goes through
 * BadUsage; a file that can't be read or parsed gives exit code 1.
 */
#include "tools/grids_cmd.h"

#include <cstdio>

#include "grid/amounts.h"
#include "grid/grades.h"
#include "platform/cli.h"
#include "platform/cp1252.h"
#include "platform/userfiles.h"

namespace garnel {

int GridsCommand(const std::vector<std::string>& args) {
  static const std::string kProgram = "garnel grids";
  std::string grid;
  platform::CommandLine cl(kProgram, "garnel grids --csv N",
                           "Escreve em CSV a grade N (1 a 6) das grades que o tavrim18 guarda (GUARDARGRADES).");
  cl.Add("--csv", "", 0, "N", "a grade N, em cinco linhas de dez valores separados por ;",
         platform::CommandLine::Text(&grid));
  if (int rc = cl.Read(args, nullptr); rc >= 0) return rc;
  if (grid.empty()) return platform::BadUsage(kProgram, "uso: garnel grids --csv N");
  // "3" gives 3; "12" has two characters and becomes 0, which the range check refuses, as it does
  // a letter.
  int n = grid.size() == 1 ? grid[0] - '0' : 0;
  if (n < 1 || n > tavrim18::kGrids) return platform::BadUsage(kProgram, "N vai de 1 a 6");
  std::string path = tavrim18::SavedGridsPath();
  std::string text;
  if (!platform::ReadRegularFile(path, &text, platform::kMaxGridsFile)) {
    std::fprintf(stderr, "garnel: nenhuma grade guardada em %s\n", platform::Cp1252ToUtf8(path).c_str());
    return 1;
  }
  tavrim18::Cells cells;
  if (!tavrim18::ReadSavedGrids(text, cells)) {
    std::fprintf(stderr, "garnel: as grades guardadas em %s não puderam ser lidas\n",
                 platform::Cp1252ToUtf8(path).c_str());
    return 1;
  }
  // Grids are numbered from 1 outside and from 0 in cells, so N = 1 takes cells[0].
  std::string csv = tavrim18::GridCsv(cells[n - 1], tavrim18::ReadNotation().places);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return 0;
}

}  // namespace garnel
