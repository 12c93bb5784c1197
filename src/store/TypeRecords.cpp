/*
 * Finds, appends and removes an item's record in a type part, using the element names that the
 * TypePartInfo gives.
 */
#include "TypeRecords.h"

namespace nw {

pugi::xml_node findTypeRecord(const XmlPart& part, const TypePartInfo& info, qint32 itemId)
{
    pugi::xml_node found;
    forEachRecord(part.root(), info.recordElement, [&](pugi::xml_node record) {
        // The walk goes on after a match, and !found keeps the first match. A record without the
        // item element reads as nullopt, which never equals itemId, and childInt adds that element
        // empty.
        if (!found && childInt(record, info.itemIdElement) == itemId)
            found = record;
    });
    return found;
}

pugi::xml_node appendTypeRecord(XmlPart& part, const TypePartInfo& info, qint32 itemId)
{
    pugi::xml_node record = part.root().append_child(info.recordElement);
    setChildInt(record, info.itemIdElement, itemId);
    return record;
}

void removeTypeRecord(XmlPart& part, const TypePartInfo& info, qint32 itemId)
{
    // Only the first matching record goes; any later duplicates stay.
    if (const pugi::xml_node record = findTypeRecord(part, info, itemId))
        part.root().remove_child(record);
}

} // namespace nw
