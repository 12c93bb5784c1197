/*
 * Reads and writes a calendar item's entries as child nodes under the item's record in the
 * calendar part. decodeEntry and writeEntry map each entry field to a named child, encoding texts
 * with the item's marker (the description goes through Base64 first) and leaving dates and times
 * unencoded. Every write first runs holdsEntry, which settles the marker to write in and may move
 * the whole item to UTF-16. Edits reach the node in three ways: replaceEntry removes it and
 * appends it under a new ID, changeEntry rewrites it in place after markChanged, and updateEntry
 * writes it exactly as given. The flat rCalendarItem copies read and write the stored texts
 * without decoding them.
 */
#include "CalendarStorage.h"

#include "CalendarXml.h"
#include "EntryKept.h"
#include "EntryTimes.h"

#include "store/Base64.h"
#include "store/CodePage.h"
#include "store/IdAllocation.h"
#include "store/ItemMarkers.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredDate.h"
#include "store/StoredText.h"
#include "store/TypeRecords.h"

#include <algorithm>
#include <array>

namespace nw {

namespace {

using calendarxml::calendarPart;
using calendarxml::intOf;
using calendarxml::valueOf;

// The list child of an item's record; each entry is one entryElement child inside it.
constexpr const char* entryList = "nwCalenderItems";
constexpr const char* entryElement = "NWRoot";

// The encoded texts of an entry, element and field; the description is encoded after Base64.
struct EncodedText
{
    const char* element;
    // Member pointer, so one loop can decode or check every listed text field alike.
    QString TCalNodeData::*field;
};
// The six texts that decodeEntry decodes in a loop and that fitsMarker checks; the description is
// not among them and is handled on its own.
constexpr std::array<EncodedText, 6> encodedTexts{{
    {"nwName", &TCalNodeData::Name},
    {"nwlocation", &TCalNodeData::Location},
    {"nwCategory", &TCalNodeData::Category},
    {"nwStatus", &TCalNodeData::Status},
    {"nwSendEmailTo", &TCalNodeData::SendEmailTo},
    {"nwLinkURL", &TCalNodeData::LinkURL},
}};

struct IntField
{
    const char* element;
    qint32 TCalNodeData::*field;
};
// Read in a loop by decodeEntry; a missing child reads as 0, because intOf never adds it.
constexpr std::array<IntField, 10> intFields{{
    {"nwType", &TCalNodeData::EntryType},
    {"nwAllDay", &TCalNodeData::AllDay},
    {"nwAlarmEnabled", &TCalNodeData::AlarmEnabled},
    {"nwAlarmAdvance", &TCalNodeData::AlarmAdvance},
    {"nwPrivacy", &TCalNodeData::Privacy},
    {"nwPriority", &TCalNodeData::Priority},
    {"nwRptYear", &TCalNodeData::RptYear},
    {"nwRptMonth", &TCalNodeData::RptMonth},
    {"nwRptWeek", &TCalNodeData::RptWeek},
    {"nwRptDay", &TCalNodeData::RptDay},
}};

// Missing children give empty texts and zeros, since valueOf and intOf only read the node.
TCalNodeData decodeEntry(pugi::xml_node node, int marker)
{
    TCalNodeData entry;
    entry.EntryID = intOf(node, "nwItemID");
    for (const EncodedText& each : encodedTexts)
        entry.*each.field = DecodeStoredText(valueOf(node, each.element), marker);
    // This reverses writeEntry: first the marker decoding, then Base64 back to the description's
    // bytes.
    entry.Description = base64Bytes(DecodeStoredText(valueOf(node, "nwDescription"), marker));
    for (const IntField& each : intFields)
        entry.*each.field = intOf(node, each.element);
    // Dates and times are stored as plain text and are never encoded.
    entry.DateStart = valueOf(node, "nwDateStart");
    entry.DateEnd = valueOf(node, "nwDateEnd");
    entry.TimeStart = valueOf(node, "nwTimeStart");
    entry.TimeEnd = valueOf(node, "nwTimeEnd");
    // This has to follow the format fields, because readEntryKept compares its basis with the date
    // fields and its summary with the name.
    readEntryKept(node, entry);
    // Packages of earlier versions kept an imported UID in the unused link field.
    if (entry.Uid.isEmpty() && entry.LinkURL.startsWith(QLatin1String("uid:")) && entry.LinkURL.size() > 4)
        entry.Uid = entry.LinkURL.mid(4);
    return entry;
}

// In the order the entry dialog has always written them.
void writeEntry(pugi::xml_node node, qint32 entryId, const TCalNodeData& entry, int marker)
{
    // Every text field goes through the same marker that fitsMarker checked.
    const auto encoded = [marker](const QString& text) { return EncodeStoredText(text, marker); };
    setChildInt(node, "nwItemID", entryId);
    setChildText(node, "nwName", encoded(entry.Name));
    setChildText(node, "nwlocation", encoded(entry.Location));
    setChildText(node, "nwDescription", encoded(base64TextForm(entry.Description)));
    setChildText(node, "nwCategory", encoded(entry.Category));
    // The status is stored without "&", the same way SetEntryStatus cleans it.
    setChildText(node, "nwStatus", encoded(QString(entry.Status).remove(QLatin1Char('&'))));
    setChildText(node, "nwSendEmailTo", encoded(entry.SendEmailTo));
    setChildText(node, "nwLinkURL", encoded(entry.LinkURL));
    setChildInt(node, "nwPrivacy", entry.Privacy);
    setChildInt(node, "nwPriority", entry.Priority);
    setChildInt(node, "nwType", entry.EntryType);
    setChildText(node, "nwDateStart", entry.DateStart);
    setChildText(node, "nwDateEnd", entry.DateEnd);
    setChildInt(node, "nwRptYear", entry.RptYear);
    setChildInt(node, "nwRptMonth", entry.RptMonth);
    setChildInt(node, "nwRptWeek", entry.RptWeek);
    setChildInt(node, "nwRptDay", entry.RptDay);
    setChildText(node, "nwTimeStart", entry.TimeStart);
    setChildText(node, "nwTimeEnd", entry.TimeEnd);
    setChildInt(node, "nwAlarmEnabled", entry.AlarmEnabled);
    setChildInt(node, "nwAlarmAdvance", entry.AlarmAdvance);
    setChildInt(node, "nwAllDay", entry.AllDay);
    // Round-tripping the name through the encoding shows what the stored field will give back.
    // writeEntryKept keeps the exact name as "summary" only when that round trip changed it.
    writeEntryKept(node, entry, DecodeStoredText(encoded(entry.Name), marker));
}

// Only the code-page marker limits which texts fit. For example, under Utf16Marker this returns
// true at once, while under CodePageMarker one Location that fitsCodePage rejects makes it false.
bool fitsMarker(const TCalNodeData& entry, int marker)
{
    if (marker != CodePageMarker)
        return true;
    return std::all_of(encodedTexts.begin(), encodedTexts.end(),
                       [&](const EncodedText& each) { return fitsCodePage(entry.*each.field); });
}

} // namespace

CalendarStorage::CalendarStorage(Package& package) : KindStorage(package) {}

bool CalendarStorage::isPartDamaged()
{
    return part().isDamaged();
}

// Gives a null node when the item has no record; in pugixml, child() on a null node is null too,
// so callers get no entries.
pugi::xml_node CalendarStorage::record(qint32 itemId)
{
    return findTypeRecord(part(), partInfo(), itemId);
}

// No record is appended to a damaged part, and an existing record is never duplicated.
void CalendarStorage::findOrCreateRecord(qint32 itemId)
{
    if (!record(itemId) && !part().isDamaged())
        appendTypeRecord(part(), partInfo(), itemId);
}

// The marker is resolved once, and every entry of the item decodes with it.
std::vector<TCalNodeData> CalendarStorage::entries(const TNodeData& item)
{
    std::vector<TCalNodeData> found;
    const int marker = markerOf(item);
    forEachRecord(record(item.ItemID).child(entryList), entryElement,
                  [&](pugi::xml_node node) { found.push_back(decodeEntry(node, marker)); });
    return found;
}

// All entries are visited, but only the first one with the ID is kept, so a duplicated ID resolves
// to the earlier node.
pugi::xml_node CalendarStorage::entryNode(qint32 itemId, qint32 entryId)
{
    pugi::xml_node found;
    forEachRecord(record(itemId).child(entryList), entryElement, [&](pugi::xml_node node) {
        if (!found && intOf(node, "nwItemID") == entryId)
            found = node;
    });
    return found;
}

std::optional<TCalNodeData> CalendarStorage::entry(const TNodeData& item, qint32 entryId)
{
    const pugi::xml_node node = entryNode(item.ItemID, entryId);
    if (!node)
        return std::nullopt;
    return decodeEntry(node, markerOf(item));
}

// When FindItemRecord finds no record with this ID (it gives back another ID), the item copy's own
// Encoded is used.
int CalendarStorage::markerOf(const TNodeData& item)
{
    // The record names the marker the entries are in; a copy of the item kept since (the item a
    // frame shows) may predate a rename that moved them.
    const TNodeData recorded = FindItemRecord(item.ItemID, package_.mainList());
    return recorded.ItemID == item.ItemID ? recorded.Encoded : item.Encoded;
}

// item.Encoded is set to the recorded marker before checking, so the caller writes in whichever
// marker this leaves there.
bool CalendarStorage::holdsEntry(TNodeData& item, const TCalNodeData& entry)
{
    item.Encoded = markerOf(item);
    if (fitsMarker(entry, item.Encoded))
        return true;
    // Windows-1252 cannot hold the new text: the item moves to UTF-16, which holds all, its
    // entries and its record together.
    return moveItemMarker(package_, item, Utf16Marker).ok;
}

// The IDs in use are gathered from the entries of every record in the part, not just this item's,
// so an entry ID is unique across all calendar items.
std::optional<qint32> CalendarStorage::newEntryId()
{
    return allocateId(package_.counters().calendarEntry, [this] {
        std::set<qint32> inUse;
        forEachRecord(part().root(), partInfo().recordElement, [&](pugi::xml_node each) {
            forEachRecord(each.child(entryList), entryElement,
                          [&](pugi::xml_node node) { inUse.insert(intOf(node, "nwItemID")); });
        });
        return inUse;
    });
}

// On a damaged part nothing is created. Once findOrCreateRecord has run, a later nullopt still
// leaves the new, empty record in place.
std::optional<qint32> CalendarStorage::AppendEntry(TNodeData& item, const TCalNodeData& entry)
{
    if (part().isDamaged())
        return std::nullopt;
    findOrCreateRecord(item.ItemID);
    if (!holdsEntry(item, entry))
        return std::nullopt;
    // The ID is taken only after the marker is settled, so an entry that cannot be stored uses up
    // no ID.
    const std::optional<qint32> entryId = newEntryId();
    if (!entryId)
        return std::nullopt;
    pugi::xml_node list = record(item.ItemID).child(entryList);
    // The entry list is created with the item's first entry.
    if (!list)
        list = record(item.ItemID).append_child(entryList);
    TCalNodeData stored = entry;
    if (stored.Uid.isEmpty())
        stored.Uid = newEntryUid();
    // item.Encoded is the marker that holdsEntry settled on.
    writeEntry(list.append_child(entryElement), *entryId, stored, item.Encoded);
    package_.setModified(true);
    return entryId;
}

// The result carries a new entry ID, and callers must switch to it. If the old entry is missing,
// the entry is appended as given with no UID or markChanged carried over. If AppendEntry then
// gives nullopt, the old entry stays removed.
std::optional<qint32> CalendarStorage::replaceEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry)
{
    // The edit is the same entry to every other calendar: its UID stays, its schedule counts up.
    TCalNodeData edited = entry;
    if (const std::optional<TCalNodeData> before = this->entry(item, entryId)) {
        if (edited.Uid.isEmpty())
            edited.Uid = before->Uid;
        markChanged(edited, *before);
    }
    RemoveEntry(item.ItemID, entryId);
    return AppendEntry(item, edited);
}

