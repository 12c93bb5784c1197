#pragma once

#include "store/NodeData.h"

#include <QString>

class QWidget;

namespace nw::gui {

// The window's side of the one access rule for changes: nothing is added under an item the rule
// keeps locked. The tree never shows what lies below a locked item, so the item alone decides.
// False after telling the user to unlock it first; no item (the top level) is always open.
bool mayAddUnder(QWidget* window, const TNodeData* item, const QString& title);

} // namespace nw::gui
