/*
 * Links the tool's commands to the package store. It builds reader and package options from the
 * program folder's settings, opens a package that must exist, locks and opens one for change,
 * saves it, and checks the package password. Each failure here is written through the CommandIo
 * before nullopt or false is returned, so callers only pass the exit code on.
 */
#include "ToolPackage.h"

#include "store/DatedBackup.h"
#include "store/ProgramPaths.h"

#include <QFileInfo>

namespace nw::cli {

PackageReader toolReader(const QString& path, const AppSettings& settings)
{
    // memberMB is in megabytes. Widening it to qint64 before the shift by 20 keeps a large setting
    // from overflowing an int; for example, 4096 << 20 is 4294967296 bytes.
    return PackageReader(path, settings.packagePassword, qint64(settings.memberMB) << 20);
}

AppSettings toolAppSettings()
{
    return loadAppSettings(programFolder(), true);
}

PackageOptions toolPackageOptions(const AppSettings& settings)
{
    PackageOptions options;
    options.packagePassword = settings.packagePassword;
    options.passPhrase = settings.passPhrase;
    options.language = settings.language;
    const BackupFolder backups = backupFolderFor(settings.backupDir, programFolder());
    options.backupFolder = backups.path;
    options.makeBackupFolder = backups.ownFolder;
    options.memberSizeLimit = qint64(settings.memberMB) << 20;
    return options;
}

std::optional<OpenedPackage> openExistingPackage(const QString& path, const AppSettings& settings, const CommandIo& io)
{
    // The file test comes first so that a missing path gets its own one-line message.
    if (!QFileInfo(path).isFile()) {
        io.error(QStringLiteral("%1: no such package file").arg(path));
        return std::nullopt;
    }
    OpenedPackage opened{Package(toolPackageOptions(settings)), {}};
    OpenOutcome outcome = opened.package.OpenPackage(path);
    if (!outcome.ok) {
        io.error(outcome.error);
        return std::nullopt;
    }
    opened.topLevel = std::move(outcome.topLevel);
    // Without its item list a package can be neither shown nor added to: an item written now
    // would be saved nowhere.
    if (opened.package.mainList().isDamaged()) {
        io.error(QStringLiteral("%1: Main.xml cannot be read (%2)")
                     .arg(path, opened.package.mainList().part().parseError()));
        return std::nullopt;
    }
    // Warnings from reading go to standard error, but the package is still returned as opened.
    for (const QString& warning : opened.package.readWarnings())
        io.error(warning);
    return opened;
}

std::optional<PackageLock> lockForChange(const QString& path, const CommandIo& io)
{
    PackageLock lock(path);
    // There are two ways to fail. No lock plus a problem text means locking itself failed. No lock
    // without a problem means another holder has it, which the message takes to be the desktop
    // program.
    if (!lock.isHeld() && !lock.problem().isEmpty()) {
        io.error(QStringLiteral("%1: cannot be locked: %2").arg(path, lock.problem()));
        return std::nullopt;
    }
    if (!lock.isHeld()) {
        io.error(QStringLiteral("%1: is open in Nodewright; close it there first, or its next save would drop "
                                "what this command adds")
                     .arg(path));
        return std::nullopt;
    }
    return lock;
}

std::optional<ChangingPackage> openForChange(const QString& path, const AppSettings& settings, const CommandIo& io)
{
    // The lock is taken before the package is read. It stays held inside the returned
    // ChangingPackage until the command has saved.
    std::optional<PackageLock> lock = lockForChange(path, io);
    if (!lock)
        return std::nullopt;
    std::optional<OpenedPackage> opened = openExistingPackage(path, settings, io);
    if (!opened)
        return std::nullopt;
    // The command's change reaches the file with its save, in one commit: a failure or a kill
    // leaves the package as it was, never a member without its record.
    opened->package.holdWritesForSave();
    return ChangingPackage{std::move(*lock), std::move(*opened)};
}

bool saveToolPackage(Package& package, const CommandIo& io)
{
    const SaveOutcome saved = package.SavePackage(withoutExtension(package.path()));
    if (!saved.ok) {
        io.error(saved.error);
        return false;
    }
    for (const QString& warning : saved.warnings)
        io.error(warning);
    return true;
}

bool probePackagePassword(const PackageReader& reader, const CommandIo& io)
{
    const Outcome checked = reader.checkPassword();
    if (!checked.ok)
        io.error(checked.error);
    return checked.ok;
}

} // namespace nw::cli
