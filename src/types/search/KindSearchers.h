#pragma once

#include "KindSearcher.h"

#include "store/ItemKinds.h"

#include <memory>
#include <vector>

namespace nw {

// The item kinds whose content a search reads, each with its searcher: a kind joins the search
// by its row here and nowhere else.
struct KindSearcherEntry
{
    SearchKind kind;
    ItemType itemType;
    std::unique_ptr<KindSearcher> (*make)(SearchContext& context);
    bool readsAhead = false; // as its searcher's readsAhead(): the search may start its workers early
};

const std::vector<KindSearcherEntry>& kindSearchers();
// The row of an item type; null for a kind whose content is not searched (folders).
const KindSearcherEntry* kindSearcherFor(qint32 itemType);

} // namespace nw
