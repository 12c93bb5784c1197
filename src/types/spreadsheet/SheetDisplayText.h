#pragma once

#include <QString>

#include <functional>

namespace nw {

// The text a cell shows in the grid: formula cells and numbers as their value in the grid's
// number format, row numbers in the number column. The grid's dialogs and printing read cells
// through it, so they show what the user sees.
using SheetDisplayText = std::function<QString(int row, int column)>;

} // namespace nw
