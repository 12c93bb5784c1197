#include "DatedBackup.h"

#include "FileCopy.h"

#include <QDir>
#include <QFileInfo>

namespace nw {

QString datedBackupPath(const QString& backupFolder, const QString& packagePath, const QDate& day)
{
    const QString baseName = QFileInfo(packagePath).completeBaseName();
    return QDir(backupFolder).filePath(baseName + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".bak"));
}

BackupResult makeDatedBackup(const QString& backupFolder, const QString& packagePath, const QDate& day)
{
    BackupResult result;
    if (!QFileInfo::exists(packagePath) || !QFileInfo(backupFolder).isDir())
        return result;
    const QString target = datedBackupPath(backupFolder, packagePath, day);

    result.problem = copyFileDurably(packagePath, target);
    if (!result.problem.isEmpty())
        return result;
    result.made = true;
    return result;
}

} // namespace nw
