#pragma once

#include <QtGlobal>

#include <unordered_map>
#include <vector>

namespace nw {

class TXMLNWRootListDef;

// The item index: one (ID, Parent, XML) row per Main.xml record of the loaded list, filled once
// per opened package, through which the children of an item are found on expansion. Rows are
// only appended; items created, moved or deleted later are not reflected.
class ItemIndex
{
public:
    struct Row
    {
        qint32 id;
        qint32 parent;
        int xml;
    };

    // Appends one row per record, in record order. Records whose ID or parent cannot be read
    // have no row: they cannot be placed in the tree.
    void FillItemIndex(TXMLNWRootListDef& list);
    void clear();

    // The rows whose parent is the ID, in index order.
    std::vector<Row> ChildRows(qint32 itemId) const;

    int rowCount() const { return int(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
    std::unordered_map<qint32, std::vector<int>> rowsByParent_;
};

// True when some record of the list names the ID as its parent.
bool HasChildren(const TXMLNWRootListDef& list, qint32 itemId);

} // namespace nw
