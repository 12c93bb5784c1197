#pragma once

#include "BranchCopy.h"
#include "MemberTransfer.h"
#include "Outcome.h"
#include "TreeLoading.h"

#include <QString>

#include <vector>

namespace nw {

class Package;
struct TransferControl;

// The items of another package file (an exported branch or any package) added under an item of
// the open package. The file's records are taken in their order, the i-th getting the item ID
// c + i + 1 from the item counter c; a parent among them gets its new ID, any other parent (0,
// or an item the file does not hold) becomes the target. The records the items' kinds keep and
// their members come along as they are stored, entries and nested records with new IDs from the
// package's own counters, and the counters move past everything handed out.
//
// All or nothing, in three steps so that the long one can run on a worker thread: the plan reads
// the file and checks it whole (a file without items, an item without a valid ID, two items of
// one ID, items that are each other's ancestors, a part that cannot be read are refused) and
// changes nothing but loading the package's type parts; the commit writes the members into the
// package file in one atomic step (touching nothing in memory); only then the records join the
// package in memory, where nothing can fail. Between plan and apply the package must not change.
struct [[nodiscard]] BranchImportPlan : Outcome
{
    qint32 targetId = 0;
    MemberTransferJob job;
    BranchCopy copy;
};

BranchImportPlan planImport(Package& package, qint32 targetId, const QString& path);
Outcome commitImportMembers(const BranchImportPlan& plan, TransferControl* control = nullptr);

struct [[nodiscard]] ImportedBranch : Outcome
{
    int itemCount = 0;
    // The new items directly under the target, for its node in the tree; the item index knows
    // them all, so their own children load as any others do.
    std::vector<LoadedItem> topLevel;
};

ImportedBranch applyImport(Package& package, const BranchImportPlan& plan);

// The three steps at once.
ImportedBranch ImportPackage(Package& package, qint32 targetId, const QString& path,
                             TransferControl* control = nullptr);
// The plan and its records at once, its members staged for the next save (which must follow
// while the file is still there): the import reaches the package file with that save, in one
// commit with the records.
ImportedBranch importPackageWithNextSave(Package& package, qint32 targetId, const QString& path);

} // namespace nw
