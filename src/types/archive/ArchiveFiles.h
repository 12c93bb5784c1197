#pragma once

#include "store/Outcome.h"

#include <QDateTime>
#include <QString>

namespace nw {

class Package;
struct TransferControl;

// The copies of whole files between the disk and archive entries' members. It holds only the
// package file's path and password, so a copy can run on a worker thread while the window keeps
// the package; the copies are streamed, whatever the file's size.
class ArchiveFiles
{
public:
    explicit ArchiveFiles(const Package& package);

    struct Copied : Outcome
    {
        bool cancelled = false;
    };

    // The file's bytes as the entry's member, replacing older ones.
    Copied storeFile(const QString& filePath, qint32 entryId, TransferControl* control = nullptr) const;
    // The entry's member as the file, replaced only once complete, with the given last-write time
    // when it is valid. A missing member is a failure naming the entry.
    Copied extractFile(qint32 entryId, const QString& filePath, const QDateTime& fileTime,
                       TransferControl* control = nullptr) const;

    // "Arc\arc7" for entry 7.
    static QString memberName(qint32 entryId);

private:
    QString packagePath_;
    QString password_;
};

} // namespace nw
