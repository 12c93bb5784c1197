#include "ItemIndex.h"

#include "MainList.h"

namespace nw {

void ItemIndex::FillItemIndex(TXMLNWRootListDef& list)
{
    rows_.reserve(rows_.size() + size_t(list.count()));
    for (int position = 0; position < list.count(); ++position) {
        const pugi::xml_node node = list.record(position).node();
        const pugi::xml_node idNode = node.child("nwItemID");
        const pugi::xml_node parentNode = node.child("nwParentID");
        const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt;
        const std::optional<qint32> parent = parentNode ? parseStoredInt(parentNode.child_value()) : std::nullopt;
        if (!id || !parent)
            continue;
        rowsByParent_[*parent].push_back(int(rows_.size()));
        rows_.push_back(Row{*id, *parent, position});
    }
}

void ItemIndex::clear()
{
    rows_.clear();
    rowsByParent_.clear();
}

std::vector<ItemIndex::Row> ItemIndex::ChildRows(qint32 itemId) const
{
    std::vector<Row> children;
    const auto found = rowsByParent_.find(itemId);
    if (found == rowsByParent_.end())
        return children;
    children.reserve(found->second.size());
    for (int row : found->second)
        children.push_back(rows_[size_t(row)]);
    return children;
}

bool HasChildren(const TXMLNWRootListDef& list, qint32 itemId)
{
    return list.hasChildRecords(itemId);
}

} // namespace nw
