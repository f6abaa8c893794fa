#include "grid/tavrim18.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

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
#include "reading/gnlenum.h"
#include "speech/clips.h"
#include "speech/speech.h"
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

// What undo will take back, noted before a change is made.
void Remember(Change kind);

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
    if (ok) {
      platform::RemoveLeftTemporaries(path);
      TakeSavedGrids(path, &failed);
    }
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
// The number an export of name takes: 1 for name.csv itself, n for
// name-n.csv, one past the highest the folder holds. The folder is read at
// the first export of a name only; the exports after it count on.
int NextExportNumber(const std::string& dir, const std::string& name) {
  if (grid.export_name == name) return grid.export_number + 1;
  int highest = 0;
  for (const std::string& f : platform::DirectoryNames(dir)) {
    if (f.size() < name.size() + 4 || f.compare(0, name.size(), name) != 0 || f.compare(f.size() - 4, 4, ".csv") != 0)
      continue;
    std::string middle = f.substr(name.size(), f.size() - name.size() - 4);
    if (middle.empty()) {
      highest = std::max(highest, 1);
    } else if (middle.size() > 1 && middle.size() <= 9 && middle[0] == '-' &&
               middle.find_first_not_of("0123456789", 1) == std::string::npos) {
      highest = std::max(highest, std::stoi(middle.substr(1)));
    }
  }
  return highest + 1;
}

void ExportGrid() {
  std::string dir = platform::UserDocumentsDir();
  std::string name = "tavrim" + std::to_string(grid.grid) + "-" + Stamp(false);
  int n = NextExportNumber(dir, name);
  auto file_for = [&name](int k) { return k == 1 ? name + ".csv" : name + "-" + std::to_string(k) + ".csv"; };
  const std::string csv = GridCsv(grid.cells[grid.grid - 1], grid.notation.places);
  std::string file = file_for(n);
  platform::NewFile result = platform::WriteNewFile(dir + file, csv);
  // Taken since the folder was read (another program exports there too).
  while (result == platform::NewFile::kNameTaken) {
    file = file_for(++n);
    result = platform::WriteNewFile(dir + file, csv);
  }
  if (result == platform::NewFile::kWritten) {
    grid.export_name = name;
    grid.export_number = n;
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
  if (std::optional<int32_t> v = ParseAmount(text, grid.notation.places)) {
    Remember(Change::Entered);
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
  Remember(Change::Cleared);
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
      out << ' ' << ValueText(v, grid.notation.places) << ' ';
  }
  out.flush();
  Say("Pronto");
  std::string discarded;
  std::getline(gncrt::Input(), discarded);
  gncrt::ClrScr();
  gncrt::ShowOnBraille(CellOnBraille);
}

// ---- Where am I, sums, undo, jumps, help, speed ----

// A cell's value as it is said: as always for whole numbers; with decimal
// places, its whole part grouped by thousands and its decimals after
// "vírgula" (or reais and centavos).
std::string CellSaid(int32_t v) {
  const Notation& n = grid.notation;
  return n.places > 0 ? SpokenValue(v, n, true) : std::to_string(v);
}

std::string CellOrEmpty(int32_t v) { return v == EMPTY_CELL ? "vazia" : CellSaid(v); }

// "linha 3, coluna 7, 42"; "Linha ..." to begin a sentence.
std::string Position(bool capital = false) {
  return (capital ? "Linha " : "linha ") + std::to_string(grid.row) + ", coluna " + std::to_string(grid.column) + ", " +
         CellOrEmpty(CurrentCell());
}

// Cells are feminine: "uma célula", "vinte e duas células".
std::string CellCount(int n) {
  if (n == 0) return "nenhuma célula"_cp;
  std::string count = std::to_string(n);
  if ((n % 10 == 1 || n % 10 == 2) && n % 100 / 10 != 1) {
    count = gnlenum::NumberToWords(n);
    size_t at = count.rfind(' ') == std::string::npos ? 0 : count.rfind(' ') + 1;
    count = count.substr(0, at) + (n % 10 == 1 ? "uma" : "duas");
  }
  return count + (n == 1 ? " célula"_cp : " células"_cp);
}

void Remember(Change kind) {
  Undoable u{kind, grid.cell, {}};
  const int32_t* cells = grid.cells[grid.grid - 1];
  if (kind == Change::Cleared) {
    bool any = false;
    for (int i = 0; i < kCells; ++i) any = any || cells[i] != EMPTY_CELL;
    if (!any) return;  // nothing to take back
    std::copy(cells, cells + kCells, u.before.begin());
  } else {
    if (kind == Change::Erased && CurrentCell() == EMPTY_CELL) return;
    u.before[0] = CurrentCell();
  }
  grid.history[grid.grid - 1].Push(u);
}

void MoveTo(int row, int column) {
  grid.row = row;
  grid.column = column;
  grid.cell = (row - 1) * 10 + column;
}

void Undo() {
  History& h = grid.history[grid.grid - 1];
  if (h.Empty()) {
    Tell("Nada a desfazer");
    return;
  }
  Undoable u = h.Pop();
  int32_t* cells = grid.cells[grid.grid - 1];
  if (u.kind == Change::Cleared) {
    std::copy(u.before.begin(), u.before.end(), cells);
    for (int c = 0; c < kCells; ++c) MarkChanged(grid.grid - 1, c);
    SaveGrids();
    Tell("Desfeito: grade limpa");
    return;
  }
  MoveTo((u.cell - 1) / 10 + 1, (u.cell - 1) % 10 + 1);
  cells[u.cell - 1] = u.before[0];
  MarkChanged(grid.grid - 1, u.cell - 1);
  SaveGrids();
  Tell(std::string("Desfeito: ") + (u.kind == Change::Entered ? "valor digitado" : "célula apagada"_cp) + ", " +
       Position());
}

// "Soma da linha 3: ..."; row 0 or column 0 stands for every row or column.
void SayTotal(const std::string& title, int row, int column) {
  int64_t total = 0;
  int filled = 0;
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 10; ++c) {
      int32_t v = grid.cells[grid.grid - 1][(r - 1) * 10 + c - 1];
      if ((row && r != row) || (column && c != column) || v == EMPTY_CELL) continue;
      total += v;
      ++filled;
    }
  Tell(title + ": " + SpokenValue(total, grid.notation, true) + ", " + CellCount(filled));
}

