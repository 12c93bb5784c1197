/*
 * Places a package's lock in the runtime folder under a SHA-1 of its path. The constructor either
 * takes the lock through tryTakeLockFile or records why there is no folder for it.
 */
#include "PackageLock.h"

#include "LockFile.h"
#include "ProgramPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace nw {

QString PackageLock::lockFilePath(const QString& packagePath)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return {};
    const QFileInfo info(packagePath);
    // A package not yet on disk has no canonical path, so its absolute path is hashed instead;
    // once it exists, links resolve, so two spellings of one file share a lock.
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray key = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("nodewright-package-%1.lock").arg(QString::fromLatin1(key)));
}

PackageLock::PackageLock(const QString& packagePath)
{
    const QString path = lockFilePath(packagePath);
    if (path.isEmpty()) {
        problem_ = QStringLiteral("there is no private folder for lock files (set XDG_RUNTIME_DIR to a folder "
                                  "of your own with mode 0700)");
        return;
    }
    lock_ = tryTakeLockFile(path);
}

} // namespace nw
