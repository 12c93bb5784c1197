/*
 * Turns a file path and a problem into one error whose text is the same from what() and from
 * message(). The problem is flattened to a single line before it is stored or composed.
 */
#include "ArchiveError.h"

#include <QDir>

namespace nw {

namespace {

// One line, whatever an OS or library text brought along.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// With no path the problem stands alone; otherwise the path is shown with the platform's
// separators, e.g. "/data/a.nwz: not a ZIP".
QString composeMessage(const QString& filePath, const QString& problem)
{
    if (filePath.isEmpty())
        return problem;
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(filePath), problem);
}

} // namespace

ArchiveError::ArchiveError(const QString& filePath, const QString& problem)
    : std::runtime_error(composeMessage(filePath, oneLine(problem)).toStdString()), filePath_(filePath),
      problem_(oneLine(problem))
{
}

QString ArchiveError::message() const
{
    return composeMessage(filePath_, problem_);
}

} // namespace nw
