#include "grid/tavrim18.h"

#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>
#include <string>

#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "grid/grades.h"
#include "grid/notation.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/userfiles.h"
#include "reading/gnHora.h"
#include "speech/core/clips.h"
#include "speech/lineinput/gnedit.h"
#include "speech/router/gnwin.h"

namespace tavrim18 {
namespace {

GridState grid;

int32_t& CurrentCell() { return grid.cells[grid.grid - 1][grid.cell - 1]; }

// "20261218-163000": the date and time of the console's clock.
std::string Stamp(bool with_time) {
  uint16_t y, mo, d, wd, h, mi, s, cs;
  gncrt::GetDate(&y, &mo, &d, &wd);
  gncrt::GetTime(&h, &mi, &s, &cs);
  char buf[32];
  if (with_time)
    std::snprintf(buf, sizeof buf, "%04u%02u%02u-%02u%02u%02u", y, mo, d, h, mi, s);
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", y, mo, d);
  return buf;
}

// After every change, when saving is on. A failure is said once, so the user
// knows the grids are no longer kept, without hearing it at every key.
void SaveGrids() {
  if (!grid.saving) return;
  std::string path = SavedGridsPath();
  bool ok =
      platform::MakeDirectories(platform::UserDataDir()) && platform::WriteFileAtomic(path, SavedGridsText(grid.cells));
  platform::TraceQuoted(ok ? "grids saved" : "grids not saved", path);
  if (!ok && !grid.save_failure_said) gnwin::SpeakText("Erro ao guardar as grades");
  grid.save_failure_said = !ok;
}

// At start, when saving is on: a file that cannot be read is set aside
// under a dated name, never overwritten.
void RestoreGrids() {
  std::string path = SavedGridsPath();
  // Nothing saved yet: the first change writes the file. Anything else in
  // its place (a folder, a FIFO) counts as damaged.
  std::string text;
  if (!platform::IsRegularFile(path) && !platform::PathExists(path)) return;
  platform::TraceQuoted("grids read", path);
  if (platform::ReadRegularFile(path, &text) && ReadSavedGrids(text, grid.cells)) {
    gnwin::SpeakText("Grades restauradas");
    return;
  }
  std::string aside = path + ".danificado-" + Stamp(true);
  if (platform::RenameFile(path, aside)) {
    platform::TraceQuoted("grids set aside", aside);
  } else {
    grid.saving = false;  // saving now would overwrite what could not be read
  }
  gnwin::SpeakText("As grades guardadas n\xE3o puderam ser lidas");
}

void ExportGrid() {
  std::string dir = platform::UserDocumentsDir();
  std::string name = "tavrim" + std::to_string(grid.grid) + "-" + Stamp(false);
  std::string file = name + ".csv";
  for (int n = 2; platform::IsRegularFile(dir + file) || platform::IsDirectory(dir + file); ++n)
    file = name + "-" + std::to_string(n) + ".csv";
  bool ok = platform::WriteFileAtomic(dir + file, GridCsv(grid.cells[grid.grid - 1]));
  platform::TraceQuoted(ok ? "grids export" : "grids not exported", dir + file);
  gnwin::SpeakText(ok ? "Exportada para " + file : std::string("Erro ao exportar"));
}

void EnterValue() {
  gnwin::SpeakText("Novo valor inteiro");
  std::string text = gnedit::ReadLineEcho();
  if (std::optional<int32_t> v = ParseCellValue(text)) {
    CurrentCell() = *v;
    SaveGrids();
    gnwin::SpeakText("Ok");
  } else {
    gnwin::SpeakText("Erro");
  }
}

void SelectGrid(uint8_t digit) {
  gnwin::SpeakText(std::string("Tavrim ") + static_cast<char>(digit));
  grid.grid = digit - '0';
  grid.row = grid.column = grid.cell = 1;
}

void ClearGrid() {
  for (int32_t& c : grid.cells[grid.grid - 1]) c = EMPTY_CELL;
  SaveGrids();
  gnwin::SpeakText("Tavrim limpa");
  gncrt::ClrScr();
}

void ListGrid() {
  gncrt::ClrScr();
  std::ostream& out = gncrt::Output();
  for (int i = 1; i <= kCells; ++i) {
    if (i == 11 || i == 21 || i == 31 || i == 41) out << '\n';
    int32_t v = grid.cells[grid.grid - 1][i - 1];
    if (v == EMPTY_CELL)
      out << ' ';
    else
      out << ' ' << v << ' ';
  }
  out.flush();
  gnwin::SpeakText("Pronto");
  std::string discarded;
  std::getline(gncrt::Input(), discarded);
  gncrt::ClrScr();
}

void Dispatch(uint8_t b) {
  if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
  switch (b) {
    case 5:  // Ctrl+E
      ExportGrid();
      break;
    case 11:
      gnwin::SpeakText("Coluna " + std::to_string(grid.column));
      break;
    case 12:
      gnwin::SpeakText("Linha " + std::to_string(grid.row));
      break;
    case 13:
      EnterValue();
      break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
      SelectGrid(b);
      break;
    case 61:
      ValueToDecimal();
      break;
    case 62:
      DecimalToPowers();
      break;
    case 63:
      ListGrid();
      break;
    case 66:
      gnhora::SpeakTime();
      break;
    case 90:
      ClearGrid();
      break;
    default:
      break;
  }
}

}  // namespace

GridState& Grid() { return grid; }

std::optional<int32_t> ParseCellValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int c = static_cast<unsigned char>(text[i]);
    int digit;
    if (std::isdigit(c))
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = std::tolower(c) - 'a' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
  return static_cast<int32_t>(value);
}

void StartUp() {
  gnwin::StartSession(0, "");
  grid.row = grid.column = grid.cell = 1;
  grid.grid = 1;
  for (auto& g : grid.cells)
    for (int32_t& c : g) c = EMPTY_CELL;
  gnwin::SpeakText("Tavrim 18");
  grid.saving = gnconfig::ReadYesNo(gnconfig::ConfigValue("TAVRIM18", "GUARDARGRADES"));
  if (grid.saving) RestoreGrids();
}

bool Step() {
  uint8_t b = gncrt::ReadKey();
  switch (b) {
    case 72:
      --grid.row;
      break;
    case 75:
      --grid.column;
      break;
    case 77:
      ++grid.column;
      break;
    case 80:
      ++grid.row;
      break;
    default:
      break;
  }
  if (grid.row < 1 || grid.row > 5 || grid.column < 1 || grid.column > 10) {
    gnwin::ErrorBuzz();
  } else {
    switch (b) {
      case 75:
        grid.cell -= 1;
        break;
      case 72:
        grid.cell -= 10;
        break;
      case 77:
        grid.cell += 1;
        break;
      case 80:
        grid.cell += 10;
        break;
      default:
        break;
    }
  }
  if (grid.row == 0) grid.row = 1;
  if (grid.row == 6) grid.row = 5;
  if (grid.column == 0) grid.column = 1;
  if (grid.column == 11) grid.column = 10;
  if (b == 8) {
    CurrentCell() = EMPTY_CELL;
    SaveGrids();
    gnwin::SpeakText("Apagado");
  }
  Dispatch(b);
  if (b >= 72 && b <= 80) {
    gnwin::ClickTone();
    if (CurrentCell() != EMPTY_CELL) gnwin::SpeakText(std::to_string(CurrentCell()));
  }
  return true;
}

void Run() {
  StartUp();
  while (Step()) {
  }
  platform::Exit(0);
}

}  // namespace tavrim18
