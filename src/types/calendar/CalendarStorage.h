#pragma once

#include "types/common/KindStorage.h"

#include "CalendarEntry.h"

#include "store/NodeData.h"
#include "store/Outcome.h"

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

namespace nw {

class Package;
class XmlPart;

// The content of calendar items: one record per item in Calendar.xml, holding its entries and
// its iCalendar sources, changed in place and written with the package save. Texts are encoded
// with the calendar item's own marker, so all of an item's entries read with the one marker its
// record in Main.xml names; dates and times are never encoded.
class CalendarStorage : public KindStorage<CalendarItem>
{
public:
    explicit CalendarStorage(Package& package);

    // Present but unreadable: shown empty, never written back, nothing may be added.
    bool isPartDamaged();

    // The item's record, appended holding only the item's ID when there is none yet.
    void findOrCreateRecord(qint32 itemId);
    // The item's entries in stored order; none without a record.
    std::vector<TCalNodeData> entries(const TNodeData& item);
    std::optional<TCalNodeData> entry(const TNodeData& item, qint32 entryId);

    // A new entry at the end of the item's record with a new ID from "nwCalendarTaskCount" (and
    // a new UID when it has none);
    // gives the ID, or nullopt when every ID is in use (or the item cannot take the marker its
    // text needs). The entries are in the marker the item's record names, whatever
    // `item.Encoded` says on entry; a text that marker cannot hold moves them all to UTF-16, the
    // record with them. `item.Encoded` is the record's marker after.
    std::optional<qint32> AppendEntry(TNodeData& item, const TCalNodeData& entry);
    // The entry removed and appended again with a new ID, as an edit saves it. It keeps its UID;
    // its sequence and modify time follow the change (markChanged).
    std::optional<qint32> replaceEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry);
    // The user's change of an entry in its place, ID kept; its sequence and modify time follow
    // (markChanged). False when the item has no such entry.
    bool changeEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry);
    // The entry rewritten in its place, ID kept, exactly as given (an import that updates it).
    bool updateEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry);
    // A UID made and kept for every entry that has none yet; gives how many got one.
    int giveUids(TNodeData& item);
    // Removes the first entry with the ID; false when the item has none.
    bool RemoveEntry(qint32 itemId, qint32 entryId);
    // The status, "&" removed; false when the item has no such entry.
    bool SetEntryStatus(TNodeData& item, qint32 entryId, const QString& status);
    // New stored dates and times of an entry that was moved or resized in a view.
    bool moveEntry(TNodeData& item, qint32 entryId, const QDateTime& start, const QDateTime& end);

    // The flat copies of item export and import, texts as stored.
    struct Header
    {
        qint32 itemId = 0;
        qint32 link = 0;
        qint32 calItem = 0;
    };
    Header ReadCalendarHeader(qint32 itemId);
    void AppendCalendarHeader(const Header& header);
    rCalendarItem ReadCalendarEntry(qint32 itemId, qint32 entryId);
    // Appends the copy to every record of the item; false when there is none.
    bool AppendCalendarEntry(qint32 itemId, const rCalendarItem& entry);

private:
    pugi::xml_node record(qint32 itemId);
    pugi::xml_node entryNode(qint32 itemId, qint32 entryId);
    int markerOf(const TNodeData& item);
    // Whether the item's marker holds the entry's texts, moving the item to one that does when
    // not; `item.Encoded` is then the marker to write them in.
    bool holdsEntry(TNodeData& item, const TCalNodeData& entry);
    std::optional<qint32> newEntryId();
};

} // namespace nw
