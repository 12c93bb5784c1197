#pragma once

#include <array>

namespace nw {

// The type parts a package save writes when they are loaded. A part that was never loaded in
// this run keeps its member byte for byte.
enum class TypePart
{
    Rich,
    Contacts,
    Calendar,
    Syn,
    Spread
};

struct TypePartInfo
{
    TypePart part;
    const char* memberName;
    const char* documentElement;
    const char* recordElement;
    const char* itemIdElement; // the element naming the item a record belongs to
};

// In the order the save writes them.
inline constexpr std::array<TypePartInfo, 5> typePartInfos{{
    {TypePart::Rich, "Rich.xml", "NWRichList", "NWRoot", "nwItemID"},
    {TypePart::Contacts, "Contacts.xml", "NWContactList", "NWRoot", "nwItemID"},
    {TypePart::Calendar, "Calendar.xml", "NWCalendarList", "NWRoot1", "nwCItemID"},
    {TypePart::Syn, "Syn.xml", "NWSynList", "NWRoot", "nwItemID"},
    // A sheet's record names its item in nwTreeID; its nwItemID is always 0.
    {TypePart::Spread, "Spread.xml", "NWSpreadList", "NWRoot", "nwTreeID"},
}};

const TypePartInfo& typePartInfo(TypePart part);

} // namespace nw
