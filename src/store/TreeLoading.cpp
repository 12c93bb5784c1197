/*
 * Turns rows of the item index into tree nodes. Each row's record is read from the list and paired
 * with whether the index shows rows under it. The top level and the children of an item share one
 * loop over index rows.
 */
#include "TreeLoading.h"

#include "ItemRecords.h"

namespace nw {

namespace {

std::vector<LoadedItem> loadRows(const std::vector<ItemIndex::Row>& rows, const ItemIndex& index,
                                 TXMLNWRootListDef& list)
{
    std::vector<LoadedItem> items;
    items.reserve(rows.size());
    for (const ItemIndex::Row& row : rows) {
        // A row that points past the end of the list is skipped rather than read.
        if (row.xml >= list.count())
            continue;
        std::optional<TNodeData> data = ReadItemRecord(row.xml, list);
        // A record that ReadItemRecord cannot read is dropped, so the result can be shorter than
        // the rows.
        if (!data)
            continue;
        const bool hasChildren = index.hasChildRows(row);
        items.push_back(LoadedItem{std::move(*data), hasChildren});
    }
    return items;
}

} // namespace

std::vector<LoadedItem> BuildTopLevel(TXMLNWRootListDef& list, const ItemIndex& index)
{
    return loadRows(index.ChildRows(0), index, list);
}

std::vector<LoadedItem> BuildTopLevel(TXMLNWRootListDef& list)
{
    // A new index is filled on every call; callers that load more than once can keep one and use
    // the other overload.
    ItemIndex index;
    index.FillItemIndex(list);
    return BuildTopLevel(list, index);
}

std::vector<LoadedItem> loadChildItems(qint32 parentId, const ItemIndex& index, TXMLNWRootListDef& list)
{
    if (parentId == 0)
        return {};
    return loadRows(index.ChildRows(parentId), index, list);
}

} // namespace nw
