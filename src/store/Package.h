#pragma once

#include "ItemIndex.h"
#include "ItemKinds.h"
#include "MainList.h"
#include "Outcome.h"
#include "PackageArchive.h"
#include "PackageReader.h"
#include "PackageSettings.h"
#include "TreeLoading.h"
#include "XmlPart.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace nw {

// What the package needs from the application settings.
struct PackageOptions
{
    QString packagePassword;
    QString passPhrase;
    int language = 0;
    QString backupFolder;          // absolute; a folder that does not exist means no backups
    bool makeBackupFolder = false; // the program's own backup folder: made, private, when missing
    qint64 memberSizeLimit = PackageArchive::defaultMemberSizeLimit;
};

// A file that is not a readable package leaves the open package as it was.
struct [[nodiscard]] MemberNames : Outcome
{
    QStringList names;
};

struct [[nodiscard]] OpenOutcome : Outcome
{
    std::vector<LoadedItem> topLevel;
};

struct [[nodiscard]] SaveOutcome : Outcome
{
    bool purged = false;  // deleted items were removed: the tree must be built anew
    QStringList warnings; // the save went through, but the user should know these
};

struct [[nodiscard]] CompactOutcome : Outcome
{
    QStringList deletedMembers;
};

// The open package: its file, its item list, settings, item index, deleted items and the type
// parts loaded so far. Owned by whoever presents the package (the main window, nwtool); nothing
// of one package survives into another.
class Package
{
public:
    explicit Package(PackageOptions options);

    const PackageOptions& options() const { return options_; }
    void setOptions(PackageOptions options) { options_ = std::move(options); }

    const QString& path() const { return path_; }
    void SetPackagePath(const QString& path) { path_ = path; }

    // Content members of the package file, as the item kinds keep their content. A write is
    // committed at once (atomically); a failed one leaves the file as it was. Members staged for
    // the next save are read as the save will leave them.
    MemberRead readMember(const QString& name) const;
    Outcome writeMember(const MemberWrite& write);
    // Several members in one commit: all of them or none.
    Outcome writeMembers(const std::vector<MemberWrite>& writes);
    // For a command that changes the package and saves it as its last step (nwtool): every
    // member write waits for that save instead, so the whole change reaches the file in one
    // commit, or none of it does.
    void holdWritesForSave() { writesHeldForSave_ = true; }

    // The names of the package file's members, as the next save will leave them; none without a
    // file, a failure when the file cannot be listed.
    MemberNames memberNames() const;

    TXMLNWRootListDef& mainList() { return mainList_; }
    ItemIndex& itemIndex() { return index_; }
    PackageSettings& settings() { return settings_; }
    PackageCounters& counters() { return settings_.counters; }

    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Problems met while reading (a damaged part, an unreadable member), for the user to see.
    const QStringList& readWarnings() const { return readWarnings_; }

    // The state of a package without items: empty list and index, counters at 0, no type part.
    void ResetPackage();

    // Opens the package at the path and gives the top level of its tree. A missing file gives an
    // empty package; a file that is not a readable package is refused and leaves this object as
    // it was.
    OpenOutcome OpenPackage(const QString& path);

    // The children of an item, through the item index.
    std::vector<LoadedItem> childItems(qint32 parentId) { return loadChildItems(parentId, index_, mainList_); }

    // The part of records of an item kind (by its item type; the kind must have one), loaded from
    // the package file on first use. A missing member gives an empty part; one that cannot be
    // read gives an empty part marked damaged, which is never written back.
    XmlPart& LoadTypePart(qint32 itemType);
    // The same for a kind's storage that tells the user: when the part is loaded now and cannot
    // be read, its problem (once per package), ready for a message.
    Outcome loadTypePartOnce(qint32 itemType);
    XmlPart* loadedTypePart(qint32 itemType);
    bool isTypePartLoaded(qint32 itemType) const { return typeParts_.count(itemType) != 0; }

    // Deleted items: their records go at the next save.
    void markDeleted(qint32 itemId) { deleted_.insert(itemId); }
    const std::set<qint32>& deletedItems() const { return deleted_; }
    bool PurgeDeletedItems();

