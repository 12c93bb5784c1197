#include "FileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace nw {

QString copyFileDurably(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(sourcePath, source.errorString());
    QSaveFile copy(targetPath);
    if (!copy.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(targetPath, copy.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (copy.write(chunk) != chunk.size())
            break;
    }
    if (source.error() != QFileDevice::NoError) {
        copy.cancelWriting();
        return QStringLiteral("%1: %2").arg(sourcePath, source.errorString());
    }
    if (copy.error() != QFileDevice::NoError || !copy.commit()) {
        const QString problem = copy.errorString();
        copy.cancelWriting();
        return QStringLiteral("%1: %2").arg(targetPath, problem);
    }
    return {};
}

} // namespace nw
