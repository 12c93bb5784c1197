/*
 * Plans and writes the export of one branch of the open package into a new package file.
 * planBranchExport checks the path and the root, gathers the branch's records breadth-first, loads
 * the type parts of their kinds and lists the members the next save will leave. It then runs
 * copyBranch against a default-built target, and fillJob turns the result into a transfer job.
 * That job lists the parts to write and the members to copy, or to write from memory when they are
 * staged. writeBranchExport only runs that job; ExportBranch does both steps and carries the
 * counts over only when the write succeeds.
 */
#include "BranchExport.h"

#include "BranchCopy.h"
#include "ItemAccess.h"
#include "ItemKinds.h"
#include "MemberKey.h"
#include "Package.h"
#include "TransferControl.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <set>
#include <unordered_map>
#include <unordered_set>

namespace nw {

namespace {

std::optional<qint32> storedInt(pugi::xml_node node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    return child ? parseStoredInt(child.child_value()) : std::nullopt;
}

// Canonical paths resolve links when both files exist; when either is missing, absolute paths are
// compared instead.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

BranchExportPlan failedPlan(const QString& problem)
{
    BranchExportPlan plan;
    plan.ok = false;
    plan.error = problem;
    return plan;
}

// The branch's records: its root, then level by level the children of the level before, each
// parent's in record order. A deleted item is left out with everything below it; an item met a
// second time (a second record of its ID, a cycle of parents) is not taken again. An item the
// access rule keeps locked is left out with everything below it, and counted.
struct BranchRecords
{
    std::vector<pugi::xml_node> records;
    int lockedLeftOut = 0;
};

// Builds only as much of an item as the access rule reads, its ID and stored password; with no
// rule nothing is locked.
bool isLocked(pugi::xml_node record, qint32 id, const ItemAccess* access)
{
    if (!access)
        return false;
    TNodeData item;
    item.ItemID = id;
    item.Password = QString::fromUtf8(record.child("nwPassword").child_value());
    return !access->opens(item);
}

BranchRecords branchRecords(TXMLNWRootListDef& list, int rootPosition, const std::set<qint32>& deleted,
                            const ItemAccess* access)
{
    // One pass indexes every record by its parent ID, so the walk below never rescans the list.
    std::unordered_map<qint32, std::vector<pugi::xml_node>> childrenOf;
    for (int position = 0; position < list.count(); ++position) {
        const pugi::xml_node record = list.record(position).node();
        const std::optional<qint32> id = storedInt(record, "nwItemID");
        const std::optional<qint32> parent = storedInt(record, "nwParentID");
        // 0 stands for the top level, never for an item that could hold children.
        if (id && parent && *id > 0)
            childrenOf[*parent].push_back(record);
    }
    const pugi::xml_node root = list.record(rootPosition).node();
    BranchRecords branch{{root}, 0};
    std::vector<pugi::xml_node>& records = branch.records;
    std::unordered_set<qint32> taken{*storedInt(root, "nwItemID")};
    // records doubles as the queue of a breadth-first walk. next runs through it while children
    // are appended, so each level follows the one before it.
    for (size_t next = 0; next < records.size(); ++next) {
        const auto children = childrenOf.find(*storedInt(records[next], "nwItemID"));
        if (children == childrenOf.end())
            continue;
        for (pugi::xml_node child : children->second) {
            const qint32 id = *storedInt(child, "nwItemID");
            // A deleted child never enters the queue, so nothing below it is reached. Its ID is
            // checked in taken before the lock test, so a second record of a locked item is not
            // counted twice.
            if (deleted.count(id) || !taken.insert(id).second)
                continue;
            if (isLocked(child, id, access))
                ++branch.lockedLeftOut;
            else
                records.push_back(child);
        }
    }
    return branch;
}

// The type parts of the records' kinds, read whole; a failed outcome when one cannot be read.
Outcome addTypeParts(Package& package, BranchSource& source)
{
    // Only kinds that occur among the branch's records are looked at, and only those that keep a
    // part are loaded.
    std::set<qint32> types;
    for (pugi::xml_node record : source.records) {
        if (const std::optional<qint32> type = storedInt(record, "nwItemType"))
            types.insert(*type);
    }
    for (qint32 type : types) {
        const ItemKind* kind = itemKind(type);
        if (!kind || !kind->typePart)
            continue;
        const XmlPart& part = package.LoadTypePart(type);
        if (part.isDamaged()) {
            return Outcome::failure(
                QStringLiteral("%1: %2 cannot be read (%3), so the records of its items cannot go "
                               "with them; nothing was exported.")
                    .arg(package.path(), QString::fromLatin1(kind->typePart->memberName), part.parseError()));
        }
        // Pointers into the package's loaded parts; the package must keep them unchanged until
        // copyBranch has run.
        source.typeParts.emplace(type, &part);
    }
    return {};
}

// The members as the next save will leave them: staged ones count, staged deletions are gone.
// `staged` gets the staged members' bytes by member key.
Outcome addMemberNames(const Package& package, BranchSource& source, QHash<QString, QByteArray>& staged)
{
    const PackageOptions& options = package.options();
    // Staged bytes are keyed by member key, so a name written with either separator finds them.
    for (const MemberWrite& write : package.stagedMembers())
        staged.insert(memberKeyOf(write.name), write.bytes);
    QSet<QString> gone;
    for (const QString& name : package.stagedDeletions())
        gone.insert(memberKeyOf(name));
    try {
        const PackageArchive file(package.path(), options.packagePassword, options.memberSizeLimit);
        // A package never saved, or whose file is gone, contributes only its staged members.
        if (!package.path().isEmpty() && file.exists()) {
            for (const QString& name : file.memberNames()) {
                const QString key = memberKeyOf(name);
                // A member staged for deletion is left out, and one replaced by a staged write is
                // listed only once, from the staged side.
                if (!gone.contains(key) && !staged.contains(key))
                    source.memberNames << name;
            }
        }
    } catch (const ArchiveError& error) {
        return Outcome::failure(error.message());
    }
    for (auto it = staged.constBegin(); it != staged.constEnd(); ++it)
        source.memberNames << it.key();
    return {};
}

// What the new file gets: its settings and parts written, the members copied (or written from
// memory when they are staged).
void fillJob(MemberTransferJob& job, Package& package, BranchCopy& copy, const QHash<QString, QByteArray>& staged)
{
    PackageSettings settings;
    settings.counters = copy.counters;
    // Catalogs number their groups and folders inside their members, which travel unchanged.
    settings.counters.catalog = package.counters().catalog;
    // Config.xml carries the counters the copy advanced, so the new file's counters start beyond
    // every ID it holds.
    job.writes.push_back({QStringLiteral("Config.xml"), BuildPackageSettings(settings).storedForm()});
    job.writes.push_back({QStringLiteral("Main.xml"), copy.mainRecords.storedForm()});
    // Every kind with a part gets one written, with no records when the branch has none of that
    // kind.
    for (const ItemKind* kind : itemKindsWithParts()) {
        const auto records = copy.typeRecords.find(kind->type);
        const QByteArray bytes = records != copy.typeRecords.end()
                                     ? records->second.storedForm()
                                     : XmlPart(kind->typePart->documentElement).storedForm();
        job.writes.push_back({QString::fromLatin1(kind->typePart->memberName), bytes});
    }
    // A staged member is written from its bytes under its new name, since the file on disk does
    // not hold that version; any other member is copied from the source file.
    for (MemberCopy& member : copy.members) {
        const auto fromMemory = staged.constFind(memberKeyOf(member.from));
        if (fromMemory != staged.constEnd())
            job.writes.push_back({member.to, fromMemory.value()});
        else
            job.copies.push_back(std::move(member));
    }
}

} // namespace

BranchExportPlan planBranchExport(Package& package, qint32 rootId, const QString& path, const ItemAccess* access)
{
    // The cheap checks come first, then reading the package, then the copy. Each failure returns a
    // plan carrying only its message.
    if (path.isEmpty())
        return failedPlan(QStringLiteral("No file was given for the export."));
    if (!package.path().isEmpty() && sameFile(path, package.path()))
        return failedPlan(QStringLiteral("%1: a branch cannot be exported over the open package itself").arg(path));
    TXMLNWRootListDef& list = package.mainList();
    // An ID of 0 or below is never looked up, so it fails as a missing item.
    const int rootPosition = rootId > 0 ? list.positionOf(rootId) : -1;
    if (rootPosition < 0 || package.deletedItems().count(rootId))
        return failedPlan(QStringLiteral("Item %1 does not exist; nothing was exported.").arg(rootId));

    BranchSource source;
    BranchRecords branch = branchRecords(list, rootPosition, package.deletedItems(), access);
    source.records = std::move(branch.records);
    source.firstIsRoot = true;
    if (const Outcome parts = addTypeParts(package, source); !parts.ok)
        return failedPlan(parts.error);
    QHash<QString, QByteArray> staged;
    if (const Outcome members = addMemberNames(package, source, staged); !members.ok)
        return failedPlan(members.error);

    // Built with no parent and no idsInUse callback, so the counters start from PackageCounters'
    // defaults.
    BranchCopy copy = copyBranch(source, BranchTarget{});
    if (!copy.ok)
        return failedPlan(QStringLiteral("The branch cannot be exported: %1.").arg(copy.error));

    BranchExportPlan plan;
    // Counts only the records kept; locked items and everything below them are counted apart.
    plan.itemCount = int(source.records.size());
    plan.lockedLeftOut = branch.lockedLeftOut;
    MemberTransferJob& job = plan.job;
    job.sourcePath = package.path();
    job.targetPath = path;
    job.password = package.options().packagePassword;
    job.newTarget = true;
    fillJob(job, package, copy, staged);
    return plan;
}

Outcome writeBranchExport(const BranchExportPlan& plan, TransferControl* control)
{
    // A failed plan's outcome is passed through unchanged.
    if (!plan.ok)
        return plan;
    try {
        transferMembers(plan.job, control);
    } catch (const ArchiveError& error) {
        return Outcome::failure(QStringLiteral("%1\nNothing was exported.").arg(error.message()));
    }
    return {};
}

BranchExported ExportBranch(Package& package, qint32 rootId, const QString& path, TransferControl* control,
                            const ItemAccess* access)
{
    const BranchExportPlan plan = planBranchExport(package, rootId, path, access);
    BranchExported exported;
    // Only the Outcome part is assigned, so the counts stay at zero unless the write succeeded.
    static_cast<Outcome&>(exported) = writeBranchExport(plan, control);
    if (exported.ok) {
        exported.itemCount = plan.itemCount;
        exported.lockedLeftOut = plan.lockedLeftOut;
    }
    return exported;
}

} // namespace nw
