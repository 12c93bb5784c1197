/*
 * Turns a list of values into one comma-separated row and back, treating every character up to
 * U+0020 as a blank; splitting walks the row once with a single index.
 */
#include "CommaText.h"

#include <algorithm>

namespace nw {

namespace {

bool isBlankOrControl(QChar c)
{
    // Space and everything below it, tabs and line breaks included, count as blanks.
    return c.unicode() <= 0x20;
}

} // namespace

QString commaText(const QStringList& values)
{
    // Unquoted, a lone empty value would be an empty line, which splitCommaText reads as no values
    // at all.
    if (values.size() == 1 && values.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList written;
    for (const QString& value : values) {
        // An empty value in a longer row needs no quotes: "a" and "" give "a,", which reads back
        // as two values.
        const bool quoted = std::any_of(value.begin(), value.end(),
                                        [](QChar c) { return isBlankOrControl(c) || c == u'"' || c == u','; });
        if (!quoted) {
            written << value;
            continue;
        }
        QString inner = value;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        written << QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return written.join(QLatin1Char(','));
}

QStringList splitCommaText(QStringView line)
{
    QStringList values;
    qsizetype at = 0;
    const qsizetype end = line.size();
    const auto skipBlanks = [&] {
        while (at < end && isBlankOrControl(line[at]))
            ++at;
    };
    skipBlanks();
    while (at < end) {
        QString value;
        if (line[at] == u'"') {
            ++at;
            // A quote that never closes takes the rest of the line into the value.
            while (at < end) {
                if (line[at] == u'"') {
                    if (at + 1 < end && line[at + 1] == u'"') {
                        value += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += line[at++];
            }
        } else {
            const qsizetype start = at;
            while (at < end && !isBlankOrControl(line[at]) && line[at] != u',')
                ++at;
            value = line.mid(start, at - start).toString();
        }
        values << value;
        skipBlanks();
        if (at < end && line[at] == u',') {
            ++at;
            skipBlanks();
            if (at == end)
                values << QString();
        }
    }
    return values;
}

} // namespace nw
