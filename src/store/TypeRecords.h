#pragma once

#include "ItemKinds.h"
#include "XmlPart.h"

namespace nw {

// The records of a kind's part, found as the kind's description in the registry names their
// elements. An item's record is the first one that names it: later ones, left by older writers,
// are never read.
pugi::xml_node findTypeRecord(const XmlPart& part, const TypePartInfo& info, qint32 itemId);
// A new record at the end of the part, naming the item.
pugi::xml_node appendTypeRecord(XmlPart& part, const TypePartInfo& info, qint32 itemId);
// Removes the item's record; nothing happens when there is none.
void removeTypeRecord(XmlPart& part, const TypePartInfo& info, qint32 itemId);

} // namespace nw
