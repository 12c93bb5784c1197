/*
 * Implements nwtool ls and cat, which work on a package's members through a PackageReader rather
 * than on its items. ls checks the package password and lists each member with its size. cat first
 * reads the item passwords. It then opens the package a second time as a full Package, to learn
 * which items the member holds and refuse it if any of them is locked. Only then does it read the
 * member's bytes and write them out.
 */
#include "MemberCommands.h"

#include "CommandOptions.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include "store/PackageReader.h"

#include <QFileInfo>

namespace nw::cli {

namespace {

std::optional<PackageReader> existingPackage(const QString& path, const CommandIo& io)
{
    // A path that is missing, or that is not a regular file such as a directory, is refused here
    // before toolReader is asked to open it.
    if (!QFileInfo(path).isFile()) {
        io.error(QStringLiteral("%1: no such package file").arg(path));
        return std::nullopt;
    }
    return toolReader(path, toolAppSettings());
}

// A member holding what belongs to a locked item (its content, its records, or the item list
// with its record) is refused, naming the first such item.
bool mayReadMember(const QString& path, const QString& member, const ItemPasswords& passwords, const CommandIo& io)
{
    // This is a separate open from the reader cat uses for the bytes. The access check needs a
    // Package for its pass phrase, its main list and itemsHeldByMember.
    std::optional<OpenedPackage> opened = openExistingPackage(path, toolAppSettings(), io);
    if (!opened)
        return false;
    Package& package = opened->package;
    const ItemAccess access = passwords.access(package.options().passPhrase);
    // firstOutOfReach gives the first held item the passwords do not open, together with its
    // verdict, so the message can name that item and say why it is locked.
    const std::optional<ItemAccess::Refusal> refusal =
        access.firstOutOfReach(itemsHeldByMember(package, member), package.mainList());
    if (refusal) {
        io.error(QStringLiteral("%1: \"%2\" is not shown: %3")
                     .arg(path, member, lockReason(refusal->itemId, refusal->verdict)));
    }
    return !refusal;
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
    const std::optional<PackageReader> package = existingPackage(options.positional(0), io);
    // ls takes no item passwords, since it prints only names and sizes; only the package password
    // probe must pass.
    if (!package || !probePackagePassword(*package, io))
        return ExitFailure;
    const MemberListing listing = package->members();
    if (!listing.ok) {
        io.error(listing.error);
        return ExitFailure;
    }
    for (const MemberInfo& member : listing.members)
        io.printLine(escapeTsv(member.name) + QLatin1Char('\t') + QString::number(member.size));
    return ExitOk;
}

QString CatCommand::usage() const
{
    return QStringLiteral("Usage: nwtool cat PACKAGE MEMBER [--password-fd N | --password-file F]\n"
                          "Writes the member's bytes, decrypted, to standard output. MEMBER may use \\ or /\n"
                          "between folders. A member holding content or records of a protected item, or of one\n"
                          "below it (Main.xml holds every item's record), needs the protected item's password:\n"
                          "a line \"ID=password\" in the password source, as for nwtool show.\n");
}

int CatCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    CommandOptions options(*this, passwordSourceOptions(), 2);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const std::optional<ItemPasswords> passwords = ItemPasswords::fromSource(options.parser(), name(), io);
    if (!passwords)
        return ExitFailure;
    const std::optional<PackageReader> package = existingPackage(options.positional(0), io);
    // Member access is checked before readMember, so the bytes of a refused member are never read.
    if (!package || !mayReadMember(options.positional(0), options.positional(1), *passwords, io))
        return ExitFailure;
    const MemberRead read = package->readMember(options.positional(1));
    if (!read.ok) {
        io.error(read.error);
        return ExitFailure;
    }
    // A read that succeeds but yields no bytes is taken to mean the member does not exist.
    if (!read.bytes) {
        io.error(QStringLiteral("%1: has no member \"%2\"").arg(options.positional(0), options.positional(1)));
        return ExitFailure;
    }
    io.out.write(*read.bytes);
    return ExitOk;
}

} // namespace nw::cli
