#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// The document's text, each paragraph ended by a line feed, a table's rows as lines of cells joined
// by tabs, numbered items after their numbers; with storedForm its member as stored.
int printDocument(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
