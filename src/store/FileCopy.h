#pragma once

#include <QString>

namespace nw {

// Copies a file through a temporary file beside the target, flushed to disk and renamed over
// it, so the target is either the old file or the whole copy. Gives an empty text on success,
// else the problem, naming the file.
QString copyFileDurably(const QString& sourcePath, const QString& targetPath);

} // namespace nw
