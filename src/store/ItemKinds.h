#pragma once

#include "PackageSettings.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace nw {

enum ItemType : qint32
{
    DocumentItem = 0,
    ContactItem = 1,
    CalendarItem = 2,
    FolderItem = 3,
    SyntaxItem = 4,
    ArchiveItem = 5,
    SpreadsheetItem = 6,
    CatalogItem = 7,
};

// The part of records a kind keeps beside the item list ("Rich.xml", ...). It is loaded on the
// first show of an item of the kind, written by the package save when loaded, and dropped with
// the package.
struct TypePartInfo
{
    const char* memberName;
    const char* documentElement;
    const char* recordElement;
    const char* itemIdElement; // the element naming the item a record belongs to
};

// Kinds whose records are entries of an item, each entry keeping a member of its own named after
// the entry ("Arc\arc7"), the entries numbered from a package-wide counter. Deleting the item
// deletes its entries: the purge of deleted items takes their records, compaction their members.
struct EntryMemberInfo
{
    const char* memberName;     // "%1" the entry ID ("Arc\arc%1"), as written and as read
    const char* entryIdElement; // the record's element holding the entry ID
    qint32 PackageCounters::*counter;
};

// The elements of a record whose texts are stored under the item's encoding marker, as the item's
// name in Main.xml is: one marker for all of them, so moving to another moves them all.
using MarkedTextElements = std::span<const char* const>;

// Records kept inside an item's record of its part (a calendar's entries and iCalendar sources),
// each numbered from a package-wide counter of its own. A copy of the item into another package
// numbers them anew from that package's counter; a record may keep a member named after its item
// and itself.
struct NestedRecordInfo
{
    const char* listElement; // the child of the item's record that holds them
    const char* recordElement;
    const char* idElement;
    qint32 PackageCounters::*counter;
    const char* memberName = nullptr;      // "%1" the item ID, "%2" the record's; null: none
    const char* olderMemberName = nullptr; // read where the first is missing; never written
    MarkedTextElements markedTexts = {};
};

// Everything the program needs to know of an item kind in one place: adding a kind is adding
// its entry here (and its frame to the frame factory). Nothing else lists or switches over the
// item types.
struct ItemKind
{
    qint32 type;                // the item type, the index of the kind's editor page
    const char* name;           // as the new item dialog and nwtool list it
    const char* propertiesName; // as the properties dialog lists it
    const char* folderViewName; // the folder view's type column; empty: the kind shows none
    const char* pageName;       // the object name of its editor page
    const char* description;    // the new item dialog's line for it
    qint32 defaultIcon;
    int dialogPosition;                    // its place in the new item dialog's list
    std::optional<TypePartInfo> typePart;  // the kind's part of records, if it has one
    const char* contentMember;             // its content member, "%1" the item ID; null: none
    qint32 PackageCounters::*createdCount; // counted at each creation; null: not counted
    bool contentTravels;                   // branch export carries the content, not only the record
    std::optional<EntryMemberInfo> entryMembers = std::nullopt;
    std::span<const NestedRecordInfo> nestedRecords = {};
    MarkedTextElements markedTexts = {}; // of the item's record in its part
    bool contentUnderMarker = false;     // its content member's texts are under the marker too
};

inline constexpr int itemKindCount = 8;

// By item type: entry i describes type i.
const std::array<ItemKind, itemKindCount>& itemKinds();
// Null for a type that is not one of the kinds.
const ItemKind* itemKind(qint32 type);
// Exact comparison with the names; null for any other text.
const ItemKind* itemKindNamed(const QString& name);
// In the order of the new item dialog's list.
std::vector<const ItemKind*> itemKindsInDialogOrder();
// The kinds that keep a part of records, in the order the package save writes the parts.
std::vector<const ItemKind*> itemKindsWithParts();

// Whether the kind stores texts of its own under the item's encoding marker, beside the name.
bool keepsMarkedTexts(const ItemKind& kind);

// The name of a type as the new item dialog lists it; empty for an unknown type.
QString itemTypeName(qint32 type);
// A name that matches none gives 0 (a document), as the new item dialog takes it.
qint32 itemTypeFromName(const QString& name);

} // namespace nw
