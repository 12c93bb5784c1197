#pragma once

#include "CatalogRecords.h"

#include <functional>

namespace nw {

class CatalogDocument;

// Every record of the catalog in the order a listing shows them: each group (depth 0) in
// document order, then its folders depth first as CatalogFolderTree::depthFirst meets them,
// each folder followed by its files (one level deeper than the folder) before its subfolders.
// Every record is visited once, also where the numbers of older documents repeat or loop.
void walkCatalog(const CatalogDocument& catalog, const std::function<void(const rCatalogSub& entry, int depth)>& visit);

} // namespace nw
