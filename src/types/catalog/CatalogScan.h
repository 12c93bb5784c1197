#pragma once

#include "store/Outcome.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nw {

// One entry of a scanned folder that is not a folder itself: a file, a symbolic link (never
// followed), a device or a pipe.
struct ScannedFile
{
    QString name;
    qint64 size = 0;  // a link's own size, the length of what it points to
    qint32 attr = 0;  // 32, +1 when its owner cannot write it, +2 for a name starting with "."
    double fdate = 0; // last write, as a catalog day number; 0 when it could not be read
};

struct ScannedFolder
{
    QString name;
    QString path;     // full path, as the catalog keeps it in Source
    qint32 attr = 16; // 16, +1 when its owner cannot write it, +2 for a name starting with "."
    int parent = -1;  // position of the parent in CatalogScan::folders; -1 for the root
    std::vector<ScannedFile> files;
};

// What a scan found, built in memory on the scanning thread and added to a catalog afterwards on
// the catalog's own thread. A failed outcome: the root itself could not be read.
struct [[nodiscard]] CatalogScan : Outcome
{
    QString rootPath;
    QString volumeLabel; // of the disc when the scan started at its mount point; else empty
    double scanTime = 0; // as a catalog day number: the date of the folder records
    // The root first, every folder after its parent, the subfolders of each in name order.
    std::vector<ScannedFolder> folders;
    // Folders that could not be listed (they are listed without contents), "path: reason".
    QStringList unreadable;
    bool cancelled = false;

    bool isComplete() const { return ok && !cancelled && !folders.empty(); }
    // The volume label, or "New Node".
    QString groupName() const;
    // One message on what could not be read, for the user after the scan; empty when all was.
    QString problemReport() const;
};

} // namespace nw
