#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// A catalog item: one tab-separated line per group, folder and file, depth first as the catalog
// tree shows them (a folder's files before its subfolders): kind ("group", "folder" or "file"),
// path (the group's name, then the folders down to the entry, joined by "/"), size in bytes as
// the record holds it, last-write time yyyy-MM-ddTHH:mm:ss in local time (empty when unknown, and
// for a group, which has none) and note (a group's description). A catalog that cannot be read
// is reported.
int printCatalog(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
