#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>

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

} // namespace

void setProgramFolderOverride(const QString& folder)
{
    programFolderOverride() = folder;
}

QString ProgramFolder()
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

QString findDataFile(const QString& relativePath)
{
    const QStringList roots{ProgramFolder(), executableFolder() + QStringLiteral("/../share/nodewright")};
    for (const QString& root : roots) {
        const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString privateTempFolder()
{
    static std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/nodewright-XXXXXX"));
        return dir;
    }();
    return folder->isValid() ? folder->path() : QString();
}

QString runtimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(xdg).isDir())
        return xdg;
    const QString folder = QDir::tempPath() + QStringLiteral("/nodewright-runtime-") + QString::number(getuid());
    if (QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace nw