void Jump(int row, int column) {
  MoveTo(row, column);
  gnwin::ClickTone();
  Tell(Position(true));
}

void ChangeSpeed(int step) {
  int32_t now = gnwin::Speech().speed;
  int32_t next = std::clamp(now + step, 1, 5);
  if (next == now) {
    gnwin::ErrorBuzz();
  } else {
    std::string dir = gnwin::Clips().caller;
    gnwin::EndSession();
    gnwin::StartSession(next, dir);
  }
  Tell("Velocidade " + std::to_string(next));
}

void SpokenHelp() {
  std::vector<std::string> lines = {
      "Ajuda das teclas da grade",
      "qualquer tecla interrompe",
      "setas andam uma célula"_cp,
      "Enter digita um valor",
      "Backspace apaga a célula"_cp,
      "z limpa a grade",
      "Control Z desfaz a última mudança"_cp,
      "1 a 6 escolhem a grade",
      "F2 diz onde você está"_cp,
      "Control K diz a coluna",
      "Control L diz a linha",
      "F6 soma a linha",
      "F7 soma a coluna",
      "F9 soma a grade",
      "Control seta esquerda vai à primeira célula da linha"_cp,
      "Control seta direita vai à última célula da linha"_cp,
      "Control Home vai à primeira célula da grade"_cp,
      "Control End vai à última célula da grade"_cp,
      "F5 lista a grade na tela",
      "F8 ou b dizem a hora",
      "F3 e F4 convertem potências de dez"_cp,
      "Control E exporta a grade para uma planilha",
      "mais e menos mudam a velocidade da fala",
      "F1 esta ajuda",
      platform::InTerminal() ? "Control Q termina o programa" : "Control Pause termina o programa",
  };
  if (grid.notation.places > 0)
    lines.insert(lines.begin() + 4, "os valores levam vírgula e até "_cp + std::to_string(grid.notation.places) +
                                        (grid.notation.places == 1 ? " casa decimal" : " casas decimais"));
  for (const std::string& line : lines) {
    if (gncrt::KeyPressed()) return;  // the key is the next command
    Tell(line);
  }
}

void ExtendedCommand(uint8_t code) {
  switch (code) {
    case key::kF1:
      SpokenHelp();
      break;
    case key::kF2:
      Tell("Tavrim " + std::to_string(grid.grid) + ", " + Position());
      break;
    case key::kF6:
      SayTotal("Soma da linha " + std::to_string(grid.row), grid.row, 0);
      break;
    case key::kF7:
      SayTotal("Soma da coluna " + std::to_string(grid.column), 0, grid.column);
      break;
    case key::kF9:
      SayTotal("Soma da grade", 0, 0);
      break;
    case key::kCtrlLeft:
      Jump(grid.row, 1);
      break;
    case key::kCtrlRight:
      Jump(grid.row, 10);
      break;
    case key::kCtrlHome:
      Jump(1, 1);
      break;
    case key::kCtrlEnd:
      Jump(5, 10);
      break;
    default:
      break;
  }
}

void OrdinaryCommand(uint8_t b) {
  switch (b) {
    case key::kCtrlZ:
      Undo();
      break;
    case '+':
      ChangeSpeed(+1);
      break;
    case '-':
      ChangeSpeed(-1);
      break;
    default:
      break;
  }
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
  grid.saving = gnconfig::ConfigYesNo({"TAVRIM18", "GUARDARGRADES"});
  if (grid.saving) RestoreGrids();
  grid.notation = ReadNotation();
  // A screen reader has only the screen to read.
  grid.view = gnconfig::ConfigYesNo({"TAVRIM18", "MOSTRARGRADE"}) || gnwin::Speech().screen_reader;
  if (grid.view && gnwin::Speech().status_row != 0) gnwin::SetStatusRow(kViewStatusRow);
  if (grid.view) DrawGridView(grid, grid.status);
}

bool Step() {
  // An extended key's 0 is a byte of its own that does nothing; its code
  // comes as the next byte, so H moves up as Up does (keycodes.h).
  uint8_t b = gncrt::ReadKey();
  // The cursor waited on the current cell; what a command writes goes
  // below the view.
  if (grid.view) gncrt::GotoXY(1, kViewFreeRow);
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
    Remember(Change::Erased);
    CurrentCell() = EMPTY_CELL;
    MarkChanged(grid.grid - 1, grid.cell - 1);
    SaveGrids();
    Tell("Apagado");
  }
  Dispatch(b);
  // The keys added to the grid's own: each on a byte (or an extended key's
  // code after its 0) that the commands above leave alone.
  if (extended)
    ExtendedCommand(b);
  else
    OrdinaryCommand(b);
  if (grid.view) DrawGridView(grid, grid.status);
  if (b >= key::kUp && b <= key::kDown) {
    gnwin::ClickTone();
    if (CurrentCell() != EMPTY_CELL) gnwin::SpeakText(CellSaid(CurrentCell()));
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
