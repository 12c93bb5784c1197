#pragma once

#include "SearchOptions.h"

#include "store/NodeData.h"

#include <QString>

#include <vector>

namespace nw {

class Package;

// One item on a search's way, with the captions from the top of the tree down to it.
struct SearchItem
{
    TNodeData data;
    QString path;
};

// The items as the tree shows them, in the order a search walks them: depth first, each item
// before its children, siblings in the tree's order; the records of Main.xml as they are now
// (items created or moved since the package opened included). Items deleted in this session are
// left out, and so is everything below a protected item the user may not read: the search never
// sees what the tree would not show.
std::vector<SearchItem> searchOrder(Package& package, const QString& sortType, const SearchAccess& mayRead);

} // namespace nw
