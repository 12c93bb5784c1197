#pragma once

#include "store/NodeData.h"

#include <QString>

namespace nw {
class Package;
}

namespace nw::bench {

// A folder tree below root (which must exist and be empty): `folders` folders, about the square
// root of them at the top and the rest spread below those, and `files` files spread evenly over
// them, named as people name things (a few in scripts Windows-1252 cannot hold). The files are
// empty except every tenth, which is sparse with a size of up to 6 GiB, so sizes beyond 32 bits
// are recorded too. An empty text, or what could not be made.
QString buildCatalogTree(const QString& root, int folders, int files);

// The package at path made anew with one catalog item "Disc" holding the tree scanned into its
// first group, stored and saved; the package stays open in `package`. Gives the item, or an empty
// text in `problem` and ItemID 0 when something failed. For the benchmarks that show the
// catalog: build once, then time the frame on it.
TNodeData buildCatalogPackage(Package& package, const QString& path, const QString& treeRoot, QString& problem);

} // namespace nw::bench
