#include "tools/grids_cmd.h"

#include <cstdio>

#include "grid/grades.h"
#include "platform/cp1252.h"
#include "platform/userfiles.h"

namespace garnel {

int GridsCommand(const std::vector<std::string>& args) {
  int n = args.size() == 2 && args[0] == "--csv" && args[1].size() == 1 ? args[1][0] - '0' : 0;
  if (n < 1 || n > tavrim18::kGrids) {
    std::fprintf(stderr, "garnel: uso: garnel grids --csv N (N de 1 a 6)\n");
    return 2;
  }
  std::string path = tavrim18::SavedGridsPath();
  std::string text;
  if (!platform::ReadRegularFile(path, &text)) {
    std::fprintf(stderr, "garnel: nenhuma grade guardada em %s\n", platform::Cp1252ToUtf8(path).c_str());
    return 1;
  }
  tavrim18::Cells cells;
  if (!tavrim18::ReadSavedGrids(text, cells)) {
    std::fprintf(stderr, "garnel: as grades guardadas em %s não puderam ser lidas\n",
                 platform::Cp1252ToUtf8(path).c_str());
    return 1;
  }
  std::string csv = tavrim18::GridCsv(cells[n - 1]);
  std::fwrite(csv.data(), 1, csv.size(), stdout);
  return 0;
}

}  // namespace garnel
