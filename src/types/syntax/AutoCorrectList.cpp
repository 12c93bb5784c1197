#include "AutoCorrectList.h"

#include <QRegularExpression>

namespace nw {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

AutoCorrectList AutoCorrectList::fromText(const QString& text)
{
    AutoCorrectList list;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        if (tab > 0)
            list.entries_.append({line.left(tab), line.mid(tab + 1)});
    }
    return list;
}

QString AutoCorrectList::toText() const
{
    QStringList lines;
    for (const Entry& entry : entries_)
        lines << entry.match + QLatin1Char('\t') + entry.correction;
    return lines.join(QLatin1String("\r\n"));
}

bool AutoCorrectList::isValidPart(const QString& text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

QString AutoCorrectList::withCaseOf(const QString& typed, const QString& correction) const
{
    if (!options.maintainCase || typed.isEmpty())
        return correction;
    if (typed == typed.toUpper() && typed != typed.toLower())
        return correction.toUpper();
    if (typed.front().isUpper())
        return correction.left(1).toUpper() + correction.mid(1);
    return correction;
}

QString AutoCorrectList::correctionOf(const QString& word) const
{
    if (!options.enabled || word.isEmpty())
        return {};
    const Qt::CaseSensitivity sensitivity = options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const Entry& entry : entries_) {
        if (entry.match.compare(word, sensitivity) == 0)
            return withCaseOf(word, entry.correction);
    }
    return {};
}

QString AutoCorrectList::correctAll(const QString& text) const
{
    QString corrected;
    corrected.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text[i])) {
            corrected += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        const QString word = text.mid(i, end - i);
        const QString correction = correctionOf(word);
        corrected += correction.isEmpty() ? word : correction;
        i = end;
    }
    return corrected;
}

} // namespace nw
