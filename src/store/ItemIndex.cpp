/*
 * Builds a parent-to-children index from the Main.xml records, so a tree node's children can be
 * found without scanning the list. Appending records adds rows and then reruns placeRows over all
 * of them. placeRows rebuilds rowsByParent_, unreachable_ and each row's holdsChildren flag from
 * scratch.
 */
#include "ItemIndex.h"

#include "MainList.h"

#include <algorithm>
#include <unordered_set>

namespace nw {

// Rows are added to whatever rows_ already holds. A fresh index needs clear() first.
void ItemIndex::FillItemIndex(TXMLNWRootListDef& list)
{
    appendRecordsFrom(list, 0);
}

void ItemIndex::appendRecordsFrom(TXMLNWRootListDef& list, int firstPosition)
{
    // std::max guards a start position past the list's end, where the reserve size would come out
    // negative.
    rows_.reserve(rows_.size() + size_t(std::max(0, list.count() - firstPosition)));
    for (int position = std::max(0, firstPosition); position < list.count(); ++position) {
        const pugi::xml_node node = list.record(position).node();
        const pugi::xml_node idNode = node.child("nwItemID");
        const pugi::xml_node parentNode = node.child("nwParentID");
        // A missing element or unreadable text gives nullopt, and the record is skipped.
        const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt;
        const std::optional<qint32> parent = parentNode ? parseStoredInt(parentNode.child_value()) : std::nullopt;
        if (!id || !parent)
            continue;
        rows_.push_back(Row{*id, *parent, position});
    }
    // Placement is redone over every row, because new rows may be the missing parents of rows that
    // were unreachable before.
    placeRows();
}

void ItemIndex::placeRows()
{
    // The rows are grouped by the parent their record names. The loop runs upward, so each group
    // is in index order.
    std::unordered_map<qint32, std::vector<int>> rowsNamingParent;
    for (int row = 0; row < int(rows_.size()); ++row)
        rowsNamingParent[rows_[size_t(row)].parent].push_back(row);

    // These are reset because placeRows runs again after every append.
    rowsByParent_.clear();
    unreachable_.clear();
    for (Row& row : rows_)
        row.holdsChildren = false;
    std::vector<bool> placed(rows_.size(), false);
    std::unordered_set<qint32> expanded;
    // An explicit stack: a chain of parents may be as deep as the list is long.
    std::vector<qint32> pending;
    // This is a depth-first walk. placed keeps any row from being placed twice, and expanded keeps
    // any ID from being walked below twice, so even a cycle ends.
    const auto placeBelow = [&](qint32 start) {
        pending.push_back(start);
        while (!pending.empty()) {
            const qint32 parent = pending.back();
            pending.pop_back();
            const auto found = rowsNamingParent.find(parent);
            if (found == rowsNamingParent.end())
                continue;
            for (int row : found->second) {
                if (placed[size_t(row)])
                    continue;
                placed[size_t(row)] = true;
                rowsByParent_[parent].push_back(row);
                Row& placedRow = rows_[size_t(row)];
                if (placedRow.id != 0 && expanded.insert(placedRow.id).second) {
                    placedRow.holdsChildren = true;
                    pending.push_back(placedRow.id);
                }
            }
        }
    };

    // The top level counts as already expanded, so a row with ID 0 never becomes a parent.
    expanded.insert(0);
    placeBelow(0);
    // Every row the top-level walk missed is collected here, including rows that a later promotion
    // will place below another unreachable row.
    for (int row = 0; row < int(rows_.size()); ++row) {
        if (!placed[size_t(row)])
            unreachable_.push_back(row);
    }
    // For example, take row A (ID 1, parent 2) and row B (ID 2, parent 1). Both are unreachable. A
    // is promoted to the top level, the walk below 1 places B under A, and B is then skipped here.
    for (int row : unreachable_) {
        if (placed[size_t(row)])
            continue;
        placed[size_t(row)] = true;
        rowsByParent_[0].push_back(row);
        Row& promoted = rows_[size_t(row)];
        if (promoted.id != 0 && expanded.insert(promoted.id).second) {
            promoted.holdsChildren = true;
            placeBelow(promoted.id);
        }
    }
    // Rows joined their places in walking order; each list is shown in index order.
    for (auto& [parent, rows] : rowsByParent_)
        std::sort(rows.begin(), rows.end());
}

void ItemIndex::clear()
{
    rows_.clear();
    rowsByParent_.clear();
    unreachable_.clear();
}

// The rows are returned as copies. An ID with nothing placed under it gives an empty vector.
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

bool ItemIndex::hasChildRows(const Row& row) const
{
    // When several rows share an ID, they all match the same rowsByParent_ key, so only the row
    // flagged as holding children reports them.
    return row.holdsChildren && rowsByParent_.count(row.id) != 0;
}

} // namespace nw
