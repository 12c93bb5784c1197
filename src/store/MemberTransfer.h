#pragma once

#include "BranchCopy.h"
#include "PackageArchive.h"

#include <QString>

#include <vector>

namespace nw {

struct TransferControl;

// Members of one package file copied into another, and members from memory written beside them,
// in one commit of the target: everything arrives or nothing does. Both files are read and
// written under the one package password.
struct MemberTransferJob
{
    QString sourcePath; // the file the copies come from; unused without copies
    QString targetPath;
    QString password;
    // The target file is replaced by an archive holding only these members (the old one stays
    // until the new one is complete); otherwise they join the target's members, none of which
    // may have a name of theirs.
    bool newTarget = false;
    std::vector<MemberCopy> copies;
    std::vector<MemberWrite> writes; // names as stored, "/" between folders
};

// Each copy is streamed from the source into the target while the target is written, its bytes
// as the source holds them, so a member of gigabytes needs no more memory than a small one, and
// it is checked (size, checksum) on the way. Reports progress to the control and stops when it
// asks. Throws ArchiveError naming the file and the problem: a member of the source that cannot
// be read, a name the target has already, a target that cannot be written, or a cancel
// (PackageArchive::cancelledProblem()); the target is then as it was.
void transferMembers(const MemberTransferJob& job, TransferControl* control = nullptr);

} // namespace nw
