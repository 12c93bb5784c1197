/*
 * Imports the items of another package file under an item of the open package. planImport reads
 * the file's item list and type parts whole and loads every type part of the package. It then runs
 * copyBranch with the package's counters and a callback that gathers the IDs in use, so every
 * imported item, entry and nested record gets an ID free in the package. commitImportMembers
 * copies the planned members into the package file, and applyImport appends the planned records to
 * the package in memory and replaces its counters. ImportPackage runs these in order and stops
 * before applyImport when the member copy fails; importPackageWithNextSave applies at once and
 * passes the copies to stageCopiesForSave.
 */
#include "BranchImport.h"

#include "ContentMembers.h"
#include "ItemKinds.h"
#include "ItemRecords.h"
#include "Package.h"

#include <set>

namespace nw {

namespace {

BranchImportPlan failedPlan(const QString& problem)
{
    BranchImportPlan plan;
    plan.ok = false;
    plan.error = problem;
    return plan;
}

std::optional<qint32> storedInt(pugi::xml_node node, const char* name)
{
    const pugi::xml_node child = node.child(name);
    return child ? parseStoredInt(child.child_value()) : std::nullopt;
}

// What the package refers to by the IDs of one counter; asked only when the counter has reached
// its end. Nullopt when the package file cannot be listed.
std::optional<std::set<qint32>> idsInUse(Package& package, qint32 PackageCounters::*counter)
{
    // Item IDs come from the package's own list rather than from its parts.
    if (counter == &PackageCounters::item)
        return package.itemIdsInUse();
    const MemberNames members = package.memberNames();
    // Without a member listing the entry members cannot be checked, so nothing is reported for the
    // counter.
    if (!members.ok)
        return std::nullopt;
    std::set<qint32> ids;
    for (const ItemKind& kind : itemKinds()) {
        if (!kind.typePart)
            continue;
        // Every kind's part is loaded, so records of deleted items still left in the parts count
        // as used.
        const XmlPart& part = package.LoadTypePart(kind.type);
        forEachRecord(part.root(), kind.typePart->recordElement, [&](pugi::xml_node record) {
            if (kind.entryMembers && kind.entryMembers->counter == counter) {
                if (const std::optional<qint32> id = storedInt(record, kind.entryMembers->entryIdElement))
                    ids.insert(*id);
            }
            for (const NestedRecordInfo& nested : kind.nestedRecords) {
                if (nested.counter != counter)
                    continue;
                forEachRecord(record.child(nested.listElement), nested.recordElement, [&](pugi::xml_node each) {
                    if (const std::optional<qint32> id = storedInt(each, nested.idElement))
                        ids.insert(*id);
                });
            }
        });
        // Entry members count as well, so a member with no record still holds its ID.
        if (kind.entryMembers && kind.entryMembers->counter == counter) {
            for (const QString& name : members.names) {
                if (const std::optional<qint32> id = entryIdOfMember(*kind.entryMembers, name))
                    ids.insert(*id);
            }
        }
    }
    return ids;
}

// The file's parts, read whole before anything is planned.
struct FileParts
{
    QStringList memberNames;
    // Set whenever readFileParts succeeds; the plan's records point into its nodes.
    std::optional<XmlPart> main;
    std::map<qint32, XmlPart> typeParts;
};

// The file's item list and type parts, read whole; a failed outcome names what cannot be read.
Outcome readFileParts(const QString& path, const PackageOptions& options, FileParts& file)
{
    // The archive is read only here; everything after works from the copies held in FileParts.
    try {
        const PackageArchive source(path, options.packagePassword, options.memberSizeLimit);
        if (!source.exists())
            return Outcome::failure(QStringLiteral("%1: no such file").arg(path));
        file.memberNames = source.memberNames();
        const std::optional<QByteArray> main = source.readMember(QStringLiteral("Main.xml"));
        // A missing Main.xml fails the import, while a missing type part only leaves that kind
        // without records.
        if (!main)
            return Outcome::failure(
                QStringLiteral("%1: holds no item list (Main.xml); nothing was imported.").arg(path));
        file.main = XmlPart::fromStoredBytes(*main, TXMLNWRootListDef::documentElement);
        for (const ItemKind* kind : itemKindsWithParts()) {
            const TypePartInfo& info = *kind->typePart;
            if (const std::optional<QByteArray> bytes = source.readMember(QString::fromLatin1(info.memberName)))
                file.typeParts.emplace(kind->type, XmlPart::fromStoredBytes(*bytes, info.documentElement));
        }
    } catch (const ArchiveError& error) {
        return Outcome::failure(error.message());
    }
    // A damaged type part of the file is an error only when an imported item has its kind, which
    // addTypeParts decides.
    if (file.main->isDamaged()) {
        return Outcome::failure(QStringLiteral("%1: Main.xml cannot be read (%2); nothing was imported.")
                                    .arg(path, file.main->parseError()));
    }
    return {};
}

// The file's type parts of the kinds its records have. Every part of the package is loaded first:
// a leftover record of a deleted item must raise the counters before new IDs are handed out, or a
// new item would find it as its own.
Outcome addTypeParts(Package& package, FileParts& file, const QString& path, BranchSource& source)
{
    std::set<qint32> types;
    for (pugi::xml_node record : source.records) {
        if (const std::optional<qint32> type = storedInt(record, "nwItemType"))
            types.insert(*type);
    }
    for (const ItemKind* kind : itemKindsWithParts()) {
        const TypePartInfo& info = *kind->typePart;
        const XmlPart& own = package.LoadTypePart(kind->type);
        if (!types.count(kind->type))
            continue;
        // The package's own part is checked only for kinds the imported items use, since only
        // those parts gain records.
        if (own.isDamaged()) {
            return Outcome::failure(QStringLiteral("%1: %2 cannot be read (%3), so the records of the imported items "
                                                   "would be lost; nothing was imported.")
                                        .arg(package.path(), QString::fromLatin1(info.memberName), own.parseError()));
        }
        const auto theirs = file.typeParts.find(kind->type);
        // A kind the items use but for which the file has no part is copied without type records.
        if (theirs == file.typeParts.end())
            continue;
        if (theirs->second.isDamaged()) {
            return Outcome::failure(QStringLiteral("%1: %2 cannot be read (%3); nothing was imported.")
                                        .arg(path, QString::fromLatin1(info.memberName), theirs->second.parseError()));
        }
        source.typeParts.emplace(kind->type, &theirs->second);
    }
    return {};
}

} // namespace

BranchImportPlan planImport(Package& package, qint32 targetId, const QString& path)
{
    // Members are copied into the package file, so a package without a file cannot take them.
    if (package.path().isEmpty())
        return failedPlan(QStringLiteral("The package has no file yet; save it before importing into it."));
    if (package.mainList().isDamaged()) {
        return failedPlan(
            QStringLiteral("%1: Main.xml cannot be read, so nothing can be added to it.").arg(package.path()));
    }
    // A target of 0 puts the items at the top level; any other target must be a live item.
    if (targetId != 0 && (package.mainList().positionOf(targetId) < 0 || package.deletedItems().count(targetId)))
        return failedPlan(QStringLiteral("Item %1 does not exist; nothing was imported.").arg(targetId));

    const PackageOptions& options = package.options();
    FileParts file;
    if (const Outcome read = readFileParts(path, options, file); !read.ok)
        return failedPlan(read.error);
    BranchSource source;
    // The records' nodes point into file.main, which lives until planImport returns; copyBranch
    // copies them into the plan before then.
    forEachRecord(file.main->root(), TXMLNWRootListDef::recordElement,
                  [&](pugi::xml_node record) { source.records.push_back(record); });
    if (source.records.empty())
        return failedPlan(QStringLiteral("%1: holds no items; nothing was imported.").arg(path));
    source.memberNames = file.memberNames;
    if (const Outcome parts = addTypeParts(package, file, path, source); !parts.ok)
        return failedPlan(parts.error);

    BranchTarget target;
    target.counters = package.counters();
    target.parentId = targetId;
    // Captures the package by reference; it is only called inside the copyBranch call below.
    target.idsInUse = [&package](qint32 PackageCounters::*counter) { return idsInUse(package, counter); };
    BranchCopy copy = copyBranch(source, target);
    if (!copy.ok)
        return failedPlan(QStringLiteral("%1: %2; nothing was imported.").arg(path, copy.error));

    BranchImportPlan plan;
    plan.targetId = targetId;
    plan.job.sourcePath = path;
    plan.job.targetPath = package.path();
    plan.job.password = options.packagePassword;
    // job.copies takes the member list, and plan.copy keeps the records, counters, new IDs and new
    // parents.
    plan.job.copies = std::move(copy.members);
    plan.copy = std::move(copy);
    return plan;
}

Outcome commitImportMembers(const BranchImportPlan& plan, TransferControl* control)
{
    if (!plan.ok)
        return plan;
    // With no member to copy, the package file is not touched.
    if (plan.job.copies.empty())
        return {};
    try {
        transferMembers(plan.job, control);
    } catch (const ArchiveError& error) {
        return Outcome::failure(QStringLiteral("%1\nNothing was imported.").arg(error.message()));
    }
    return {};
}

ImportedBranch applyImport(Package& package, const BranchImportPlan& plan)
{
    ImportedBranch imported;
    if (!plan.ok) {
        static_cast<Outcome&>(imported) = plan;
        return imported;
    }
    TXMLNWRootListDef& list = package.mainList();
    // Where the appended records begin; used below to index them and to read back the top-level
    // ones.
    const int first = list.count();
    forEachRecord(plan.copy.mainRecords.root(), TXMLNWRootListDef::recordElement, [&](pugi::xml_node record) {
        // The list creates each new record node itself, and the planned record's attributes and
        // children are copied into it.
        pugi::xml_node added = list.append().node();
        for (pugi::xml_attribute attribute : record.attributes())
            added.append_copy(attribute);
        for (pugi::xml_node child : record.children())
            added.append_copy(child);
    });
    list.recordsRewritten();
    for (const auto& [type, records] : plan.copy.typeRecords) {
        // The planned records are appended to the root of the package's own part for the kind.
        XmlPart& part = package.LoadTypePart(type);
        for (pugi::xml_node record : records.root().children())
            part.root().append_copy(record);
    }
    package.counters() = plan.copy.counters;
    package.itemIndex().appendRecordsFrom(list, first);
    package.setModified(true);

    imported.itemCount = list.count() - first;
    // Only items placed directly under the target are reported. newParents lines up with the
    // records appended after first: importing A with its child B gives newParents of the target
    // and A's new ID, so only A is reported.
    for (int i = 0; i < imported.itemCount; ++i) {
        if (plan.copy.newParents[size_t(i)] != plan.targetId)
            continue;
        if (std::optional<TNodeData> data = ReadItemRecord(first + i, list)) {
            const bool hasChildren = list.hasChildRecords(data->ItemID);
            imported.topLevel.push_back({std::move(*data), hasChildren});
        }
    }
    return imported;
}

ImportedBranch ImportPackage(Package& package, qint32 targetId, const QString& path, TransferControl* control)
{
    const BranchImportPlan plan = planImport(package, targetId, path);
    // A failed plan comes back from commitImportMembers as its failure, so applyImport never sees
    // it and the package in memory is left unchanged.
    if (const Outcome committed = commitImportMembers(plan, control); !committed.ok) {
        ImportedBranch failed;
        static_cast<Outcome&>(failed) = committed;
        return failed;
    }
    return applyImport(package, plan);
}

ImportedBranch importPackageWithNextSave(Package& package, qint32 targetId, const QString& path)
{
    const BranchImportPlan plan = planImport(package, targetId, path);
    ImportedBranch imported = applyImport(package, plan);
    // Copies are staged only after the records are in; a failed plan applies nothing and stages
    // nothing.
    if (imported.ok && !plan.job.copies.empty())
        package.stageCopiesForSave({plan.job.sourcePath, plan.job.copies});
    return imported;
}

} // namespace nw
