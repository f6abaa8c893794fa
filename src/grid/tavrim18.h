// The grid tool: six grids of 5 x 10 whole numbers, walked with the cursor
// keys, every cell heard as the cursor reaches it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "grid/amounts.h"
#include "grid/history.h"

namespace tavrim18 {

constexpr int32_t EMPTY_CELL = -1234567;
constexpr int kGrids = 6;
constexpr int kCells = 50;

struct GridState {
  int32_t cells[kGrids][kCells];
  int32_t grid = 1, row = 1, column = 1, cell = 1;
  bool saving = false;             // GUARDARGRADES: the grids kept across runs
  bool save_failure_said = false;  // the last save failed and the user heard it
  // Cells changed here since the last save: a save writes these over what
  // the file holds, so another program saving into the same folder keeps
  // what it saved in the others.
  bool changed[kGrids][kCells] = {};
  bool view = false;               // MOSTRARGRADE: the grid drawn as a table
  std::string status;              // what the view's status line shows
  Notation notation;               // CASASDECIMAIS, DINHEIRO
  History history[kGrids];         // what undo takes back, per grid
  bool after_zero = false;         // the last byte read was an extended key's 0
  std::string export_name;         // the name of the last export, and the number it took
  int export_number = 0;
};

GridState& Grid();

// Start-up: the session, the empty grids, the title.
void StartUp();
// One key byte read and acted on; always answers continue.
bool Step();
// Start-up, then steps for ever.
[[noreturn]] void Run();

// The value typed for a cell: blanks, a sign, decimal digits or hex after
// $ or 0x, nothing after; nullopt for anything else or out of range.
std::optional<int32_t> ParseCellValue(const std::string& text);

}  // namespace tavrim18
