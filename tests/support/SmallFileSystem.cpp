/*
 * Mounts a tmpfs of a given size on a temporary folder so tests can fill it and ask how much space
 * is left. The mount happens in the constructor. The detach happens in the destructor body, which
 * runs before the temporary folder itself is removed.
 */
#include "SmallFileSystem.h"

#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace nw::test {

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    if (!folder_.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // mounted_ is true only when mount succeeds, so the destructor unmounts only what this object
    // mounted.
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

qint64 SmallFileSystem::fill(const QString& name, qint64 bytes) const
{
    QFile file(filePath(name));
    // Unbuffered, so each write goes straight to the file system and a short write shows at once.
    // For example, 10000 bytes go as 4096, 4096 and 1808, and the loop stops at the first write
    // that returns nothing or fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 0;
    const QByteArray block(4096, 'x');
    qint64 written = 0;
    while (written < bytes) {
        const qint64 got = file.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
        if (got <= 0)
            break;
        written += got;
    }
    return written;
}

qint64 SmallFileSystem::freeBytes() const
{
    struct statvfs status;
    if (::statvfs(QFile::encodeName(folder_.path()).constData(), &status) != 0)
        return -1;
    // Blocks free to unprivileged writers times the fragment size; -1 when statvfs fails.
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

} // namespace nw::test
