/*
 * Names and makes the daily backup of a package before a save. backupFolderFor turns the stored
 * setting into a folder, sending the program's own folder to its "backup" subfolder, which it
 * flags as owned. makeDatedBackup then creates that owned folder or closes it to others, copies
 * the package to the dated name, and picks owner-only permissions when others can reach the
 * folder. Missing inputs end the call quietly, with made false and no problem.
 */
#include "DatedBackup.h"

#include "AppSettings.h"
#include "FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace nw {

namespace {

// Folders others can enter (or that are not ours) let them read what is placed there with
// their permission bits.
bool othersCanEnter(const QString& folder)
{
    struct stat status;
    // A folder that cannot be examined counts as open, which picks the stricter owner-only mode
    // for the copy.
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return true;
    return status.st_uid != ::getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

void makePrivateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat status;
    // lstat does not follow a symbolic link, so a link in the folder's place is never taken for a
    // directory and never chmod-ed. A failed mkdir is not reported here; makeDatedBackup then
    // finds no folder and stops.
    if (::lstat(name.constData(), &status) != 0) {
        ::mkdir(name.constData(), S_IRWXU);
        return;
    }
    // Ours, but made open by an older version or by hand: closed again.
    if (S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(name.constData(), S_IRWXU);
}

} // namespace

QString datedBackupPath(const QString& backupFolder, const QString& packagePath, const QDate& day)
{
    // completeBaseName drops only the last suffix, so "notes.v2.pkg" backs up as "notes.v2"
    // followed by eight date digits and ".bak".
    const QString baseName = QFileInfo(packagePath).completeBaseName();
    return QDir(backupFolder).filePath(baseName + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".bak"));
}

BackupFolder backupFolderFor(const QString& storedSetting, const QString& programFolder)
{
    const QString folder = expandProgramFolder(storedSetting, programFolder);
    // Comparing cleaned paths lets "dir/" and "dir" match. An empty program folder never
    // redirects.
    if (!programFolder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(programFolder))
        return {QDir(programFolder).filePath(QStringLiteral("backup")), true};
    return {folder, false};
}

BackupResult makeDatedBackup(const QString& backupFolder, const QString& packagePath, const QDate& day, bool ownFolder)
{
    BackupResult result;
    if (!QFileInfo::exists(packagePath))
        return result;
    if (ownFolder)
        makePrivateFolder(backupFolder);
    if (!QFileInfo(backupFolder).isDir())
        return result;
    const QString target = datedBackupPath(backupFolder, packagePath, day);

    result.problem = copyFileDurably(packagePath, target,
                                     othersCanEnter(backupFolder) ? CopiedMode::SourceOwnerOnly : CopiedMode::Source);
    if (!result.problem.isEmpty())
        return result;
    result.made = true;
    return result;
}

} // namespace nw
