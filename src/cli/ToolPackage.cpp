#include "ToolPackage.h"

#include "store/ProgramPaths.h"

#include <QFileInfo>

namespace nw::cli {

AppSettings toolAppSettings()
{
    return loadAppSettings(ProgramFolder(), true);
}

PackageOptions toolPackageOptions(const AppSettings& settings)
{
    PackageOptions options;
    options.packagePassword = settings.packagePassword;
    options.passPhrase = settings.passPhrase;
    options.language = settings.language;
    options.backupFolder = expandProgramFolder(settings.backupDir, ProgramFolder());
    return options;
}

std::optional<OpenedPackage> openExistingPackage(const QString& path, const AppSettings& settings,
                                                 const CommandIo& io)
{
    if (!QFileInfo(path).isFile()) {
        io.error(QStringLiteral("%1: no such package file").arg(path));
        return std::nullopt;
    }
    OpenedPackage opened{Package(toolPackageOptions(settings)), {}};
    try {
        opened.topLevel = opened.package.OpenPackage(path);
    } catch (const ArchiveError& error) {
        io.error(error.message());
        return std::nullopt;
    }
    return opened;
}

} // namespace nw::cli
