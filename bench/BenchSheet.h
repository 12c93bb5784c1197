#pragma once

#include "types/spreadsheet/SheetCells.h"

namespace nw::bench {

constexpr int columns = 26;
constexpr int formulaColumns = 10;

// Numbers in the first 16 columns; the last 10 columns compute over them and over each other.
SheetCells makeSheet(int rows);

} // namespace nw::bench
