#include "TreeLoading.h"

#include "ItemRecords.h"

namespace nw {

std::vector<LoadedItem> BuildTopLevel(TXMLNWRootListDef& list)
{
    std::vector<LoadedItem> topLevel;
    for (int position = 0; position < list.count(); ++position) {
        // The parent is checked first so that the (much larger) rest of the list is not decoded.
        const pugi::xml_node parentNode = list.record(position).node().child("nwParentID");
        if (!parentNode || parseStoredInt(parentNode.child_value()) != 0)
            continue;
        std::optional<TNodeData> data = ReadItemRecord(position, list);
        if (!data)
            continue;
        const bool hasChildren = HasChildren(list, data->ItemID);
        topLevel.push_back(LoadedItem{std::move(*data), hasChildren});
    }
    return topLevel;
}

std::vector<LoadedItem> loadChildItems(qint32 parentId, const ItemIndex& index, TXMLNWRootListDef& list)
{
    std::vector<LoadedItem> children;
    for (const ItemIndex::Row& row : index.ChildRows(parentId)) {
        if (row.xml >= list.count())
            continue;
        std::optional<TNodeData> data = ReadItemRecord(row.xml, list);
        if (!data)
            continue;
        const bool hasChildren = HasChildren(list, data->ItemID);
        children.push_back(LoadedItem{std::move(*data), hasChildren});
    }
    return children;
}

} // namespace nw

