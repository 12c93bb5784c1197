/*
 * Splits at CR LF, CR or LF, trying CR LF first so it counts as a single break.
 */
#include "TextLines.h"

#include <QRegularExpression>

namespace nw {

QStringList textLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace nw
