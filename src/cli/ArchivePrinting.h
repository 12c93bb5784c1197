#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// An archive item: one tab-separated line per entry in stored order (entry ID, file name, size in
// bytes, file date yyyy-MM-ddTHH:mm:ss, version, source). An entry whose stored file is missing
// gets an empty size, and is said on standard error; a date that does not read is left empty.
int printArchive(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
