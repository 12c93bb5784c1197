#pragma once

#include <QString>

namespace nw {

enum class CopiedMode
{
    // The copy takes the source's permissions (a private package never gets a readable backup).
    Source,
    // The source's permissions for its owner alone (a copy placed where others may look).
    SourceOwnerOnly,
    // As any file we write: a new copy is private to the user, a replaced file keeps its mode.
    OfTarget,
};

// Copies a file through a temporary file beside the target, flushed to disk and renamed over
// it, so the target is either the old file or the whole copy. A symbolic link at the target is
// refused, never written through. Gives an empty text on success, else the problem, naming the
// file and the system's reason.
QString copyFileDurably(const QString& sourcePath, const QString& targetPath, CopiedMode mode = CopiedMode::Source);

// Test seam: the next copy finds the disk full after this many bytes (a short write, then "No
// space left on device"); negative disarms.
void failNextCopyAfterForTesting(qint64 bytes);

} // namespace nw
