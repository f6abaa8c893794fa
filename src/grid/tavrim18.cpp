#include "grid/tavrim18.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <string>

#include "console/GnCrt.h"
#include "grid/notation.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "reading/gnHora.h"
#include "speech/core/clips.h"
#include "speech/lineinput/gnedit.h"
#include "speech/router/gnwin.h"

namespace tavrim18 {
namespace {

GridState grid;

int32_t& CurrentCell() { return grid.cells[grid.grid - 1][grid.cell - 1]; }

void EnterValue() {
  gnwin::SpeakText("Novo valor inteiro");
  std::string text = gnedit::ReadLineEcho();
  if (std::optional<int32_t> v = ParseCellValue(text)) {
    CurrentCell() = *v;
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
  gnwin::SpeakText("Tavrim 18");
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
