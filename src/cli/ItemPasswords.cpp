#include "ItemPasswords.h"

#include "CommandOptions.h"

#include "store/Passwords.h"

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
        const qint32 id = equals > 0 ? line.left(equals).trimmed().toInt(&ok) : 0;
        if (!ok) {
            io.error(QStringLiteral("nwtool %1: a password line must read ID=password").arg(command));
            return std::nullopt;
        }
        passwords.passwords_.insert(id, line.mid(equals + 1));
    }
    return passwords;
}

ItemPasswords::Access ItemPasswords::accessTo(const TNodeData& item, const QString& passPhrase) const
{
    if (!item.isProtected())
        return Access::Open;
    const auto given = passwords_.find(item.ItemID);
    if (given == passwords_.end())
        return Access::NoPassword;
    return passwordMatches(item.Password, *given, passPhrase) ? Access::Unlocked : Access::WrongPassword;
}

QString protectedItemRefusal(const QString& packagePath, qint32 itemId, ItemPasswords::Access access)
{
    return QStringLiteral("%1: item %2 is protected; %3")
        .arg(packagePath)
        .arg(itemId)
        .arg(access == ItemPasswords::Access::WrongPassword
                 ? QStringLiteral("Password Incorrect")
                 : QStringLiteral("give its password as \"%1=password\"").arg(itemId));
}

} // namespace nw::cli
