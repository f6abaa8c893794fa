#include "grid/tavrim18.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "config/gnconfig.h"
#include "console/braille.h"
#include "console/GnCrt.h"
#include "console/keycodes.h"
#include "grid/grades.h"
#include "grid/gridview.h"
#include "grid/notation.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/userfiles.h"
#include "reading/gnHora.h"
#include "speech/clips.h"
#include "lineinput/gnedit.h"
#include "router/gnwin.h"

namespace tavrim18 {
namespace {

namespace key = gncrt::key;

GridState grid;

int32_t& CurrentCell() { return grid.cells[grid.grid - 1][grid.cell - 1]; }

// Said, and shown on the Braille display until the next key.
void Say(const std::string& text) {
  gncrt::BrailleMessage(text);
  gnwin::SpeakText(text);
}

// Said, and with the grid view also written on its status line.
void Tell(const std::string& text) {
  grid.status = text;
  Say(text);
}

// The Braille display's line in the grid: the current cell as "L3 C7 42";
// with the grid view, the row as the view draws it, the cursor on the
// current cell, so that a routing key can choose a cell of the row.
gncrt::BrailleLine CellOnBraille() {
  gncrt::BrailleLine line;
  line.console = false;
  // A move past an edge is put back after its buzz; the display shows the
  // cell the cursor stays on.
  int32_t row = std::clamp(grid.row, 1, 5), column = std::clamp(grid.column, 1, 10);
  int32_t v = grid.cells[grid.grid - 1][(row - 1) * 10 + column - 1];
  if (grid.view) {
    line.text = std::string(kViewLabelWidth - 1 - std::to_string(row).size(), ' ') + std::to_string(row) + " ";
    for (int c = 1; c <= 10; ++c) line.text += CellText(grid.cells[grid.grid - 1][(row - 1) * 10 + c - 1]);
    line.cursor = kViewLabelWidth + column * kViewCellWidth - 1;
  } else {
    line.text = "L" + std::to_string(row) + " C" + std::to_string(column) + " " +
                (v == EMPTY_CELL ? std::string("vazio") : std::to_string(v));
  }
  return line;
}

// A routing key over a cell of the row (grid view): the cursor goes there
// as if by arrows, with the click and the value.
void RouteToColumn() {
  int32_t at = gncrt::TakeBrailleRoute();
  if (!grid.view || at < kViewLabelWidth) return;
  int32_t column = (at - kViewLabelWidth) / kViewCellWidth + 1;
  if (column > 10) return;
  grid.cell += column - grid.column;
  grid.column = column;
  DrawGridView(grid, grid.status);
  gnwin::ClickTone();
  if (CurrentCell() != EMPTY_CELL) gnwin::SpeakText(std::to_string(CurrentCell()));
}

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

// A saved file that cannot be read is set aside under a dated name, never
// overwritten; false when it cannot be moved.
bool SetAside(const std::string& path) {
  std::string aside = path + ".danificado-" + Stamp(true);
  if (!platform::RenameFile(path, aside)) return false;
  platform::TraceQuoted("grids set aside", aside);
  return true;
}

// What the file holds now, taken into the cells not changed here since the
// last save. False when nothing was saved yet or the file was damaged (and
// set aside: *failed when it could not be).
bool TakeSavedGrids(const std::string& path, bool* failed) {
  *failed = false;
  if (!platform::PathExists(path)) return false;
  Cells saved;
  std::string text;
  if (!platform::ReadRegularFile(path, &text, platform::kMaxGridsFile) || !ReadSavedGrids(text, saved)) {
    *failed = !SetAside(path);
    return false;
  }
  for (int g = 0; g < kGrids; ++g)
    for (int c = 0; c < kCells; ++c)
      if (!grid.changed[g][c]) grid.cells[g][c] = saved[g][c];
  return true;
}

void MarkChanged(int g, int c) { grid.changed[g][c] = true; }

// After every change, when saving is on. Any number of programs may save
// into the one folder: under a lock beside the file, each reads what the
// others saved, puts its own changes over it and writes the whole. A
// failure is said once, so the user knows the grids are no longer kept,
// without hearing it at every key.
void SaveGrids() {
  if (!grid.saving) return;
  std::string path = SavedGridsPath();
  bool ok = platform::MakeDirectories(platform::UserDataDir());
  if (ok) {
    platform::FileLock lock(path + ".lock");
    bool failed = false;
    ok = lock.Held();
    if (ok) TakeSavedGrids(path, &failed);
    ok = ok && !failed && platform::WriteFileAtomic(path, SavedGridsText(grid.cells));
  }
  if (ok) std::memset(grid.changed, 0, sizeof grid.changed);
  platform::TraceQuoted(ok ? "grids saved" : "grids not saved", path);
  if (!ok && !grid.save_failure_said) Say("Erro ao guardar as grades");
  grid.save_failure_said = !ok;
}

// At start, when saving is on. Nothing saved yet: the first change writes
// the file. Anything else in its place (a folder, a FIFO) counts as damaged.
void RestoreGrids() {
  std::string path = SavedGridsPath();
  if (!platform::PathExists(path)) return;
  platform::TraceQuoted("grids read", path);
  bool failed = false;
  if (TakeSavedGrids(path, &failed)) {
    Say("Grades restauradas");
    return;
  }
  if (failed) grid.saving = false;  // saving now would overwrite what could not be read
  Say("As grades guardadas não puderam ser lidas"_cp);
}

// A name that exists in any form (a link even dangling, a FIFO, a folder)
// is taken: the export never writes over anything.
void ExportGrid() {
  std::string dir = platform::UserDocumentsDir();
  std::string name = "tavrim" + std::to_string(grid.grid) + "-" + Stamp(false);
  std::string file = name + ".csv";
  platform::NewFile result = platform::NewFile::kNameTaken;
  for (int n = 2; result == platform::NewFile::kNameTaken; ++n) {
    result = platform::WriteNewFile(dir + file, GridCsv(grid.cells[grid.grid - 1]));
    if (result == platform::NewFile::kNameTaken) file = name + "-" + std::to_string(n) + ".csv";
  }
  bool ok = result == platform::NewFile::kWritten;
  platform::TraceQuoted(ok ? "grids export" : "grids not exported", dir + file);
  Say(ok ? "Exportada para " + file : std::string("Erro ao exportar"));
}

void EnterValue() {
  if (grid.view) {
    grid.status = "Novo valor inteiro";
    DrawGridView(grid, grid.status);
    PlaceCursorInCell(grid);
  }
  Say("Novo valor inteiro");
  std::string text = gnedit::ReadLineEcho();
  if (std::optional<int32_t> v = ParseCellValue(text)) {
    CurrentCell() = *v;
    MarkChanged(grid.grid - 1, grid.cell - 1);
    SaveGrids();
    Tell("Ok");
  } else {
    Tell("Erro");
  }
}

void SelectGrid(uint8_t digit) {
  Tell(std::string("Tavrim ") + static_cast<char>(digit));
  grid.grid = digit - '0';
  grid.row = grid.column = grid.cell = 1;
}

void ClearGrid() {
  for (int c = 0; c < kCells; ++c) {
    grid.cells[grid.grid - 1][c] = EMPTY_CELL;
    MarkChanged(grid.grid - 1, c);
  }
  SaveGrids();
  Tell("Tavrim limpa");
  gncrt::ClrScr();
}

void ListGrid() {
  // The listing is read on the display as the console's lines.
  gncrt::ShowConsoleOnBraille();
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
  Say("Pronto");
  std::string discarded;
  std::getline(gncrt::Input(), discarded);
  gncrt::ClrScr();
  gncrt::ShowOnBraille(CellOnBraille);
}

void Dispatch(uint8_t b) {
  if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
  switch (b) {
    case key::kCtrlE:
      ExportGrid();
      break;
    case key::kCtrlK:
      Say("Coluna " + std::to_string(grid.column));
      break;
    case key::kCtrlL:
      Say("Linha " + std::to_string(grid.row));
      break;
    case key::kCtrlN:
      gnwin::SayAgain();
      break;
    case key::kEnter:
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
    case key::kF3:  // and '='
      ValueToDecimal();
      break;
    case key::kF4:  // and '>'
      DecimalToPowers();
      break;
    case key::kF5:  // and '?'
      ListGrid();
      break;
    case key::kF8:  // and 'B'; 'b' is 98, Ctrl+F5's code too
      gnhora::SpeakTime();
      break;
    case 'Z':
      ClearGrid();
      break;
    default:
      break;
  }
}

}  // namespace

GridState& Grid() { return grid; }

std::optional<int32_t> ParseCellValue(const std::string& text) {
  platform::ScannedInteger n = platform::ScanInteger(text);
  if (!n.Whole(text)) return std::nullopt;
  // In either base, the value must fit a signed 32-bit number.
  const uint64_t limit = n.negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (n.magnitude > limit) return std::nullopt;
  int64_t v = static_cast<int64_t>(n.magnitude);
  return static_cast<int32_t>(n.negative ? -v : v);
}

void StartUp() {
  gnwin::StartSession(0, "");
  grid.row = grid.column = grid.cell = 1;
  grid.grid = 1;
  for (auto& g : grid.cells)
    for (int32_t& c : g) c = EMPTY_CELL;
  std::memset(grid.changed, 0, sizeof grid.changed);
  gncrt::ShowOnBraille(CellOnBraille);
  Say("Tavrim 18");
  grid.saving = gnconfig::ConfigYesNo("TAVRIM18", "GUARDARGRADES");
  if (grid.saving) RestoreGrids();
  grid.view = gnconfig::ConfigYesNo("TAVRIM18", "MOSTRARGRADE");
  if (grid.view) DrawGridView(grid, grid.status);
}

bool Step() {
  // An extended key's 0 is a byte of its own that does nothing; its code
  // comes as the next byte, so H moves up as Up does (keycodes.h).
  uint8_t b = gncrt::ReadKey();
  // The Braille display's own keys come as 0 and a code below 32.
  bool extended = grid.after_zero;
  grid.after_zero = b == 0;
  if (extended && b == key::kBrlLineUp) b = key::kUp;
  if (extended && b == key::kBrlLineDown) b = key::kDown;
  if (extended && b == key::kBrlRoute) {
    RouteToColumn();
    return true;
  }
  switch (b) {
    case key::kUp:
      --grid.row;
      break;
    case key::kLeft:
      --grid.column;
      break;
    case key::kRight:
      ++grid.column;
      break;
    case key::kDown:
      ++grid.row;
      break;
    default:
      break;
  }
  if (grid.row < 1 || grid.row > 5 || grid.column < 1 || grid.column > 10) {
    gnwin::ErrorBuzz();
  } else {
    switch (b) {
      case key::kLeft:
        grid.cell -= 1;
        break;
      case key::kUp:
        grid.cell -= 10;
        break;
      case key::kRight:
        grid.cell += 1;
        break;
      case key::kDown:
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
  if (b == key::kBackspace) {
    CurrentCell() = EMPTY_CELL;
    MarkChanged(grid.grid - 1, grid.cell - 1);
    SaveGrids();
    Tell("Apagado");
  }
  Dispatch(b);
  if (grid.view) DrawGridView(grid, grid.status);
  if (b >= key::kUp && b <= key::kDown) {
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
