#pragma once

#include "Command.h"

#include "store/NodeData.h"

#include <QString>

#include <optional>

namespace nw {
class Package;
}

namespace nw::cli {

// Folder trees scanned into catalog items, for nwtool add and import.

// The folder must exist and be a folder (a link to one counts); the problem is told in one line
// naming it otherwise. Checked before the package changes, so a mistyped name changes nothing.
bool checkCatalogFolder(const QString& folder, const CommandIo& io);

// Scans the folder into a new group of the catalog item. The catalog goes into the package with
// the next save, together with the item's record when the catalog had to change its marker to
// keep a name. Folders that could not be read are told, one line each, and are kept without
// their contents. Gives the line to print once the package is saved (how many folders and
// files), or nullopt after telling why nothing was added.
std::optional<QString> scanIntoCatalog(Package& package, const TNodeData& item, const QString& folder,
                                       const CommandIo& io);

// nwtool import into a catalog item: the scan as a new group, then the save.
int importCatalogFolder(Package& package, const TNodeData& item, const QString& folder, const CommandIo& io);

} // namespace nw::cli
