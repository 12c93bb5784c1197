#include "MemberCommands.h"

#include "CommandOptions.h"
#include "ToolPackage.h"

#include "store/PackageArchive.h"

#include <QFileInfo>

namespace nw::cli {

namespace {

std::optional<PackageArchive> existingArchive(const QString& path, const CommandIo& io)
{
    if (!QFileInfo(path).isFile()) {
        io.error(QStringLiteral("%1: no such package file").arg(path));
        return std::nullopt;
    }
    return toolArchive(path, toolAppSettings());
}

} // namespace

QString LsCommand::usage() const
{
    return QStringLiteral("Usage: nwtool ls PACKAGE\n"
                          "Lists the members of the package, one per line: name, a tab, the size in bytes.\n");
}

int LsCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    CommandOptions options(*this, {}, 1);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const std::optional<PackageArchive> archive = existingArchive(options.positional(0), io);
    if (!archive || !probePackagePassword(*archive, io))
        return ExitFailure;
    try {
        for (const MemberInfo& member : archive->members())
            io.printLine(escapeTsv(member.name) + QLatin1Char('\t') + QString::number(member.size));
    } catch (const ArchiveError& error) {
        io.error(error.message());
        return ExitFailure;
    }
    return ExitOk;
}

QString CatCommand::usage() const
{
    return QStringLiteral("Usage: nwtool cat PACKAGE MEMBER\n"
                          "Writes the member's bytes, decrypted, to standard output. MEMBER may use \\ or /\n"
                          "between folders.\n");
}

int CatCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    CommandOptions options(*this, {}, 2);
    if (!options.parse(arguments, io))
        return options.exitCode();
    std::optional<PackageArchive> archive = existingArchive(options.positional(0), io);
    if (!archive)
        return ExitFailure;
    archive->SelectZipMode(ZipMode::Members);
    try {
        const std::optional<QByteArray> bytes = archive->readMember(options.positional(1));
        if (!bytes) {
            io.error(QStringLiteral("%1: has no member \"%2\"").arg(options.positional(0), options.positional(1)));
            return ExitFailure;
        }
        io.out.write(*bytes);
    } catch (const ArchiveError& error) {
        io.error(error.message());
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace nw::cli
