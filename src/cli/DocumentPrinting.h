#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// The document's text, each paragraph ended by a line feed; with storedForm its member as stored.
int printDocument(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
