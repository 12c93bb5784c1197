/*
 * Searches archive items by file name, matching each entry stored for the item and giving that
 * same name as the hit's place.
 */
#include "ArchiveSearcher.h"

namespace nw {

ArchiveSearcher::ArchiveSearcher(SearchContext& context) : KindSearcher(context), storage_(context.package)
{
    if (const Outcome loaded = storage_.LoadPart(); !loaded.ok)
        noteProblem(loaded.error);
}

void ArchiveSearcher::search(const TNodeData& item, const ContentHits& found)
{
    for (const rArchive& entry : storage_.ShowItem(item.ItemID)) {
        // A false result ends this item's search, skipping its remaining entries.
        if (!searchText(entry.FileName, entry.FileName, found))
            return;
    }
}

} // namespace nw
