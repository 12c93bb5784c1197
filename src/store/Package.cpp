/*
 * Keeps the open package in memory: its path, item list and index, settings, type parts loaded on
 * first need, the set of deleted items, and member writes, files, copies and deletions staged for
 * the next save. Opening reads every part before any state is replaced. Loading a type part raises
 * the ID counters over what it holds. Member writes go straight to the file unless they are held
 * for the save. Saving commits the parts and everything staged in one archive commit, and only
 * then purges the records of deleted items. Compaction removes members and records of items no
 * longer in the list, either at once or staged for the save.
 */
#include "Package.h"

#include "ContentMembers.h"
#include "DatedBackup.h"
#include "FileCopy.h"
#include "IdAllocation.h"
#include "MemberReferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace nw {

namespace {

constexpr const char* configMember = "Config.xml";
constexpr const char* mainMember = "Main.xml";

// Absolute paths, so relative and absolute spellings of one file compare equal; links are not
// resolved.
bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Only the last suffix goes: "/d/a.tar.zxx" gives "/d/a.tar"; a path without a suffix comes back
// unchanged.
QString withoutExtension(const QString& path)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty())
        return path;
    return path.left(path.size() - info.suffix().size() - 1);
}

QString packageFileFor(const QString& pathWithoutExtension)
{
    return pathWithoutExtension + QStringLiteral(".zxx");
}

Package::Package(PackageOptions options) : options_(std::move(options)) {}

// Staged writes are searched newest first, so the latest staging of a name wins. A staged
// deletion, or no path yet, makes the member missing. Only staged writes are served from memory.
MemberRead Package::readMember(const QString& name) const
{
    const QString stored = storedMemberName(name);
    for (auto staged = stagedMembers_.rbegin(); staged != stagedMembers_.rend(); ++staged) {
        if (storedMemberName(staged->name) == stored) {
            MemberRead read;
            read.bytes = staged->bytes;
            return read;
        }
    }
    if (path_.isEmpty() || stagedDeletions_.contains(stored))
        return {};
    // A fresh reader per call, so nothing of the archive stays open between reads.
    return PackageReader(path_, options_.packagePassword, options_.memberSizeLimit).readMember(name);
}

Outcome Package::writeMember(const MemberWrite& write)
{
    return writeMembers({write});
}

Outcome Package::writeMembers(const std::vector<MemberWrite>& writes)
{
    // While writes are held for the save they only become staged, and the call reports success;
    // nothing reaches the file until WriteParts commits.
    if (writesHeldForSave_) {
        for (const MemberWrite& write : writes)
            stageMemberForSave(write);
        return {};
    }
    try {
        PackageArchive target = archive();
        target.SelectZipMode(ZipMode::Members);
        target.writeMembers(writes);
    } catch (const ArchiveError& error) {
        return Outcome::failure(error.message());
    }
    return {};
}

// Without staging, the file's list is given as it is. Otherwise the file's names minus staged
// deletions come first, then staged writes, files and copy targets, each name once. A failed read
// gives an empty list.
MemberNames Package::memberNames() const
{
    QStringList names;
    try {
        const PackageArchive source = archive();
        if (source.exists())
            names = source.memberNames();
    } catch (const ArchiveError& error) {
        return {Outcome::failure(error.message()), {}};
    }
    if (!hasStagedMembers())
        return {{}, names};
    QStringList result;
    QSet<QString> listed;
    auto add = [&](const QString& stored) {
        if (!listed.contains(stored)) {
            listed.insert(stored);
            result << stored;
        }
    };
    for (const QString& name : names) {
        if (stagedDeletions_.isEmpty() || !stagedDeletions_.contains(storedMemberName(name)))
            add(name);
    }
    for (const MemberWrite& write : stagedMembers_)
        add(storedMemberName(write.name));
    for (const FileMember& file : stagedFiles_)
        add(storedMemberName(file.name));
    for (const MemberCopies& copies : stagedCopies_) {
        for (const MemberCopy& copy : copies.members)
            add(storedMemberName(copy.to));
    }
    return {{}, result};
}

// A new archive object on the current path each time; nothing is held open.
PackageArchive Package::archive() const
{
    return PackageArchive(path_, options_.packagePassword, options_.memberSizeLimit);
}

