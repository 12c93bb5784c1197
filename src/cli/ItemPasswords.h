#pragma once

#include "Command.h"

#include "store/ItemAccess.h"

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nw {
class Package;
}

namespace nw::cli {

// The item passwords a command was given, as lines "ID=password" of its password source, for
// the one access rule (ItemAccess) every command follows before it shows or changes anything of
// an item: its tree children, its content, of whatever kind.
class ItemPasswords
{
public:
    // A line that does not read "ID=password" is reported and gives nullopt; of two lines for
    // one item the later one counts.
    static std::optional<ItemPasswords> parse(const QStringList& lines, const QString& command, const CommandIo& io);
    // The lines of the command's password source (--password-fd, --password-file), parsed; nullopt
    // after telling what is wrong with the source or a line.
    static std::optional<ItemPasswords> fromSource(const QCommandLineParser& parser, const QString& command,
                                                   const CommandIo& io);

    using Access = ItemAccess::State;
    ItemAccess access(const QString& passPhrase) const { return ItemAccess(passwords_, passPhrase); }
    Access accessTo(const TNodeData& item, const QString& passPhrase) const { return access(passPhrase).stateOf(item); }
    static bool mayRead(Access access) { return ItemAccess::opens(access); }
    // The password given for the item; empty when none was.
    QString passwordOf(qint32 itemId) const { return passwords_.value(itemId); }

private:
    QHash<qint32, QString> passwords_;
};

// Why an item may not be read or changed: the item whose lock refuses (the item itself, or one
// above it), and what to give, or that the password given is wrong.
QString lockReason(qint32 itemId, const ItemAccess::Verdict& verdict);
// The line a command says when it may not read or change an item.
QString protectedItemRefusal(const QString& packagePath, qint32 itemId, const ItemAccess::Verdict& verdict);

// The check every command makes before it reads or changes an item: false after saying why the
// item, or one above it, is locked.
bool mayReach(Package& package, const TNodeData& item, const ItemPasswords& passwords, const CommandIo& io);

} // namespace nw::cli
