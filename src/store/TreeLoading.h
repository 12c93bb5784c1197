#pragma once

#include "ItemIndex.h"
#include "MainList.h"
#include "NodeData.h"

#include <vector>

namespace nw {

// What a tree needs to add one node: the item's data and whether it shows an expand button.
struct LoadedItem
{
    TNodeData data;
    bool hasChildren = false;
};

// The top level of the tree through the filled index: one entry per record whose parent is 0,
// then the records that cannot be reached from there (see ItemIndex), in record order. Records
// whose ID or parent cannot be read are left out; an unreadable icon, type, foreign key or
// marker reads as 0. The tree focuses the last entry.
std::vector<LoadedItem> BuildTopLevel(TXMLNWRootListDef& list, const ItemIndex& index);
// The same through an index of its own, for callers that keep none.
std::vector<LoadedItem> BuildTopLevel(TXMLNWRootListDef& list);

// The children of an item through the item index, in index order; a record at position 0 with
// a parent gets its node like any other. An item with ID 0 has none: 0 stands for the top
// level. The caller checks the item's lock before asking.
std::vector<LoadedItem> loadChildItems(qint32 parentId, const ItemIndex& index, TXMLNWRootListDef& list);

} // namespace nw