bool CalendarStorage::updateEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry)
{
    const pugi::xml_node node = entryNode(item.ItemID, entryId);
    // Nothing is written into a damaged part.
    if (!node || part().isDamaged())
        return false;
    if (!holdsEntry(item, entry))
        return false;
    // The node is looked up again after holdsEntry, which may have moved the item's entries to
    // another marker.
    writeEntry(entryNode(item.ItemID, entryId), entryId, entry, item.Encoded);
    package_.setModified(true);
    return true;
}

// entries() gives copies, so updating the stored nodes while looping does not disturb the loop;
// entries whose update fails are not counted.
int CalendarStorage::giveUids(TNodeData& item)
{
    int given = 0;
    for (TCalNodeData each : entries(item)) {
        if (!each.Uid.isEmpty())
            continue;
        each.Uid = newEntryUid();
        if (updateEntry(item, each.EntryID, each))
            ++given;
    }
    return given;
}

// This does not check for damage; the caller decides whether a removal may be saved.
bool CalendarStorage::RemoveEntry(qint32 itemId, qint32 entryId)
{
    const pugi::xml_node node = entryNode(itemId, entryId);
    if (!node)
        return false;
    node.parent().remove_child(node);
    package_.setModified(true);
    return true;
}

bool CalendarStorage::SetEntryStatus(TNodeData& item, qint32 entryId, const QString& status)
{
    const std::optional<TCalNodeData> found = entry(item, entryId);
    if (!found)
        return false;
    TCalNodeData changed = *found;
    changed.Status = QString(status).remove(QLatin1Char('&'));
    // changeEntry applies markChanged, so a status change also counts as an edit.
    return changeEntry(item, entryId, changed);
}

