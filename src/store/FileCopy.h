#pragma once

#include <QString>

namespace nw {

// Copies a file through a temporary file beside the target, flushed to disk and renamed over
// it, so the target is either the old file or the whole copy; the copy takes the source's
// permissions (a private package never gets a readable backup). Gives an empty text on success,
// else the problem, naming the file and the system's reason.
QString copyFileDurably(const QString& sourcePath, const QString& targetPath);

// Test seam: the next copy finds the disk full after this many bytes (a short write, then "No
// space left on device"); negative disarms.
void failNextCopyAfterForTesting(qint64 bytes);

} // namespace nw