// The path, options and modified flag are left alone. Of the settings only the counters are
// cleared; the rest stay until the open reads settings again.
void Package::ResetPackage()
{
    index_.clear();
    const PackageCounters cleared;
    settings_.counters = cleared;
    mainList_ = NewMainList();
    typeParts_.clear();
    // A deleted list is about this package's records; applied to another it would purge the
    // wrong items.
    deleted_.clear();
    stagedMembers_.clear();
    stagedFiles_.clear();
    stagedCopies_.clear();
    stagedDeletions_.clear();
    readWarnings_.clear();
    configDamaged_ = false;
}

// Computed by a throwaway archive in members mode, so every comparison of staged names uses the
// one stored form.
QString Package::storedMemberName(const QString& name) const
{
    PackageArchive names(path_, options_.packagePassword);
    names.SelectZipMode(ZipMode::Members);
    return names.storedName(name);
}

// A later staging of a name replaces whatever was staged for it before.
void Package::unstage(const QString& storedName)
{
    // Staged copies are not touched; a deletion of the name is dropped, since the new staging
    // overrides it.
    std::erase_if(stagedMembers_,
                  [&](const MemberWrite& staged) { return storedMemberName(staged.name) == storedName; });
    std::erase_if(stagedFiles_, [&](const FileMember& staged) { return storedMemberName(staged.name) == storedName; });
    stagedDeletions_.removeAll(storedName);
}

void Package::stageMemberForSave(MemberWrite write)
{
    unstage(storedMemberName(write.name));
    stagedMembers_.push_back(std::move(write));
}

void Package::stageFileForSave(FileMember file)
{
    unstage(storedMemberName(file.name));
    stagedFiles_.push_back(std::move(file));
}

// Copies are appended without unstaging any earlier staging of their names.
void Package::stageCopiesForSave(MemberCopies copies)
{
    stagedCopies_.push_back(std::move(copies));
}

// Earlier stagings of the name are dropped, and removeAll before the append keeps the deletion
// listed once.
void Package::stageMemberDeletionForSave(const QString& name)
{
    const QString stored = storedMemberName(name);
    unstage(stored);
    stagedDeletions_ << stored;
}

OpenOutcome Package::OpenPackage(const QString& path)
{
    OpenOutcome outcome;
    try {
        outcome.topLevel = openPackageOrThrow(path);
    } catch (const ArchiveError& error) {
        outcome.ok = false;
        outcome.error = error.message();
    }
    return outcome;
}

std::vector<LoadedItem> Package::openPackageOrThrow(const QString& path)
{
    // Everything is read before anything is replaced, so a file that is not a readable package
    // leaves the open package as it was.
    PackageArchive source(path, options_.packagePassword, options_.memberSizeLimit);
    // A failure reading Main.xml throws out of the open with the package untouched; one reading
    // Config.xml only becomes a warning.
    const bool exists = source.exists();
    QStringList memberNames;
    std::optional<QByteArray> mainBytes;
    std::optional<QByteArray> configBytes;
    bool configUnreadable = false;
    QStringList warnings;
    if (exists) {
        source.SelectZipMode(ZipMode::Parts);
        memberNames = source.memberNames();
        mainBytes = source.readMember(QString::fromLatin1(mainMember));
        try {
            configBytes = source.readMember(QString::fromLatin1(configMember));
        } catch (const ArchiveError& error) {
            warnings << error.message();
            configUnreadable = true;
        }
    }
    // A missing Main.xml gives an empty list; a damaged one is kept, and saves then skip writing
    // it.
    TXMLNWRootListDef list = mainBytes ? LoadMainList(*mainBytes) : NewMainList();
    if (list.isDamaged()) {
        warnings << QStringLiteral("%1: Main.xml cannot be read (%2); it is kept unchanged and not saved over")
                        .arg(path, list.part().parseError());
    }

    // From here on the open package is replaced; nothing below throws ArchiveError.
    ResetPackage();
    path_ = path;
    mainList_ = std::move(list);
    index_.FillItemIndex(mainList_);
    std::vector<LoadedItem> topLevel = BuildTopLevel(mainList_, index_);

    if (!exists) {
        settings_.lastNode.clear();
        settings_.bookmarks = PackageSettings::emptyBookmarks();
    } else {
        // configDamaged_ is taken before a missing Config.xml is marked damaged, so a package
        // without one still gets it written at the next save.
        XmlPart config = configBytes ? XmlPart::fromStoredBytes(*configBytes, configMember) : XmlPart(configMember);
        if (configBytes && config.isDamaged()) {
            warnings << QStringLiteral("%1: Config.xml cannot be read (%2); it is kept unchanged and not saved over")
                            .arg(path, config.parseError());
        }
        configDamaged_ = configUnreadable || config.isDamaged();
        if (!configBytes)
            config.markDamaged(QStringLiteral("missing"));
        ReadPackageSettings(config, settings_, SettingsFallbackCounts{mainList_.count(), -1, -1});
    }
    // After the settings are read, because reading them sets the counters this raises.
    raiseItemCounterOverIdsInUse(memberNames);
    readWarnings_ = warnings;
    modified_ = false;
    return topLevel;
}

