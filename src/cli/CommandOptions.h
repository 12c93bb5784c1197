#pragma once

#include "Command.h"

#include <QCommandLineParser>
#include <QHash>
#include <QString>

#include <optional>

namespace nw::cli {

// Parses a subcommand's arguments with its options; prints usage for --help. Gives nullopt
// with the exit code set when the command should stop (help shown, or bad usage reported).
class CommandOptions
{
public:
    // Any number of arguments beyond the required ones, for optionalCount.
    static constexpr int anyNumber = -1;

    // positionalCount arguments are required, up to optionalCount more are taken.
    CommandOptions(const Command& command, QList<QCommandLineOption> options, int positionalCount,
                   int optionalCount = 0);

    bool parse(const QStringList& arguments, const CommandIo& io);
    int exitCode() const { return exitCode_; }

    const QCommandLineParser& parser() const { return parser_; }
    QString positional(int index) const { return parser_.positionalArguments().value(index); }
    QStringList positionalsFrom(int index) const { return parser_.positionalArguments().mid(index); }
    // An option given as a decimal integer; reports bad usage when it is something else.
    std::optional<int> intOption(const QString& name, const CommandIo& io);

private:
    const Command& command_;
    QCommandLineParser parser_;
    int positionalCount_;
    int optionalCount_;
    int exitCode_ = ExitOk;
};

// The options every password-reading command takes: --NAME-fd N and --NAME-file F, NAME
// "password" for the item passwords, "new-password" for a password to set.
QList<QCommandLineOption> passwordSourceOptions(const QString& name = QStringLiteral("password"));

// The lines of the password source the options name (--password-fd N or --password-file F);
// an empty list when neither is given; nullopt after reporting an unreadable source.
std::optional<QStringList> readPasswordLines(const QCommandLineParser& parser, const CommandIo& io,
                                             const QString& name = QStringLiteral("password"));
// A password to set, the first line of a source that was given; nullopt after telling that the
// source is empty or starts with an empty line (which would leave the item unprotected, not
// protected by an empty password).
std::optional<QString> passwordToSet(const QStringList& lines, const QString& command, const CommandIo& io);

// Tab-separated output escapes backslash, tab, CR and LF, and other control characters as \xHH.
QString escapeTsv(const QString& field);
// The fields escaped, joined by tabs, ended by a line feed.
QString tsvLine(const QStringList& fields);

} // namespace nw::cli
