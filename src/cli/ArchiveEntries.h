#pragma once

#include "Command.h"

#include "store/NodeData.h"
#include "types/archive/ArchiveEntry.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace nw {
class Package;
}

namespace nw::cli {

// Files taken into archive items, for nwtool add and import.

// Each must be a regular file that can be read; the first that is not is told. Checked before
// anything is copied, so a mistyped name changes nothing.
bool checkArchiveSources(const QStringList& files, const CommandIo& io);

// Each file as a new entry of the item, in the order given. A file may be larger than memory, so
// its bytes are copied into the package at once, while its record waits for the next save; the
// entries, or nullopt after telling the problem.
std::optional<std::vector<rArchive>> addArchiveEntries(Package& package, qint32 itemId, const QStringList& files,
                                                       const CommandIo& io);

// The files as new entries of the archive item, then the save; prints each entry's ID.
int importArchiveFiles(Package& package, const TNodeData& item, const QStringList& files, const CommandIo& io);

} // namespace nw::cli