// Example: a stored counter of 10, record IDs 3 and 12, and a content member of item 15 give 15.
// Records whose ID does not parse are skipped.
void Package::raiseItemCounterOverIdsInUse(const QStringList& memberNames)
{
    qint32 highest = settings_.counters.item;
    for (int i = 0; i < mainList_.count(); ++i) {
        const pugi::xml_node idNode = mainList_.record(i).node().child("nwItemID");
        if (const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt)
            highest = std::max(highest, *id);
    }
    for (const QString& name : memberNames) {
        if (const std::optional<qint32> id = itemIdOfContentMember(name))
            highest = std::max(highest, *id);
    }
    settings_.counters.item = highest;
}

// For each NWRoot1 record, IDs in its nwCalenderItems list raise the calendar-entry counter, and
// those in nwiCalItemz raise the calendar-source counter.
void Package::raiseCalendarCountersOverIdsInUse(const XmlPart& calendar)
{
    PackageCounters& counters = settings_.counters;
    forEachRecord(calendar.root(), "NWRoot1", [&](pugi::xml_node record) {
        auto raise = [](pugi::xml_node list, qint32& counter) {
            forEachRecord(list, "NWRoot", [&](pugi::xml_node entry) {
                const pugi::xml_node idNode = entry.child("nwItemID");
                if (const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt)
                    counter = std::max(counter, *id);
            });
        };
        raise(record.child("nwCalenderItems"), counters.calendarEntry);
        raise(record.child("nwiCalItemz"), counters.calendarSource);
    });
}

void Package::raiseItemCounterOverRecords(const XmlPart& part, const TypePartInfo& info)
{
    // A leftover record (its item deleted, the part not compacted) must not be found again by a
    // new item that happened to get the same ID.
    qint32& counter = settings_.counters.item;
    forEachRecord(part.root(), info.recordElement, [&](pugi::xml_node record) {
        if (const std::optional<qint32> id = childInt(record, info.itemIdElement))
            counter = std::max(counter, *id);
    });
}

// The set of IDs in use is passed as a callable, so allocateId decides whether to build it.
std::optional<qint32> Package::AllocateItemID()
{
    return allocateId(settings_.counters.item, [this] { return itemIdsInUse(); });
}

// The union of list IDs, IDs of content members (staged ones included, through memberNames) and
// item IDs in every kind's part records. Every part gets loaded, which can read the file and raise
// counters. It is nullopt when the member list cannot be read.
std::optional<std::set<qint32>> Package::itemIdsInUse()
{
    const MemberNames members = memberNames();
    if (!members.ok)
        return std::nullopt;
    std::set<qint32> ids;
    for (int i = 0; i < mainList_.count(); ++i) {
        const pugi::xml_node idNode = mainList_.record(i).node().child("nwItemID");
        if (const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt)
            ids.insert(*id);
    }
    for (const QString& name : members.names) {
        if (const std::optional<qint32> id = itemIdOfContentMember(name))
            ids.insert(*id);
    }
    for (const ItemKind* kind : itemKindsWithParts()) {
        const XmlPart& part = LoadTypePart(kind->type);
        forEachRecord(part.root(), kind->typePart->recordElement, [&](pugi::xml_node record) {
            if (const std::optional<qint32> id = childInt(record, kind->typePart->itemIdElement))
                ids.insert(*id);
        });
    }
    return ids;
}

void Package::raiseEntryCounterOverIdsInUse(const XmlPart& part, const ItemKind& kind, const QStringList& memberNames)
{
    // A member is written when its entry is added, its record only with the next save: after a
    // run that ended without one, the member is there and its number must not be handed out again.
    const EntryMemberInfo& entries = *kind.entryMembers;
    // The pointer to member picks the counter of this kind. Example: records holding entries 4 and
    // 9 and a member of entry 11 raise the counter to 11.
    qint32& counter = settings_.counters.*entries.counter;
    forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
        if (const std::optional<qint32> id = childInt(record, entries.entryIdElement))
            counter = std::max(counter, *id);
    });
    for (const QString& name : memberNames) {
        if (const std::optional<qint32> id = entryIdOfMember(entries, name))
            counter = std::max(counter, *id);
    }
}

