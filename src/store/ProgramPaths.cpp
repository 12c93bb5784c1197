#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace nw {

namespace {

QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

enum class FolderRepair
{
    LeaveAsItIs,
    MakeAndRestrict,
};

// A folder that only this user can enter: a real folder (not a link) that the user owns, with
// no rights for group or others. A folder of ours with wider rights is narrowed; one that
// belongs to someone else is refused, for its owner could hold, remove or swap our locks.
bool isPrivateFolder(const QString& path, FolderRepair repair)
{
    const QByteArray name = QFile::encodeName(path);
    if (repair == FolderRepair::MakeAndRestrict) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(name.constData(), 0700);
    }
    struct stat status;
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 077) == 0)
        return true;
    return repair == FolderRepair::MakeAndRestrict && ::chmod(name.constData(), 0700) == 0;
}

} // namespace

void setProgramFolderOverride(const QString& folder)
{
    programFolderOverride() = folder;
}

QString installedDataFolder()
{
    return QDir::cleanPath(executableFolder() + QStringLiteral("/../share/nodewright"));
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    const QString exeFolder = executableFolder();
    if (QFileInfo(exeFolder).isWritable())
        return exeFolder;
    const QString userFolder = QDir::homePath() + QStringLiteral("/.local/share/nodewright");
    QDir().mkpath(userFolder);
    return userFolder;
}

QString runtimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivateFolder(xdg, FolderRepair::LeaveAsItIs))
        return xdg;
    const QStringList ownFolders{
        QDir::tempPath() + QStringLiteral("/nodewright-runtime-") + QString::number(getuid()),
        QDir::homePath() + QStringLiteral("/.cache/nodewright-runtime"),
    };
    for (const QString& folder : ownFolders) {
        if (isPrivateFolder(folder, FolderRepair::MakeAndRestrict))
            return folder;
    }
    return {};
}

} // namespace nw
