/*
 * Turns a command's password source into a table of item ID to password, and uses that table
 * through ItemAccess to decide whether an item may be reached. fromSource reads the lines and
 * passes them to parse. mayReach gets a verdict over the package's main list and reports a refusal
 * through protectedItemRefusal, which builds on lockReason.
 */
#include "ItemPasswords.h"

#include "CommandOptions.h"

#include "store/Package.h"

namespace nw::cli {

std::optional<ItemPasswords> ItemPasswords::fromSource(const QCommandLineParser& parser, const QString& command,
                                                       const CommandIo& io)
{
    const std::optional<QStringList> lines = readPasswordLines(parser, io);
    if (!lines)
        return std::nullopt;
    return parse(*lines, command, io);
}

std::optional<ItemPasswords> ItemPasswords::parse(const QStringList& lines, const QString& command, const CommandIo& io)
{
    ItemPasswords passwords;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        bool ok = false;
        // The ID is the trimmed text before the first '='. A line with no '=', or one that starts
        // with '=', leaves ok false. For example, " 12 =secret" gives ID 12, while "=x" and
        // "abc=x" are refused.
        const qint32 id = equals > 0 ? line.left(equals).trimmed().toInt(&ok) : 0;
        if (!ok) {
            io.error(QStringLiteral("nwtool %1: a password line must read ID=password").arg(command));
            return std::nullopt;
        }
        // Everything after the first '=' is the password, kept untrimmed, so "5=a=b" stores "a=b".
        // Insert replaces an earlier line for the same ID, so the later line counts.
        passwords.passwords_.insert(id, line.mid(equals + 1));
    }
    return passwords;
}

QString lockReason(qint32 itemId, const ItemAccess::Verdict& verdict)
{
    // When the refusing lock sits on an item above this one, both IDs are named.
    const QString what =
        verdict.lockedItemId == itemId
            ? QStringLiteral("item %1 is protected").arg(itemId)
            : QStringLiteral("item %1 is below protected item %2").arg(itemId).arg(verdict.lockedItemId);
    // A wrong password is reported as incorrect. Any other refusal tells the user which ID to give
    // a password for, naming the locked item, not the one asked about.
    return QStringLiteral("%1; %2").arg(
        what, verdict.state == ItemAccess::State::WrongPassword
                  ? QStringLiteral("Password Incorrect")
                  : QStringLiteral("give its password as \"%1=password\"").arg(verdict.lockedItemId));
}

QString protectedItemRefusal(const QString& packagePath, qint32 itemId, const ItemAccess::Verdict& verdict)
{
    return QStringLiteral("%1: %2").arg(packagePath, lockReason(itemId, verdict));
}

bool mayReach(Package& package, const TNodeData& item, const ItemPasswords& passwords, const CommandIo& io)
{
    const ItemAccess::Verdict verdict = passwords.access(package.options().passPhrase).reach(item, package.mainList());
    if (!verdict.opens())
        io.error(protectedItemRefusal(package.path(), item.ItemID, verdict));
    return verdict.opens();
}

} // namespace nw::cli
