#pragma once

#include "Command.h"

#include "store/NodeData.h"

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nw::cli {

// The item passwords a command was given, as lines "ID=password" of its password source, and
// the one check every command makes before it shows anything of a protected item: its tree
// children, its content, of whatever kind.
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

    enum class Access
    {
        Open,          // not protected
        Unlocked,      // protected, and the right password was given
        NoPassword,    // protected, and no line names it
        WrongPassword, // protected, and the password given is not its password
    };
    Access accessTo(const TNodeData& item, const QString& passPhrase) const;
    static bool mayRead(Access access) { return access == Access::Open || access == Access::Unlocked; }

private:
    QHash<qint32, QString> passwords_;
};

// The line a command says when it may not read a protected item: what to give, or that the
// password given is wrong.
QString protectedItemRefusal(const QString& packagePath, qint32 itemId, ItemPasswords::Access access);

} // namespace nw::cli
