/*
 * Copies a source file through a DurableFile. The source's permission bits are read from its open
 * handle and given to the copy, masked or not, before the source is read in 1 MiB chunks and the
 * copy is committed. Each failure names the path it happened on, with the reason.
 */
#include "FileCopy.h"

#include "DurableFile.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace nw {

namespace {

std::atomic<qint64> armedCopyFault{-1};

} // namespace

void failNextCopyAfterForTesting(qint64 bytes)
{
    armedCopyFault = bytes;
}

QString copyFileDurably(const QString& sourcePath, const QString& targetPath, CopiedMode mode)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(sourcePath, source.errorString());
    struct stat sourceStatus;
    if (::fstat(source.handle(), &sourceStatus) != 0)
        return QStringLiteral("%1: %2").arg(sourcePath, QString::fromLocal8Bit(std::strerror(errno)));

    DurableFile copy(targetPath);
    const mode_t ownerOnly = S_IRWXU;
    const bool keepsMode = mode == CopiedMode::OfTarget;
    // SourceOwnerOnly keeps only the owner's bits, so a 0644 source gives a 0600 copy. OfTarget
    // never calls setMode, so DurableFile's own choice stands.
    if (!copy.open() ||
        (!keepsMode && !copy.setMode(sourceStatus.st_mode & (mode == CopiedMode::Source ? 07777 : ownerOnly))))
        return QStringLiteral("%1: %2").arg(targetPath, copy.problem());
    // The exchange disarms the seam as it reads it, so only one copy ever takes an armed fault.
    copy.simulateFullDiskAfter(armedCopyFault.exchange(-1));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (source.error() != QFileDevice::NoError) {
            copy.cancel();
            return QStringLiteral("%1: %2").arg(sourcePath, source.errorString());
        }
        if (chunk.isEmpty())
            break;
        if (!copy.write(chunk))
            return QStringLiteral("%1: %2").arg(targetPath, copy.problem());
    }
    if (!copy.commit())
        return QStringLiteral("%1: %2").arg(targetPath, copy.problem());
    return {};
}

} // namespace nw
