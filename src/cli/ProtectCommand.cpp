/*
 * nwtool protect. readItemArguments works out the new password before the package is opened, from
 * exactly one of --new-password-fd, --new-password-file or --remove, and keeps it in newPassword_.
 * executeOnItem passes the item's current password and the new one to changeItemPassword, then
 * saves the package. shape asks for two positional arguments and for the package to be opened for
 * change.
 */
#include "ProtectCommand.h"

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
    // Comparing remove with given catches both wrong cases at once. For example, --remove together
    // with --new-password-file F, or neither option, both land here.
    if (remove == given) {
        io.error(QStringLiteral("nwtool protect: give either a new password (--new-password-fd, --new-password-file) "
                                "or --remove; see nwtool protect --help"));
        return std::nullopt;
    }
    // An empty QString is the signal for removal, both here and in newPassword_.
    if (remove)
        return QString();
    // The lines come from the new-password source, named by the "new-password" prefix, not from
    // the item-password source.
    const std::optional<QStringList> lines = readPasswordLines(parser, io, source);
    if (!lines)
        return std::nullopt;
    return passwordToSet(*lines, command, io);
}

} // namespace

ItemCommand::Shape ProtectCommand::shape() const
{
    QList<QCommandLineOption> options{
        QCommandLineOption(QStringLiteral("remove"), QStringLiteral("Leave the item without a password.")),
    };
    options << passwordSourceOptions(QStringLiteral("new-password"));
    // The two positionals are PACKAGE and ID; there are no optional ones.
    return Shape{options, 2, 0, Opening::ForChange};
}

bool ProtectCommand::readItemArguments(const CommandOptions& options, const CommandIo& io)
{
    const std::optional<QString> newPassword = newPasswordOf(options.parser(), io);
    if (!newPassword)
        return false;
    newPassword_ = *newPassword;
    return true;
}

// The item's own lock is asked too, by the shared steps: a protected item changes only with its
// password.
int ProtectCommand::executeOnItem(const ItemContext& context, const CommandIo& io)
{
    Package& package = context.package.package();
    const TNodeData& item = *context.item;
    const PasswordChange change = changeItemPassword(
        package, item.ItemID, item.isProtected() ? context.package.passwords.passwordOf(item.ItemID) : QString(),
        newPassword_);
    // A failed change returns before saveToolPackage, so nothing is saved.
    if (!change.ok) {
        io.error(QStringLiteral("%1: %2").arg(context.package.path, change.error));
        return ExitFailure;
    }
    // The exit code then depends only on whether the save succeeds.
    return saveToolPackage(package, io) ? ExitOk : ExitFailure;
}

} // namespace nw::cli
