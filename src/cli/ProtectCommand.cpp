#include "ProtectCommand.h"

#include "CommandOptions.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include "store/ItemRecords.h"
#include "types/common/ItemPasswordChange.h"

namespace nw::cli {

QString ProtectCommand::usage() const
{
    return QStringLiteral(
        "Usage: nwtool protect PACKAGE ID (--new-password-fd N | --new-password-file F | --remove)\n"
        "                      [--password-fd N | --password-file F]\n"
        "Sets, changes or removes the password of item ID and saves the package (with its dated\n"
        "backup). The new password is the first line of its source; --remove leaves the item\n"
        "unprotected. The item's current password, and the password of every protected item above\n"
        "it, come from the password source as lines \"ID=password\". A document's or a source text's\n"
        "content is enciphered again under the new password in the same save.\n"
        "The password protects the item from other users of Nodewright only: the package file can\n"
        "be read by anyone who has it. Never use a password here that protects anything else.\n");
}

namespace {

// The password to set (empty: remove); nullopt after telling what is wrong.
std::optional<QString> newPasswordOf(const QCommandLineParser& parser, const CommandIo& io)
{
    const QString command = QStringLiteral("protect");
    const QString source = QStringLiteral("new-password");
    const bool remove = parser.isSet(QStringLiteral("remove"));
    const bool given = parser.isSet(source + QStringLiteral("-file")) || parser.isSet(source + QStringLiteral("-fd"));
    if (remove == given) {
        io.error(QStringLiteral("nwtool protect: give either a new password (--new-password-fd, --new-password-file) "
                                "or --remove; see nwtool protect --help"));
        return std::nullopt;
    }
    if (remove)
        return QString();
    const std::optional<QStringList> lines = readPasswordLines(parser, io, source);
    if (!lines)
        return std::nullopt;
    return passwordToSet(*lines, command, io);
}

} // namespace

int ProtectCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    QList<QCommandLineOption> optionList{
        QCommandLineOption(QStringLiteral("remove"), QStringLiteral("Leave the item without a password.")),
    };
    optionList << passwordSourceOptions() << passwordSourceOptions(QStringLiteral("new-password"));
    CommandOptions options(*this, optionList, 2);
    if (!options.parse(arguments, io))
        return options.exitCode();
    bool isId = false;
    const qint32 itemId = options.positional(1).toInt(&isId);
    if (!isId) {
        io.error(QStringLiteral("nwtool protect: \"%1\" is not an item ID").arg(options.positional(1)));
        return ExitFailure;
    }
    const std::optional<QString> newPassword = newPasswordOf(options.parser(), io);
    if (!newPassword)
        return ExitFailure;
    const std::optional<ItemPasswords> passwords = ItemPasswords::fromSource(options.parser(), name(), io);
    if (!passwords)
        return ExitFailure;

    const QString path = options.positional(0);
    std::optional<ChangingPackage> changing = openForChange(path, toolAppSettings(), io);
    if (!changing)
        return ExitFailure;
    Package& package = changing->opened.package;
    const std::optional<TNodeData> item = ReadItemRecordById(itemId, package.mainList());
    if (!item) {
        io.error(QStringLiteral("%1: there is no item %2").arg(path).arg(itemId));
        return ExitFailure;
    }
    // The item's own lock is asked here too: a protected item changes only with its password.
    if (!mayReach(package, *item, *passwords, io))
        return ExitFailure;
    const PasswordChange change = changeItemPassword(
        package, itemId, item->isProtected() ? passwords->passwordOf(itemId) : QString(), *newPassword);
    if (!change.ok) {
        io.error(QStringLiteral("%1: %2").arg(path, change.error));
        return ExitFailure;
    }
    return saveToolPackage(package, io) ? ExitOk : ExitFailure;
}

} // namespace nw::cli
