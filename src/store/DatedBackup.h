#pragma once

#include <QDate>
#include <QString>

namespace nw {

// The backup of a package before a save: backup folder + the package's base name + the date as
// "yyyyMMdd" + ".bak"; one backup per package name and day, holding the package as it was
// before that day's last save.
QString datedBackupPath(const QString& backupFolder, const QString& packagePath, const QDate& day);

struct BackupResult
{
    bool made = false;
    QString problem; // empty unless the copy failed
};

// Copies the package through a temporary file and renames it over the day's backup, so a failed
// copy never costs the previous backup. No backup folder, or no package yet: nothing is done.
BackupResult makeDatedBackup(const QString& backupFolder, const QString& packagePath, const QDate& day);

} // namespace nw
