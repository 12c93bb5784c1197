/*
 * Keeps archive entries as NWRoot records in the kind's XML part and their bytes as package
 * members, through ArchiveFiles. An add draws a number with newEntry, copies the file, and only
 * then appends the record with AddRecord, so a failed copy leaves no record. A reload copies first
 * and raises the version with entryRefreshed only when the copy succeeded. Dates are written as
 * stored date-time texts, empty when invalid, and are compared as moments before being rewritten.
 * A delete removes the record at once and stages the member's removal for the next save.
 */
#include "ArchiveStorage.h"

#include "store/ContentMembers.h"
#include "store/IdAllocation.h"
#include "store/Package.h"
#include "store/StoredDate.h"

#include <QFileInfo>

namespace nw {

namespace {

constexpr const char* recordElement = "NWRoot";

QString dateText(const QDateTime& moment)
{
    // An invalid moment is written as an empty text rather than formatted.
    return moment.isValid() ? storedDateTimeText(moment) : QString();
}

QDateTime toTheSecond(const QDateTime& moment)
{
    // Drops the part below the second, so 12:00:00.750 becomes 12:00:00 and the moment compares
    // equal to one kept to the second.
    return moment.isValid() ? QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch()) : QDateTime();
}

// A date written only when it says another moment than the stored text: a text that cannot be
// read, or one another writer formed in its own way, stays as it stands.
void setDateIfChanged(pugi::xml_node record, const char* element, const QDateTime& moment)
{
    // An invalid moment never overwrites; a stored text that parses to the same moment keeps its
    // own form.
    if (moment.isValid() && storedDateTimeFromText(childText(record, element)) != moment)
        setChildText(record, element, dateText(moment));
}

rArchive entryOf(pugi::xml_node record)
{
    rArchive entry;
    // A missing or unreadable number reads as 0; a missing version also reads as 0, not the
    // struct's default of 1.
    entry.ItemID = childInt(record, "nwItemID").value_or(0);
    entry.TreeID = childInt(record, "nwTreeID").value_or(0);
    entry.FileName = childText(record, "nwFileName");
    entry.Source = childText(record, "nwSource");
    entry.Destination = childText(record, "nwDestination");
    entry.Application = childText(record, "nwApplication");
    entry.Description = childText(record, "nwDescription");
    // nwCreateDate holds the file's last-write time (FileDate), not a creation date.
    entry.FileDate = storedDateTimeFromText(childText(record, "nwCreateDate"));
    entry.Version = childInt(record, "nwVersion").value_or(0);
    entry.ModifiedDate = storedDateTimeFromText(childText(record, "nwModified"));
    return entry;
}

} // namespace

QDateTime fileDateOf(const QString& filePath)
{
    const QFileInfo info(filePath);
    // A file that does not exist gives an invalid date, which is later stored as an empty text.
    return info.exists() ? toTheSecond(info.lastModified()) : QDateTime();
}

ArchiveStorage::ArchiveStorage(Package& package) : KindStorage(package) {}

bool ArchiveStorage::isPartDamaged()
{
    return part().isDamaged();
}

ArchiveFiles ArchiveStorage::files() const
{
    return ArchiveFiles(package_);
}

pugi::xml_node ArchiveStorage::recordOf(qint32 entryId)
{
    // A linear scan; if a number appears on several records, the first one wins.
    for (pugi::xml_node record = part().root().child(recordElement); record;
         record = record.next_sibling(recordElement)) {
        if (childInt(record, "nwItemID") == entryId)
            return record;
    }
    return {};
}

std::vector<rArchive> ArchiveStorage::ShowItem(qint32 treeId)
{
    std::vector<rArchive> entries;
    forEachRecord(part().root(), recordElement, [&](pugi::xml_node record) {
        // Entries keep the records' document order.
        if (childInt(record, "nwTreeID") == treeId)
            entries.push_back(entryOf(record));
    });
    return entries;
}

std::optional<rArchive> ArchiveStorage::findEntry(qint32 entryId)
{
    const pugi::xml_node record = recordOf(entryId);
    return record ? std::optional<rArchive>(entryOf(record)) : std::nullopt;
}

std::optional<rArchive> ArchiveStorage::newEntry(const QString& filePath, qint32 owner)
{
    XmlPart& records = part();
    // The callback gives the numbers in use, taken from the records and from the names of the
    // package's members, so a member left without a record also counts; it gives nullopt when the
    // members cannot be listed.
    const std::optional<qint32> id = allocateId(package_.counters().archive, [&]() -> std::optional<std::set<qint32>> {
        const MemberNames listed = package_.memberNames();
        if (!listed.ok)
            return std::nullopt;
        std::set<qint32> inUse;
        const EntryMemberInfo& members = *itemKind(ArchiveItem)->entryMembers;
        forEachRecord(records.root(), recordElement, [&](pugi::xml_node record) {
            if (const std::optional<qint32> entryId = childInt(record, members.entryIdElement))
                inUse.insert(*entryId);
        });
        for (const QString& name : listed.names) {
            if (const std::optional<qint32> entryId = entryIdOfMember(members, name))
                inUse.insert(*entryId);
        }
        return inUse;
    });
    // Without a number there is no entry, and nothing has been written.
    if (!id)
        return std::nullopt;
    rArchive entry;
    entry.TreeID = owner;
    entry.ItemID = *id;
    // FileName is the name without its folder; Destination, Application and Description stay
    // empty.
    entry.FileName = QFileInfo(filePath).fileName();
    entry.Source = filePath;
    entry.FileDate = fileDateOf(filePath);
    entry.ModifiedDate = toTheSecond(QDateTime::currentDateTime());
    entry.Version = 1;
    return entry;
}

