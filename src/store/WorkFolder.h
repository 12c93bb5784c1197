#pragma once

#include <QString>

namespace nw {

// The process's private folder for files that must exist on disk for a while (a stored file
// opened with its program): made on first use, closed to other users (mode 0700), removed with
// everything in it when the process ends normally. Empty when it cannot be made.
QString privateWorkFolder();

// A name taken from package data, made safe to use as one file name in a folder of ours: the
// last part after any "/" or "\", without control characters, never "." or "..", and short
// enough for the file system. An empty result becomes the fallback.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("file"));

} // namespace nw
