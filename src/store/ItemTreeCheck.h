#pragma once

#include "ItemIndex.h"

#include <QString>
#include <QStringList>

namespace nw {

// What is wrong with the shape of the item list, for a check that reports it: items that name
// themselves as their parent, cycles of parents, and the items that therefore (or because a
// parent is missing) cannot be reached from the top level. One line each, naming the items.
QStringList checkItemTree(const ItemIndex& index);

} // namespace nw
