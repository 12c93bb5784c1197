#pragma once

#include "ItemFrame.h"

namespace nw::gui {

// The editor of each item kind. The main window asks for a kind's frame the first time an item
// of the kind is shown and knows no frame class by name; a new kind's frame is added here, beside
// its entry in the registry of kinds. Kinds without an editor yet get an empty page that never
// stores anything.
class FrameFactory
{
public:
    static ItemFrame* create(qint32 itemType, const FrameContext& context, QWidget* page);
};

} // namespace nw::gui