XmlPart* Package::loadedTypePart(qint32 itemType)
{
    const auto found = typeParts_.find(itemType);
    return found == typeParts_.end() ? nullptr : &found->second;
}

// A part loaded earlier gives success even if damaged; its warning was recorded when it was
// loaded.
Outcome Package::loadTypePartOnce(qint32 itemType)
{
    if (isTypePartLoaded(itemType))
        return {};
    const XmlPart& loaded = LoadTypePart(itemType);
    if (!loaded.isDamaged())
        return {};
    return Outcome::failure(damagedPartMessage(*itemKind(itemType)->typePart, loaded));
}

QString Package::damagedPartMessage(const TypePartInfo& info, const XmlPart& part) const
{
    return QStringLiteral("%1: %2 cannot be read (%3); it is kept unchanged and not saved over")
        .arg(path_, QString::fromLatin1(info.memberName), part.parseError());
}

// A missing file or member gives an empty part with the document element. A read failure marks the
// part damaged and adds a warning. Counters are raised from whatever the part holds, and the part
// is then kept for every later call.
XmlPart& Package::LoadTypePart(qint32 itemType)
{
    if (XmlPart* loaded = loadedTypePart(itemType))
        return *loaded;
    const ItemKind* kind = itemKind(itemType);
    if (!kind || !kind->typePart)
        throw std::logic_error("this kind of item keeps no part of records");
    const TypePartInfo& info = *kind->typePart;
    XmlPart loaded(info.documentElement);
    QStringList memberNames;
    const PackageArchive source = archive();
    if (source.exists()) {
        try {
            if (const std::optional<QByteArray> bytes = source.readMember(QString::fromLatin1(info.memberName)))
                loaded = XmlPart::fromStoredBytes(*bytes, info.documentElement);
            if (kind->entryMembers)
                memberNames = source.memberNames();
        } catch (const ArchiveError& error) {
            loaded.markDamaged(error.problem());
        }
        if (loaded.isDamaged())
            readWarnings_ << damagedPartMessage(info, loaded);
    }
    raiseItemCounterOverRecords(loaded, info);
    if (itemType == CalendarItem)
        raiseCalendarCountersOverIdsInUse(loaded);
    if (kind->entryMembers)
        raiseEntryCounterOverIdsInUse(loaded, *kind, memberNames);
    return typeParts_.emplace(itemType, std::move(loaded)).first->second;
}

namespace {

CompactOutcome failedCompaction(QString problem)
{
    CompactOutcome outcome;
    outcome.ok = false;
    outcome.error = std::move(problem);
    return outcome;
}

void removeRecordsOf(TXMLNWRootListDef& list, const std::set<qint32>& itemIds)
{
    // Backwards, so removing a record does not shift the positions still to be visited; records
    // without a readable ID stay.
    for (int position = list.count() - 1; position >= 0; --position) {
        const pugi::xml_node idNode = list.record(position).node().child("nwItemID");
        const std::optional<qint32> id = idNode ? parseStoredInt(idNode.child_value()) : std::nullopt;
        if (id && itemIds.count(*id))
            list.remove(position);
    }
}

} // namespace

// A deleted item's entries go with it; their members stay until compaction, as every deleted
// item's content does.
void Package::removeEntriesOfDeletedItems()
{
    if (deleted_.empty())
        return;
    for (const ItemKind& kind : itemKinds()) {
        if (!kind.entryMembers)
            continue;
        XmlPart& part = LoadTypePart(kind.type);
        if (part.isDamaged())
            continue;
        // Records are collected first and removed after the walk, so removal does not disturb it.
        std::vector<pugi::xml_node> gone;
        forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
            const std::optional<qint32> owner = childInt(record, kind.typePart->itemIdElement);
            if (owner && deleted_.count(*owner))
                gone.push_back(record);
        });
        for (pugi::xml_node record : gone)
            part.root().remove_child(record);
    }
}

// Only after a successful save; the index is cleared because record positions shift. Returns
// whether any item was deleted.
bool Package::PurgeDeletedItems()
{
    if (deleted_.empty())
        return false;
    removeRecordsOf(mainList_, deleted_);
    index_.clear();
    deleted_.clear();
    return true;
}

