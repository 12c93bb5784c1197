#pragma once

#include <QDateTime>
#include <QString>

namespace nw {

// One stored copy of an external file (an archive entry), as the archive item's list shows it.
struct rArchive
{
    qint32 TreeID = 0; // the archive item that owns the entry
    qint32 ItemID = 0; // the entry's number, unique in the package; names its member
    QString FileName;  // without folder, from the path it was added from
    QString Source;    // the full path it was added from
    QString Destination;
    QString Application;
    QString Description;
    QDateTime FileDate;     // the file's last-write time when its bytes were taken; invalid when unreadable
    QDateTime ModifiedDate; // when the entry was added or last reloaded
    qint32 Version = 1;
    qint32 ImageIndex = -1; // the row's icon; never stored

    friend bool operator==(const rArchive&, const rArchive&) = default;
};

} // namespace nw
