#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// One line per row from row 1 to the last, the cells of columns 1 to the last joined by tabs: a
// formula as its value in the grid's number format (or its text with formulas chosen), any other
// cell as its text. A formula's syntax error is reported on standard error; the rest still prints.
int printSheet(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