// Main.xml as a save writes it: without the records of deleted items. The list in memory keeps
// them until the save has succeeded, so that after a failed one the tree's record positions
// still hold and the deletions are saved with the next.
QByteArray Package::mainListTextToSave() const
{
    if (deleted_.empty())
        return MainListText(mainList_);
    // A copy made through the stored text, so the list in memory keeps its records and positions.
    TXMLNWRootListDef purged = LoadMainList(MainListText(mainList_));
    removeRecordsOf(purged, deleted_);
    return MainListText(purged);
}

QStringList Package::WriteParts(const QString& file)
{
    QStringList warnings;
    // A backup that cannot be made only adds a warning; the save goes on.
    const BackupResult backup =
        makeDatedBackup(options_.backupFolder, file, QDate::currentDate(), options_.makeBackupFolder);
    if (!backup.problem.isEmpty())
        warnings << QStringLiteral("No backup was made: %1").arg(backup.problem);

    // Entries of deleted items leave their parts before the parts are written.
    removeEntriesOfDeletedItems();
    std::vector<MemberWrite> writes;
    // A damaged or unreadable Config.xml is left out, so the file keeps its old one; the same
    // holds for Main.xml and for each damaged type part.
    if (!configDamaged_)
        writes.push_back({QString::fromLatin1(configMember), BuildPackageSettings(settings_).storedForm()});
    if (!mainList_.isDamaged())
        writes.push_back({QString::fromLatin1(mainMember), mainListTextToSave()});
    // Only parts loaded in this run are written; the others stay in the file as they are.
    for (const ItemKind* kind : itemKindsWithParts()) {
        const XmlPart* part = loadedTypePart(kind->type);
        if (part && !part->isDamaged())
            writes.push_back({QString::fromLatin1(kind->typePart->memberName), part->storedForm()});
    }
    writes.insert(writes.end(), stagedMembers_.begin(), stagedMembers_.end());
    PackageArchive target(file, options_.packagePassword);
    // The parts have no folders, so the content members' mode stores both as they are named.
    target.SelectZipMode(ZipMode::Members);
    target.commit({writes, stagedFiles_, stagedCopies_, stagedDeletions_});
    // Staging is cleared only after commit returns; when commit throws, everything stays staged
    // for the next save.
    stagedMembers_.clear();
    stagedFiles_.clear();
    stagedCopies_.clear();
    stagedDeletions_.clear();
    return warnings;
}

// Example: with path "/d/notes.bak" and "/d/notes" asked for, the file stays "/d/notes.bak";
// "/d/other" gives "/d/other.zxx".
QString Package::fileToSave(const QString& pathWithoutExtension) const
{
    // A package opened under another name than "X.zxx" is saved where it is: written to "X.zxx"
    // the change would miss the file the user opens, and replace one that may hold other work.
    if (!path_.isEmpty() && sameFile(withoutExtension(path_), pathWithoutExtension))
        return path_;
    return packageFileFor(pathWithoutExtension);
}

// A failed copy or commit returns before the purge, so the path, the deleted items and the
// modified flag stay as they were.
SaveOutcome Package::SavePackage(const QString& pathWithoutExtension)
{
    SaveOutcome outcome;
    const QString file = fileToSave(pathWithoutExtension);
    // Saved under another name, the package is carried whole to it first, so its content members
    // are not left behind in the old file.
    if (!path_.isEmpty() && QFileInfo::exists(path_) && !sameFile(path_, file)) {
        const QString problem = copyFileDurably(path_, file, CopiedMode::OfTarget);
        if (!problem.isEmpty()) {
            outcome.ok = false;
            outcome.error = problem;
            return outcome;
        }
    }
    try {
        outcome.warnings = WriteParts(file);
    } catch (const ArchiveError& error) {
        outcome.ok = false;
        outcome.error = error.message();
        return outcome;
    }
    outcome.purged = PurgeDeletedItems();
    path_ = file;
    modified_ = false;
    return outcome;
}

// Once the copy is made, path_ is the target, so fileToSave resolves to it and SavePackage copies
// nothing more. For example, "/d/x.zxx" is saved through "/d/x" back to "/d/x.zxx".
SaveOutcome Package::savePackageAs(const QString& newPath)
{
    // The name as the user chose it: the dialog has added ".zxx" to a name without an extension
    // and asked before replacing the file of that name, and no other.
    const QString target = QFileInfo(newPath).absoluteFilePath();
    if (!path_.isEmpty() && QFileInfo::exists(path_) && !sameFile(path_, target)) {
        const QString problem = copyFileDurably(path_, target, CopiedMode::OfTarget);
        if (!problem.isEmpty()) {
            SaveOutcome outcome;
            outcome.ok = false;
            outcome.error = problem;
            return outcome;
        }
    }
    path_ = target;
    return SavePackage(withoutExtension(target));
}