    // A content member that goes into the package with the next save, in the same commit as the
    // parts: a new item and its content then reach the file together or not at all. A later
    // member of the same name replaces an earlier one; a failed save keeps them for the next.
    void stageMemberForSave(MemberWrite write);
    // The same for a file's bytes, streamed in by the save, and for members of another package
    // file copied under new names; the files must stay until then. (Readers of the staged state
    // below see neither: only commands that save at once stage them.)
    void stageFileForSave(FileMember file);
    void stageCopiesForSave(MemberCopies copies);
    bool hasStagedMembers() const
    {
        return !stagedMembers_.empty() || !stagedFiles_.empty() || !stagedCopies_.empty() ||
               !stagedDeletions_.isEmpty();
    }
    // A member that leaves the package with the next save, with the records that refer to it:
    // until then a package closed without saving keeps both.
    void stageMemberDeletionForSave(const QString& name);
    // What the next save will write and delete besides the parts, for readers of the package's
    // content that must see it as the save will leave it.
    const std::vector<MemberWrite>& stagedMembers() const { return stagedMembers_; }
    const QStringList& stagedDeletions() const { return stagedDeletions_; }

    // The one way a package is saved: settings, parts, then the purge of deleted items' records
    // from memory. A failure leaves the previous file intact and the change in memory, deleted
    // records included, so the user can save elsewhere and the tree's positions stay right.
    // The file written is the open package's own when the path names it (whatever extension the
    // file has, or none); another path gets ".zxx" and the package is copied there first.
    SaveOutcome SavePackage(const QString& pathWithoutExtension);
    // Copies the package file to the new path exactly as given (when it differs) and saves
    // there; content members that the save does not rewrite reach the new file through the copy.
    SaveOutcome savePackageAs(const QString& newPath);

    CompactOutcome CompactPackage();
    // Compaction as part of the next save, in the same commit as the parts: the content members
    // and type records of every item the save leaves without a record (the deleted ones among
    // them) go, so a deleted item's content leaves the file with the save that drops its record.
    // Gives the members that will go; a failure stages nothing and leaves the save as it was.
    CompactOutcome stageCompactionForSave();

    // A new item's ID: the next one from the item counter, or, once that has reached the largest
    // ID, the lowest one that nothing in the package refers to; nullopt when there is none. A new
    // package's first item gets 1. See ItemCreation for the whole step.
    std::optional<qint32> AllocateItemID();
    // Every item ID that Main.xml, a content member or a type record refers to (type parts are
    // loaded for this).
    std::optional<std::set<qint32>> itemIdsInUse();

private:
    PackageArchive archive() const;
    std::vector<LoadedItem> openPackageOrThrow(const QString& path);
    QString damagedPartMessage(const TypePartInfo& info, const XmlPart& part) const;
    QString fileToSave(const QString& pathWithoutExtension) const;
    // Backup, then Config.xml, Main.xml, every loaded type part and the staged members in one
    // atomic commit. Throws ArchiveError; the package file is then as it was and the change stays
    // in memory. Gives the warnings of the backup step.
    QStringList WriteParts(const QString& file);
    QByteArray mainListTextToSave() const;
    void raiseItemCounterOverIdsInUse(const QStringList& memberNames);
    void raiseCalendarCountersOverIdsInUse(const XmlPart& calendar);
    void raiseItemCounterOverRecords(const XmlPart& part, const TypePartInfo& info);
    void raiseEntryCounterOverIdsInUse(const XmlPart& part, const ItemKind& kind, const QStringList& memberNames);
    void removeEntriesOfDeletedItems();
    void removeRecordsOfMissingItems(const std::set<qint32>& itemIds);
    // Removes the type records of items not among the IDs and gives the members that go with
    // them: content members of those items and entry members left without a record.
    QStringList compactionDeletions(const QStringList& memberNames, const std::set<qint32>& itemIds);
    std::set<qint32> itemIdsOfRecords(bool withoutDeleted);
    QString unreadableItemListProblem() const;

    PackageOptions options_;
    QString path_;
    TXMLNWRootListDef mainList_;
    ItemIndex index_;
    PackageSettings settings_;
    bool configDamaged_ = false;          // Config.xml is present but unreadable: it is kept as it is
    std::map<qint32, XmlPart> typeParts_; // by item type
    std::set<qint32> deleted_;
    QString storedMemberName(const QString& name) const;
    void unstage(const QString& storedName);

    std::vector<MemberWrite> stagedMembers_;
    std::vector<FileMember> stagedFiles_;
    std::vector<MemberCopies> stagedCopies_;
    QStringList stagedDeletions_;
    bool writesHeldForSave_ = false;
    QStringList readWarnings_;
    bool modified_ = false;
};

// The name a new package gets: the path without extension + ".zxx".
QString packageFileFor(const QString& pathWithoutExtension);
QString withoutExtension(const QString& path);

} // namespace nw
