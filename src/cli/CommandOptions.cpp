/*
 * Parses a subcommand's arguments with QCommandLineParser, reads password sources and formats
 * tab-separated output. CommandOptions::parse must run before the positional and option accessors
 * are used. When it returns false, it has set the exit code the caller should return.
 * readPasswordLines prefers the file option to the descriptor option and splits the text into
 * lines, and passwordToSet takes the first of those lines. escapeTsv and tsvLine keep each record
 * on one line, with no raw tab or line break inside a field.
 */
#include "CommandOptions.h"

#include "TerminalText.h"

#include <QFile>

namespace nw::cli {

CommandOptions::CommandOptions(const Command& command, QList<QCommandLineOption> options, int positionalCount,
                               int optionalCount)
    : command_(command), positionalCount_(positionalCount), optionalCount_(optionalCount)
{
    // Single-dash words parse as long options, so -help means --help and not -h -e -l -p.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("Show this help.")));
    parser_.addOptions(options);
}

bool CommandOptions::parse(const QStringList& arguments, const CommandIo& io)
{
    QStringList withProgram = arguments;
    // QCommandLineParser treats the first element as the program name, so one is put in front of
    // the arguments.
    withProgram.prepend(QStringLiteral("nwtool"));
    if (!parser_.parse(withProgram)) {
        io.error(QStringLiteral("nwtool %1: %2").arg(command_.name(), parser_.errorText()));
        exitCode_ = ExitFailure;
        return false;
    }
    // Help stops the command with ExitOk once the usage is printed.
    if (parser_.isSet(QStringLiteral("help"))) {
        io.print(command_.usage());
        exitCode_ = ExitOk;
        return false;
    }
    const qsizetype given = parser_.positionalArguments().size();
    // With 1 required and 2 optional arguments, 1 to 3 are accepted and the message says "1 to 3".
    // With anyNumber, only the minimum is checked.
    if (given < positionalCount_ || (optionalCount_ != anyNumber && given > positionalCount_ + optionalCount_)) {
        const QString expected =
            optionalCount_ == 0 ? QString::number(positionalCount_)
            : optionalCount_ == anyNumber
                ? QStringLiteral("at least %1").arg(positionalCount_)
                : QStringLiteral("%1 to %2").arg(positionalCount_).arg(positionalCount_ + optionalCount_);
        io.error(
            QStringLiteral("nwtool %1: expected %2 argument(s); see nwtool %1 --help").arg(command_.name(), expected));
        exitCode_ = ExitFailure;
        return false;
    }
    return true;
}

std::optional<int> CommandOptions::intOption(const QString& name, const CommandIo& io)
{
    bool ok = false;
    // toInt fails on an empty, non-decimal or out-of-range value. An option that was not given and
    // has no default reads as empty, so it is reported too.
    const int value = parser_.value(name).toInt(&ok);
    if (!ok) {
        io.error(QStringLiteral("nwtool %1: --%2 needs a whole number, not \"%3\"")
                     .arg(command_.name(), name, parser_.value(name)));
        exitCode_ = ExitFailure;
        return std::nullopt;
    }
    return value;
}

QList<QCommandLineOption> passwordSourceOptions(const QString& name)
{
    return {
        QCommandLineOption(name + QStringLiteral("-fd"), QStringLiteral("Read passwords from file descriptor N."),
                           QStringLiteral("N")),
        QCommandLineOption(name + QStringLiteral("-file"), QStringLiteral("Read passwords from file F."),
                           QStringLiteral("F")),
    };
}

std::optional<QString> passwordToSet(const QStringList& lines, const QString& command, const CommandIo& io)
{
    // A source whose first line is empty is refused even if later lines hold text.
    if (!lines.isEmpty() && !lines.first().isEmpty())
        return lines.first();
    io.error(QStringLiteral("nwtool %1: the password source is empty or its first line is; an item is protected "
                            "by a password that is not empty")
                 .arg(command));
    return std::nullopt;
}

std::optional<QStringList> readPasswordLines(const QCommandLineParser& parser, const CommandIo& io, const QString& name)
{
    const QString fileOption = name + QStringLiteral("-file");
    const QString fdOption = name + QStringLiteral("-fd");
    QFile source;
    QString described;
    // The file option is used when both are given; the descriptor is then not read.
    if (parser.isSet(fileOption)) {
        described = parser.value(fileOption);
        source.setFileName(described);
        if (!source.open(QIODevice::ReadOnly)) {
            io.error(QStringLiteral("%1: %2").arg(described, source.errorString()));
            return std::nullopt;
        }
    } else if (parser.isSet(fdOption)) {
        bool ok = false;
        const int fd = parser.value(fdOption).toInt(&ok);
        described = QStringLiteral("file descriptor %1").arg(parser.value(fdOption));
        // A descriptor that does not parse or is negative is refused before opening.
        // DontCloseHandle leaves the descriptor open after the QFile is destroyed.
        if (!ok || fd < 0 || !source.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            io.error(QStringLiteral("%1: cannot be read").arg(described));
            return std::nullopt;
        }
    } else {
        return QStringList();
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        io.error(QStringLiteral("%1: %2").arg(described, source.errorString()));
        return std::nullopt;
    }
    // The text is read as UTF-8 and CRLF becomes LF, so "a\r\nb\r\n" gives the lines "a" and "b".
    // The empty piece after a final newline is dropped, but an empty line in the middle stays.
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString escapeTsv(const QString& field)
{
    QString escaped;
    escaped.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        // Backslash is doubled, so a field holding a backslash followed by t prints as "\\t" and
        // stays distinct from an escaped tab.
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        default:
            // Every other control character is passed alone to escapeControlCharacters; all
            // remaining characters are copied unchanged.
            if (c.category() == QChar::Other_Control)
                escaped += escapeControlCharacters(QString(c));
            else
                escaped += c;
        }
    }
    return escaped;
}

QString tsvLine(const QStringList& fields)
{
    QStringList escaped;
    escaped.reserve(fields.size());
    for (const QString& field : fields)
        escaped << escapeTsv(field);
    // Every line ends in a line feed, so lines can be appended one after another into one text.
    return escaped.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

} // namespace nw::cli
