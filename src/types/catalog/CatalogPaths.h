#pragma once

#include <QString>

#include <vector>

namespace nw {

class CatalogDocument;

// Where the entries of a catalog were when they were scanned, as the user is shown them: a
// scanned folder at its own path ("/media/disc/photos"), a file below its folder's path. A folder
// made by hand has no path of its own and takes the one above it with its name; above the
// topmost folder stands the group's name ("Backup/Photos").

// A name below a path, with the separator the path itself uses: paths scanned on Windows keep
// their backslashes.
QString catalogPathBelow(const QString& path, const QString& name);

// The path of every folder of group g, by position. A folder made by hand is placed where the
// shortest way down the group's tree meets it. Older documents can hold a number twice (so a
// folder shows in more than one place), a parent that is gone, or folders that only point at
// each other; a folder that cannot be reached from the group starts at the group with what hangs
// below it. Every folder gets one path, and no loop is followed.
std::vector<QString> catalogFolderPaths(const CatalogDocument& catalog, int g);

} // namespace nw
