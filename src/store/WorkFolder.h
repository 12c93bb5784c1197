#pragma once

#include <QString>

namespace nw {

// The process's private folder for files that must exist on disk for a while (a stored file
// opened with its program): made on first use, closed to other users (mode 0700), removed with
// everything in it when the process ends normally. It records which process owns it, so that a
// later start can remove what a killed or crashed process left. Empty when it cannot be made.
QString privateWorkFolder();

// Removes the work folders of this user's processes that are gone (killed, crashed), in the
// given folder (the system's temporary folder by default). A folder is removed only when it is
// a real folder that belongs to this user and names its owning process, and that process no
// longer runs; anything else is left alone. Gives the number of folders removed.
int sweepStaleWorkFolders(const QString& parent = QString());

// A name taken from package data, made safe to use as one file name in a folder of ours: the
// last part after any "/" or "\", without control characters, never "." or "..", and short
// enough for the file system. An empty result becomes the fallback.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("file"));

} // namespace nw