bool CalendarStorage::moveEntry(TNodeData& item, qint32 entryId, const QDateTime& start, const QDateTime& end)
{
    const std::optional<TCalNodeData> found = entry(item, entryId);
    if (!found)
        return false;
    // Only the four date and time fields change, written in the stored forms of storedDateText and
    // EntryTimeText.
    TCalNodeData moved = *found;
    moved.DateStart = storedDateText(start.date());
    moved.DateEnd = storedDateText(end.date());
    moved.TimeStart = EntryTimeText(start.time());
    moved.TimeEnd = EntryTimeText(end.time());
    return changeEntry(item, entryId, moved);
}

bool CalendarStorage::changeEntry(TNodeData& item, qint32 entryId, const TCalNodeData& entry)
{
    // The stored entry is read first, because markChanged needs the state before the change.
    const std::optional<TCalNodeData> before = this->entry(item, entryId);
    if (!before)
        return false;
    TCalNodeData changed = entry;
    markChanged(changed, *before);
    return updateEntry(item, entryId, changed);
}

CalendarStorage::Header CalendarStorage::ReadCalendarHeader(qint32 itemId)
{
    // Only the item ID is filled in: link and calItem stay 0. An all-zero Header means the item
    // has no record.
    return record(itemId) ? Header{itemId, 0, 0} : Header{};
}

