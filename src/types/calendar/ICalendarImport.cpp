/*
 * Merges a file's entries into an item's stored entries by UID. It first builds a map from UID to
 * stored entry, then, for each incoming entry, appends it, replaces the held copy when the
 * incoming one is newer, or skips it. The map is kept current as it goes, so later copies of a UID
 * in the same batch compare against what was just stored.
 */
#include "ICalendarImport.h"

#include "CalendarStorage.h"

#include <QHash>

namespace nw {

bool isNewerCopy(const TCalNodeData& incoming, const TCalNodeData& held)
{
    // SEQUENCE decides first: incoming 2 against held 1 is newer even with an older LAST-MODIFIED.
    if (incoming.Sequence != held.Sequence)
        return incoming.Sequence > held.Sequence;
    return incoming.LastModified.isValid() &&
           (!held.LastModified.isValid() || incoming.LastModified > held.LastModified);
}

EntryImport importEntries(CalendarStorage& storage, TNodeData& item, const std::vector<TCalNodeData>& incoming)
{
    EntryImport done;
    storage.findOrCreateRecord(item.ItemID);
    QHash<QString, TCalNodeData> held;
    for (const TCalNodeData& entry : storage.entries(item)) {
        // Only the first stored entry of a UID is matched. Entries without a UID are never
        // matched, so each incoming one without a UID is added.
        if (!entry.Uid.isEmpty() && !held.contains(entry.Uid))
            held.insert(entry.Uid, entry);
    }
    for (const TCalNodeData& entry : incoming) {
        const auto found = entry.Uid.isEmpty() ? held.end() : held.find(entry.Uid);
        if (found == held.end()) {
            const std::optional<qint32> id = storage.AppendEntry(item, entry);
            if (!id) {
                done.ok = false;
                done.error = QStringLiteral("the entries cannot be added to item %1").arg(item.ItemID);
                return done;
            }
            ++done.added;
            // Recording the new entry with its stored id lets a later entry of the same UID update
            // or skip it instead of adding a duplicate.
            if (!entry.Uid.isEmpty()) {
                TCalNodeData added = entry;
                added.EntryID = *id;
                held.insert(entry.Uid, added);
            }
        } else if (isNewerCopy(entry, *found)) {
            TCalNodeData updated = entry;
            updated.EntryID = found->EntryID;
            if (!storage.updateEntry(item, updated.EntryID, updated)) {
                done.ok = false;
                done.error =
                    QStringLiteral("entry %1 of item %2 cannot be updated").arg(updated.EntryID).arg(item.ItemID);
                return done;
            }
            *found = updated;
            ++done.updated;
        } else {
            ++done.skipped;
        }
    }
    return done;
}

} // namespace nw
