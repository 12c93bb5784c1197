#include "ToolPackage.h"

#include "store/ProgramPaths.h"

#include <QFileInfo>

namespace nw::cli {

PackageArchive toolArchive(const QString& path, const AppSettings& settings)
{
    return PackageArchive(path, settings.packagePassword, qint64(settings.memberMB) << 20);
}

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
    options.memberSizeLimit = qint64(settings.memberMB) << 20;
    return options;
}

std::optional<OpenedPackage> openExistingPackage(const QString& path, const AppSettings& settings, const CommandIo& io)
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
    // Without its item list a package can be neither shown nor added to: an item written now
    // would be saved nowhere.
    if (opened.package.mainList().isDamaged()) {
        io.error(QStringLiteral("%1: Main.xml cannot be read (%2)")
                     .arg(path, opened.package.mainList().part().parseError()));
        return std::nullopt;
    }
    for (const QString& warning : opened.package.readWarnings())
        io.error(warning);
    return opened;
}

bool probePackagePassword(const PackageArchive& archive, const CommandIo& io)
{
    try {
        const QList<MemberInfo> members = archive.members();
        QString probe;
        for (const MemberInfo& member : members) {
            if (member.name == QLatin1String("Main.xml")) {
                probe = member.name;
                break;
            }
            if (probe.isEmpty() && member.size > 0)
                probe = member.name;
        }
        if (!probe.isEmpty())
            archive.readMember(probe);
    } catch (const ArchiveError& error) {
        io.error(error.message());
        return false;
    }
    return true;
}

} // namespace nw::cli
