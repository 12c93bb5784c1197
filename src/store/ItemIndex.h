#pragma once

#include <QtGlobal>

#include <unordered_map>
#include <vector>

namespace nw {

class TXMLNWRootListDef;

// The item index: one (ID, Parent, XML) row per Main.xml record of the loaded list, filled once
// per opened package, through which the children of an item are found on expansion. Rows are
// only appended; items created, moved or deleted later are not reflected.
//
// The tree it describes is always a tree, whatever the records say: every row is placed exactly
// once. Rows are placed by walking down from the top level (parent 0), each ID expanded once, so
// an item listed as its own child, a cycle of parents or a chain of any depth cannot make a walk
// endless. A record with ID 0 is placed but has no children (0 is the top level, not an item).
// Rows the walk cannot reach (their parent is missing, is themselves, or hangs in a cycle) are
// shown at the top level, each with the rows below it, so that no item is out of the user's
// sight; unreachableRows() says which they are.
class ItemIndex
{
public:
    struct Row
    {
        qint32 id;
        qint32 parent; // as the record has it
        int xml;
        // The rows placed under the ID are this row's children. Of several rows with one ID only
        // one has them: through the others a walk would meet the same rows again, endlessly when
        // one of them lies below another.
        bool holdsChildren = false;
    };

    // Appends one row per record, in record order, and places every row again. Records whose ID
    // or parent cannot be read have no row: they cannot be placed in the tree.
    void FillItemIndex(TXMLNWRootListDef& list);
    // The same for the records from the position on, added to the list after it was filled (an
    // imported branch), so that their children are found when their nodes are opened.
    void appendRecordsFrom(TXMLNWRootListDef& list, int firstPosition);
    void clear();

    // The rows placed under the ID (0: the top level), in index order.
    std::vector<Row> ChildRows(qint32 itemId) const;
    // Whether the node of this row has children to show.
    bool hasChildRows(const Row& row) const;

    int rowCount() const { return int(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }

    // Rows that cannot be reached from the top level through their parents, in index order;
    // the first of each unreachable group is shown at the top level.
    const std::vector<int>& unreachableRows() const { return unreachable_; }

private:
    void placeRows();

    std::vector<Row> rows_;
    std::unordered_map<qint32, std::vector<int>> rowsByParent_; // as placed
    std::vector<int> unreachable_;
};

} // namespace nw
