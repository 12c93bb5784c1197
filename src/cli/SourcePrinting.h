#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// A syntax item's text exactly, each line ended by a line feed; with storedForm its member as
// stored.
int printSource(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
