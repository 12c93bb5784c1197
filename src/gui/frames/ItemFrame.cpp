/*
 * Copies an item's Encoded value onto its tree node, when a model is set, and onto the shown copy
 * when the IDs match.
 */
#include "ItemFrame.h"

#include "gui/ItemTreeModel.h"

namespace nw::gui {

void ItemFrame::markerFollows(const TNodeData& item)
{
    if (context_.model) {
        if (TNodeData* node = context_.model->nodeData(context_.model->indexOfItem(item.ItemID)))
            node->Encoded = item.Encoded;
    }
    if (shown_ && shown_->ItemID == item.ItemID)
        shown_->Encoded = item.Encoded;
}

} // namespace nw::gui
