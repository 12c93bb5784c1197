#pragma once

#include <QDate>
#include <QString>

namespace nw {

// The backup of a package before a save: backup folder + the package's base name + the date as
// "yyyyMMdd" + ".bak"; one backup per package name and day, holding the package as it was
// before that day's last save.
QString datedBackupPath(const QString& backupFolder, const QString& packagePath, const QDate& day);

// Where the backups of the "BackupDir" setting go. A setting that names the program's folder
// itself (the default) means the program's own backup folder, its subfolder "backup": the
// program's folder may be open to everyone (an installed or portable copy), the backups of
// private packages must not be. Any other folder is taken as the user named it.
struct BackupFolder
{
    QString path;
    bool ownFolder = false; // made, private, on the first backup
};
BackupFolder backupFolderFor(const QString& storedSetting, const QString& programFolder);

struct BackupResult
{
    bool made = false;
    QString problem; // empty unless the copy failed
};

// Copies the package through a temporary file and renames it over the day's backup, so a failed
// copy never costs the previous backup. No backup folder, or no package yet: nothing is done;
// the program's own folder is made (mode 0700) when missing. The backup takes the package's
// permissions, for its owner alone when others can enter the folder.
BackupResult makeDatedBackup(const QString& backupFolder, const QString& packagePath, const QDate& day,
                             bool ownFolder = false);

} // namespace nw
