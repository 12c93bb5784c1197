#pragma once

#include "store/ItemKinds.h"
#include "store/XmlPart.h"

#include <QString>

namespace nw::calendarxml {

// What the calendar's storage classes share of Calendar.xml. Values are read without adding
// missing children: reading must not change the part.

inline const TypePartInfo& calendarPart()
{
    return *itemKind(CalendarItem)->typePart;
}

inline QString valueOf(pugi::xml_node node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    return child ? QString::fromUtf8(child.child_value()) : QString();
}

inline qint32 intOf(pugi::xml_node node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    return child ? parseStoredInt(child.child_value()).value_or(0) : 0;
}

} // namespace nw::calendarxml
