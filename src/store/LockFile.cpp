#include "LockFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace nw {

namespace {

// QLockFile writes the owner's process ID on the first line.
bool namesAnOwner(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // cannot tell: leave it to QLockFile
    bool ok = false;
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    return ok && pid > 0;
}

void removeAbandonedLock(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || namesAnOwner(path))
        return;
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    if (age > abandonedLockAgeMs)
        QFile::remove(path);
}

} // namespace

std::unique_ptr<QLockFile> tryTakeLockFile(const QString& path)
{
    removeAbandonedLock(path);
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace nw