void CalendarStorage::AppendCalendarHeader(const Header& header)
{
    // This appends without checking for an existing record or damage, so an item can end up with
    // two records.
    appendTypeRecord(part(), partInfo(), header.itemId);
}

// Gives a default copy when the entry is missing. The texts are raw stored values, still
// marker-encoded (the description also still in Base64), and the kept values are not read.
rCalendarItem CalendarStorage::ReadCalendarEntry(qint32 itemId, qint32 entryId)
{
    rCalendarItem copy;
    const pugi::xml_node node = entryNode(itemId, entryId);
    if (!node)
        return copy;
    copy.ItemID = entryId;
    copy.Name = valueOf(node, "nwName");
    copy.Description = valueOf(node, "nwDescription");
    copy.EntryType = intOf(node, "nwType");
    copy.AllDay = intOf(node, "nwAllDay");
    copy.DateStart = valueOf(node, "nwDateStart");
    copy.DateEnd = valueOf(node, "nwDateEnd");
    copy.TimeStart = valueOf(node, "nwTimeStart");
    copy.TimeEnd = valueOf(node, "nwTimeEnd");
    copy.AlarmEnabled = intOf(node, "nwAlarmEnabled");
    copy.AlarmAdvance = intOf(node, "nwAlarmAdvance");
    copy.Location = valueOf(node, "nwlocation");
    copy.Category = valueOf(node, "nwCategory");
    copy.Privacy = intOf(node, "nwPrivacy");
    copy.Priority = intOf(node, "nwPriority");
    copy.Status = valueOf(node, "nwStatus");
    copy.SendEmailTo = valueOf(node, "nwSendEmailTo");
    copy.LinkURL = valueOf(node, "nwLinkURL");
    copy.RptYear = intOf(node, "nwRptYear");
    copy.RptMonth = intOf(node, "nwRptMonth");
    copy.RptWeek = intOf(node, "nwRptWeek");
    copy.RptDay = intOf(node, "nwRptDay");
    return copy;
}

