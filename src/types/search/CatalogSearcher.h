#pragma once

#include "KindSearcher.h"

namespace nw {

// Catalog items: the names and notes of the groups (a group's description is its note), folders
// and files of the item's catalog, read from its member; the place of a hit is the entry's path
// in the catalog, its names joined by "/".
class CatalogSearcher : public KindSearcher
{
public:
    using KindSearcher::KindSearcher;
    void search(const TNodeData& item, const ContentHits& found) override;
};

} // namespace nw
