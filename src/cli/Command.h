#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace nw::cli {

// Exit codes shared by every subcommand.
enum ExitCode : int
{
    ExitOk = 0,
    ExitProblemsFound = 1, // a check ran and found something wrong
    ExitFailure = 2,       // bad usage or unreadable input
};

// Where a command writes. The program passes its standard streams; tests pass buffers.
struct CommandIo
{
    QIODevice& out;
    QIODevice& err;

    // What is printed comes from packages, so bidirectional controls are made visible (see
    // TerminalText); each printer escapes control characters as its format needs.
    void print(const QString& text) const;
    void printLine(const QString& text) const;
    // One line naming the file and the problem. Names in it come from packages, so control
    // characters are made visible too.
    void error(const QString& text) const;
};

// One subcommand of nwtool. Arguments exclude the program and subcommand names.
class Command
{
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString summary() const = 0;
    virtual QString usage() const = 0;
    virtual int execute(const QStringList& arguments, const CommandIo& io) = 0;
};

} // namespace nw::cli