// Every record whose ID matches gets the copy. The entry's ItemID is written as given, with no new
// ID allocated and no encoding or kept values.
bool CalendarStorage::AppendCalendarEntry(qint32 itemId, const rCalendarItem& entry)
{
    bool appended = false;
    forEachRecord(part().root(), partInfo().recordElement, [&](pugi::xml_node each) {
        if (intOf(each, partInfo().itemIdElement) != itemId)
            return;
        pugi::xml_node list = each.child(entryList);
        if (!list)
            list = each.append_child(entryList);
        pugi::xml_node node = list.append_child(entryElement);
        setChildInt(node, "nwItemID", entry.ItemID);
        setChildText(node, "nwName", entry.Name);
        setChildText(node, "nwDescription", entry.Description);
        setChildInt(node, "nwType", entry.EntryType);
        setChildInt(node, "nwAllDay", entry.AllDay);
        setChildText(node, "nwDateStart", entry.DateStart);
        setChildText(node, "nwDateEnd", entry.DateEnd);
        setChildText(node, "nwTimeStart", entry.TimeStart);
        setChildText(node, "nwTimeEnd", entry.TimeEnd);
        setChildInt(node, "nwAlarmEnabled", entry.AlarmEnabled);
        setChildInt(node, "nwAlarmAdvance", entry.AlarmAdvance);
        setChildText(node, "nwlocation", entry.Location);
        setChildText(node, "nwCategory", entry.Category);
        setChildInt(node, "nwPrivacy", entry.Privacy);
        setChildInt(node, "nwPriority", entry.Priority);
        setChildText(node, "nwStatus", entry.Status);
        setChildText(node, "nwSendEmailTo", entry.SendEmailTo);
        setChildText(node, "nwLinkURL", entry.LinkURL);
        setChildInt(node, "nwRptYear", entry.RptYear);
        setChildInt(node, "nwRptMonth", entry.RptMonth);
        setChildInt(node, "nwRptWeek", entry.RptWeek);
        setChildInt(node, "nwRptDay", entry.RptDay);
        appended = true;
    });
    if (appended)
        package_.setModified(true);
    return appended;
}

} // namespace nw
