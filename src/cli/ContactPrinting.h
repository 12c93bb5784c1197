#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// A contact: one line per field that is not empty, its label, a tab and its value; the address
// as plain text with its line breaks as "\n"; then one line per further e-mail address and one
// for the photo (its type and size).
int printContact(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