void ArchiveStorage::AddRecord(const rArchive& entry)
{
    // Appended without checking for an existing record of the same number; the number is expected
    // to come from newEntry.
    pugi::xml_node record = part().root().append_child(recordElement);
    setChildInt(record, "nwItemID", entry.ItemID);
    setChildInt(record, "nwTreeID", entry.TreeID);
    setChildText(record, "nwFileName", entry.FileName);
    setChildText(record, "nwSource", entry.Source);
    setChildText(record, "nwDestination", entry.Destination);
    setChildText(record, "nwApplication", entry.Application);
    setChildText(record, "nwDescription", entry.Description);
    setChildText(record, "nwCreateDate", dateText(entry.FileDate));
    setChildInt(record, "nwVersion", entry.Version);
    setChildText(record, "nwModified", dateText(entry.ModifiedDate));
}

rArchive ArchiveStorage::entryRefreshed(const rArchive& entry, const QString& filePath)
{
    rArchive refreshed = entry;
    refreshed.FileDate = fileDateOf(filePath);
    refreshed.ModifiedDate = toTheSecond(QDateTime::currentDateTime());
    pugi::xml_node record = recordOf(entry.ItemID);
    if (!record) {
        // Without a record the caller's version goes up by one, so 3 becomes 4, and nothing is
        // written.
        ++refreshed.Version;
        return refreshed;
    }
    // With a record, the stored version is the base, not the caller's: stored 5 gives 6 even when
    // the entry said 3, and a missing version counts as 0, giving 1.
    refreshed.Version = childInt(record, "nwVersion").value_or(0) + 1;
    setChildInt(record, "nwVersion", refreshed.Version);
    setChildText(record, "nwModified", dateText(refreshed.ModifiedDate));
    setChildText(record, "nwCreateDate", dateText(refreshed.FileDate));
    return refreshed;
}

ArchiveStorage::Added ArchiveStorage::AddEntry(const QString& filePath, qint32 owner)
{
    Added added;
    const std::optional<rArchive> entry = newEntry(filePath, owner);
    if (!entry) {
        added.ok = false;
        added.error = QStringLiteral("%1: every archive entry number is in use").arg(package_.path());
        return added;
    }
    // The copy's outcome fills the base part of added; on failure the record is never appended and
    // the drawn number keeps no record.
    static_cast<ArchiveFiles::Copied&>(added) = files().storeFile(filePath, entry->ItemID);
    if (!added.ok)
        return added;
    AddRecord(*entry);
    added.entry = *entry;
    return added;
}

ArchiveStorage::Added ArchiveStorage::RefreshEntry(const QString& filePath, const rArchive& entry)
{
    Added refreshed;
    static_cast<ArchiveFiles::Copied&>(refreshed) = files().storeFile(filePath, entry.ItemID);
    // On failure the entry comes back unchanged and its record is left untouched.
    refreshed.entry = refreshed.ok ? entryRefreshed(entry, filePath) : entry;
    return refreshed;
}

ArchiveFiles::Copied ArchiveStorage::ExtractEntry(const rArchive& entry, const QString& targetPath)
{
    // The entry's FileDate becomes the extracted file's last-write time when it is valid.
    return files().extractFile(entry.ItemID, targetPath, entry.FileDate);
}

bool ArchiveStorage::UpdateEntry(const rArchive& entry)
{
    pugi::xml_node record = recordOf(entry.ItemID);
    if (!record)
        return false;
    setChildText(record, "nwFileName", entry.FileName);
    setChildText(record, "nwSource", entry.Source);
    setChildText(record, "nwDestination", entry.Destination);
    setChildInt(record, "nwVersion", entry.Version);
    // The properties dialog edits both dates; kept only in the list they would be lost at the
    // next showing.
    setDateIfChanged(record, "nwCreateDate", entry.FileDate);
    setDateIfChanged(record, "nwModified", entry.ModifiedDate);
    return true;
}

bool ArchiveStorage::DeleteEntry(const rArchive& entry)
{
    // The member is staged before the record is looked up, so it goes with the next save even when
    // no record exists.
    package_.stageMemberDeletionForSave(ArchiveFiles::memberName(entry.ItemID));
    const pugi::xml_node record = recordOf(entry.ItemID);
    // A missing record counts as deleted; otherwise the result is whether pugixml removed the
    // record.
    return !record || part().root().remove_child(record);
}

} // namespace nw
