#pragma once

#include "MemberTransfer.h"
#include "Outcome.h"

#include <QString>

namespace nw {

class ItemAccess;
class Package;
struct TransferControl;

// A branch of the tree as a package file of its own: the branch's root and every item below it
// (deleted ones left out), numbered from 1 level by level, each level in the order of its
// parents' records and each parent's children in record order. The items' records, the records
// their kinds keep (entries and nested records numbered from 1 as well) and their members travel
// exactly as stored: a protected item keeps its enciphered content and password, nothing is
// deciphered. A Config.xml with counters beyond every ID in the file goes with them.
//
// The export is made in two steps so that the long one can run on a worker thread: the plan is
// taken from the package in memory (unsaved changes included), the file is written from the plan
// alone. The file is built beside the target and replaces it only once complete: a failure or a
// cancel leaves an existing file as it was.
struct [[nodiscard]] BranchExportPlan : Outcome
{
    MemberTransferJob job;
    int itemCount = 0;
    int lockedLeftOut = 0; // locked items left out, each with everything below it
};

// Fails, naming the problem, for an item that does not exist or is deleted, a target that is the
// package's own file, or a part of the branch's kinds that cannot be read. Loads the type parts
// of the branch's kinds. Given an access rule, an item it keeps locked is left out with everything
// below it, and counted; the root must be within reach.
BranchExportPlan planBranchExport(Package& package, qint32 rootId, const QString& path,
                                  const ItemAccess* access = nullptr);
// Touches no package in memory.
Outcome writeBranchExport(const BranchExportPlan& plan, TransferControl* control = nullptr);

struct [[nodiscard]] BranchExported : Outcome
{
    int itemCount = 0;
    int lockedLeftOut = 0;
};

// Both steps at once.
BranchExported ExportBranch(Package& package, qint32 rootId, const QString& path, TransferControl* control = nullptr,
                            const ItemAccess* access = nullptr);

} // namespace nw
