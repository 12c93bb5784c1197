#pragma once

#include "ItemFrame.h"

namespace nw::gui {

// The page of an item kind whose editor is not part of the program yet: it shows nothing and
// holds no changes, so leaving and saving such an item never touches its content.
class EmptyFrame : public ItemFrame
{
    Q_OBJECT

public:
    using ItemFrame::ItemFrame;
    void ShowItem(const TNodeData& item) override { setShownItem(item); }
    void ClearEditor() override { forgetShownItem(); }
};

} // namespace nw::gui
