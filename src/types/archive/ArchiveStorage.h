#pragma once

#include "types/common/KindStorage.h"

#include "ArchiveEntry.h"
#include "ArchiveFiles.h"

#include "store/Outcome.h"

#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

namespace nw {

class Package;
class XmlPart;

// The entries of archive items: one record per entry in Archive.xml (shared by every archive item
// of the package, told apart by "nwTreeID"), which reaches the package with the package save, and
// one member per entry holding the file's bytes, written at once. Entries are numbered from the
// package's "nwArchiveCount". Texts are stored as they stand, dates as stored date-time texts.
class ArchiveStorage : public KindStorage<ArchiveItem>
{
public:
    explicit ArchiveStorage(Package& package);

    // Archive.xml is present but cannot be read: it is shown empty and never written back.
    bool isPartDamaged();

    // The item's entries in stored order. A date that cannot be read is left invalid; the entry
    // is listed all the same.
    std::vector<rArchive> ShowItem(qint32 treeId);
    std::optional<rArchive> findEntry(qint32 entryId);

    // The whole of an add, a reload and an extraction, for callers that can wait for the copy.
    struct Added : ArchiveFiles::Copied
    {
        rArchive entry;
    };
    Added AddEntry(const QString& filePath, qint32 owner);
    // The entry's bytes taken again from the file (which may be another than its source): the
    // version goes up by one, the file date is the file's, the name and source stay.
    Added RefreshEntry(const QString& filePath, const rArchive& entry);
    ArchiveFiles::Copied ExtractEntry(const rArchive& entry, const QString& targetPath);

    // The steps of an add and a reload around a copy made elsewhere (on a worker thread).
    // A new entry for the file, its number drawn from the counter; nullopt when every number is
    // taken. Nothing is recorded yet.
    std::optional<rArchive> newEntry(const QString& filePath, qint32 owner);
    // The entry's record, appended once its member is written.
    void AddRecord(const rArchive& entry);
    // The record after its member was replaced from the file: the entry as it now stands.
    rArchive entryRefreshed(const rArchive& entry, const QString& filePath);

    // Name, source, destination, version and both dates written to the entry's record; false when
    // it has none. A date is written only when it differs from what the record holds: an invalid
    // one (unknown) or the same moment keeps the stored text as it stands.
    bool UpdateEntry(const rArchive& entry);
    // The record goes now, the member with the next package save: a package closed without saving
    // keeps both.
    bool DeleteEntry(const rArchive& entry);

    ArchiveFiles files() const;

private:
    pugi::xml_node recordOf(qint32 entryId);
};

// The last-write time of the file, to the second, as stored; invalid when it cannot be read.
QDateTime fileDateOf(const QString& filePath);

} // namespace nw