// Records without a readable item ID are kept; damaged parts are skipped and not changed.
void Package::removeRecordsOfMissingItems(const std::set<qint32>& itemIds)
{
    for (const ItemKind* kind : itemKindsWithParts()) {
        XmlPart& loaded = LoadTypePart(kind->type);
        if (loaded.isDamaged())
            continue;
        std::vector<pugi::xml_node> orphans;
        forEachRecord(loaded.root(), kind->typePart->recordElement, [&](pugi::xml_node record) {
            const std::optional<qint32> id = childInt(record, kind->typePart->itemIdElement);
            if (id && !itemIds.count(*id))
                orphans.push_back(record);
        });
        for (pugi::xml_node orphan : orphans)
            loaded.root().remove_child(orphan);
    }
}

// The orphaned records are gone before the reference check, so their entries' members show up as
// leftovers. Every part gets loaded for the check, which skips damaged ones.
QStringList Package::compactionDeletions(const QStringList& memberNames, const std::set<qint32>& itemIds)
{
    // Neither the purge nor a delete touches type records and content members, so without
    // this they would stay in the package for good.
    removeRecordsOfMissingItems(itemIds);
    QStringList deletions;
    for (const QString& name : memberNames) {
        const std::optional<qint32> id = itemIdOfContentMember(name);
        if (id && !itemIds.count(*id))
            deletions << name;
    }
    // Members of entries and nested records whose records are gone (or that a change cut short
    // never got one), read against the parts as the save writes them.
    deletions << checkMemberReferences(memberNames, itemIds, [this](qint32 type) -> const XmlPart* {
                     return &LoadTypePart(type);
                 }).leftovers;
    return deletions;
}

// With `withoutDeleted`, items deleted but not yet purged count as gone.
std::set<qint32> Package::itemIdsOfRecords(bool withoutDeleted)
{
    std::set<qint32> itemIds;
    for (int i = 0; i < mainList_.count(); ++i) {
        const std::optional<qint32> id = mainList_.record(i).getNwItemID();
        if (id && !(withoutDeleted && deleted_.count(*id)))
            itemIds.insert(*id);
    }
    return itemIds;
}

QString Package::unreadableItemListProblem() const
{
    return QStringLiteral("%1: Main.xml cannot be read, so no item can be told apart from a leftover").arg(path_);
}

// Deletes from the file at once. Items deleted but not yet saved still count as live, so their
// content stays until a later compaction. The orphaned records removed from the parts in memory
// are written by the next save, hence the modified flag.
CompactOutcome Package::CompactPackage()
{
    if (mainList_.isDamaged())
        return failedCompaction(unreadableItemListProblem());
    CompactOutcome outcome;
    try {
        PackageArchive target = archive();
        const QStringList memberNames = target.exists() ? target.memberNames() : QStringList();
        const QStringList deletions = compactionDeletions(memberNames, itemIdsOfRecords(false));
        if (!deletions.isEmpty()) {
            target.SelectZipMode(ZipMode::Members);
            target.writeMembers({}, deletions);
        }
        outcome.deletedMembers = deletions;
        modified_ = true;
    } catch (const ArchiveError& error) {
        outcome.ok = false;
        outcome.error = error.message();
    }
    return outcome;
}

// Items deleted but not yet saved count as gone here, since their records leave with the same
// save. Staging each deletion also drops any write staged for that name.
CompactOutcome Package::stageCompactionForSave()
{
    if (mainList_.isDamaged())
        return failedCompaction(unreadableItemListProblem());
    CompactOutcome outcome;
    try {
        PackageArchive source = archive();
        source.SelectZipMode(ZipMode::Members);
        QStringList memberNames = source.exists() ? source.memberNames() : QStringList();
        // Content staged for the save counts as in the file: a deleted item's staged member must
        // not reach it either.
        for (const MemberWrite& staged : stagedMembers_)
            memberNames << source.storedName(staged.name);
        memberNames.removeDuplicates();
        outcome.deletedMembers = compactionDeletions(memberNames, itemIdsOfRecords(true));
        for (const QString& name : outcome.deletedMembers)
            stageMemberDeletionForSave(name);
    } catch (const ArchiveError& error) {
        outcome.ok = false;
        outcome.error = error.message();
    }
    return outcome;
}

} // namespace nw
