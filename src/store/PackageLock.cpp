#include "PackageLock.h"

#include "ProgramPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace nw {

QString PackageLock::lockFilePath(const QString& packagePath)
{
    const QFileInfo info(packagePath);
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray key = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(runtimeFolder()).filePath(QStringLiteral("nodewright-package-%1.lock").arg(QString::fromLatin1(key)));
}

PackageLock::PackageLock(const QString& packagePath)
    : lock_(std::make_unique<QLockFile>(lockFilePath(packagePath)))
{
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
}

} // namespace nw
