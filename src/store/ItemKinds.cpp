/*
 * Holds the fixed table of item kinds, one entry per item type, listed in type order from 0 to 7.
 * It answers lookups by type, by dialog name, in dialog order and for the kinds with a part of
 * records. It also says whether a kind keeps texts under the item's encoding marker. Each answer
 * points into the one constant table.
 */
#include "ItemKinds.h"

#include <algorithm>

namespace nw {

namespace {

// The description is Base64 of its bytes, and that text is what the marker encodes.
constexpr const char* calendarEntryTexts[] = {"nwName",   "nwlocation",    "nwDescription", "nwCategory",
                                              "nwStatus", "nwSendEmailTo", "nwLinkURL"};
// The address is Base64 of its RTF, and that text is what the marker encodes; the picture and the
// e-mail list are never under the marker.
constexpr const char* contactTexts[] = {"nwName", "nwSurname",  "nwEmail",   "nwCell",  "nwlandLine", "nwFax",
                                        "nwICQ",  "nwMsn",      "nwSkype",   "nwPager", "nwCountry",  "nwProvince",
                                        "nwCity", "nwPostCode", "nwAddress", "ImgType"};

// A calendar's entries have no member of their own, but their texts are under the marker. Its
// iCalendar sources keep a member named from the item ID and the record ID, with an older name
// form that is only read, never written.
constexpr NestedRecordInfo calendarNested[] = {
    {"nwCalenderItems", "NWRoot", "nwItemID", &PackageCounters::calendarEntry, nullptr, nullptr, calendarEntryTexts},
    {"nwiCalItemz", "NWRoot", "nwItemID", &PackageCounters::calendarSource, "iCal\\ics%1_%2", "iCal\\ics%1%2"},
};

// clang-format off
constexpr std::array<ItemKind, itemKindCount> kinds{{
    {DocumentItem, "Document", "Document", "Document", "Rich",
     "Will allow creation of documents which can also import images.", 1, 1,
     TypePartInfo{"Rich.xml", "NWRichList", "NWRoot", "nwItemID"},
     "Rich\\rch%1.Mzx", &PackageCounters::document, true},
    {ContactItem, "Contact", "Contact", "Contact", "Contacts",
     "Allows the user to add contact details of someone in a controlled manner.", 2, 2,
     TypePartInfo{"Contacts.xml", "NWContactList", "NWRoot", "nwItemID"},
     nullptr, &PackageCounters::contact, true, std::nullopt, {}, contactTexts},
    {CalendarItem, "Calendar", "Calendar", "Calendar", "Calendar",
     "Add advanced calendaring options for events and tasks.", 16, 3,
     TypePartInfo{"Calendar.xml", "NWCalendarList", "NWRoot1", "nwCItemID"},
     nullptr, &PackageCounters::calendar, true, std::nullopt, calendarNested},
    {FolderItem, "Folder/Directory", "Folder/Directory", "Folder/Directory", "Folder",
     "Will show a informative window of all children in that tree item", 0, 0,
     std::nullopt, nullptr, nullptr, false},
    {SyntaxItem, "Syntax Highlighter", "Syntax Highlighter", "Syntax Highlighter", "Syntax",
     "Edit documents via a syntax Highlighting scheme.", 85, 4,
     TypePartInfo{"Syn.xml", "NWSynList", "NWRoot", "nwItemID"},
     "Syn\\syn%1.syn", &PackageCounters::syntax, true},
    // An entry's record names its item in nwTreeID and the entry in nwItemID.
    {ArchiveItem, "Archive", "Archive", "Archive", "Archive",
     "Store and edit external files.", 76, 5,
     TypePartInfo{"Archive.xml", "NWArchiveList", "NWRoot", "nwTreeID"},
     nullptr, nullptr, true,
     EntryMemberInfo{"Arc\\arc%1", "nwItemID", &PackageCounters::archive}},
    // A sheet's record names its item in nwTreeID; its nwItemID is always 0.
    {SpreadsheetItem, "Spreadsheet", "Spreadsheet", "Spread Sheet", "Spread",
     "Spreadsheet. Can do basic calculations", 103, 6,
     TypePartInfo{"Spread.xml", "NWSpreadList", "NWRoot", "nwTreeID"},
     "Spr\\spr%1", nullptr, true},
    {CatalogItem, "Catalog", "Catalog", "Catalog", "Catalog",
     "Catalog. Catalog your cd's/dvd's etc..", 70, 7,
     std::nullopt, "Cat\\ct%1.xml", nullptr, true, std::nullopt, {}, {}, true},
}};
// clang-format on

} // namespace

// itemKind indexes this array by type number, so each entry's place must equal its type.
const std::array<ItemKind, itemKindCount>& itemKinds()
{
    return kinds;
}

const ItemKind* itemKind(qint32 type)
{
    // Types below 0 or from 8 up give null, for example type 8.
    return type >= 0 && type < itemKindCount ? &kinds[size_t(type)] : nullptr;
}

const ItemKind* itemKindNamed(const QString& name)
{
    for (const ItemKind& kind : kinds) {
        // The comparison is case-sensitive: "document" matches nothing. The names in the table are
        // distinct, so at most one kind can match.
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

std::vector<const ItemKind*> itemKindsInDialogOrder()
{
    std::vector<const ItemKind*> ordered(itemKindCount);
    // The dialog positions in the table are 0 to 7, each used once, so every slot is filled. The
    // folder kind, at position 0, comes first.
    for (const ItemKind& kind : kinds)
        ordered[size_t(kind.dialogPosition)] = &kind;
    return ordered;
}

std::vector<const ItemKind*> itemKindsWithParts()
{
    std::vector<const ItemKind*> withParts;
    for (const ItemKind& kind : kinds) {
        // The folder and catalog kinds keep no part of records. That leaves six kinds, in type
        // order: document, contact, calendar, syntax, archive, spreadsheet.
        if (kind.typePart)
            withParts.push_back(&kind);
    }
    return withParts;
}

bool keepsMarkedTexts(const ItemKind& kind)
{
    // In the table, this is true for three kinds: the contact (its record's texts), the calendar
    // (its entries' texts) and the catalog (its content member).
    return kind.contentUnderMarker || !kind.markedTexts.empty() ||
           std::any_of(kind.nestedRecords.begin(), kind.nestedRecords.end(),
                       [](const NestedRecordInfo& nested) { return !nested.markedTexts.empty(); });
}

QString itemTypeName(qint32 type)
{
    const ItemKind* kind = itemKind(type);
    // An unknown type gives a null QString.
    return kind ? QString::fromLatin1(kind->name) : QString();
}

qint32 itemTypeFromName(const QString& name)
{
    const ItemKind* kind = itemKindNamed(name);
    // A name that matches no kind falls back to DocumentItem, type 0.
    return kind ? kind->type : DocumentItem;
}

} // namespace nw
