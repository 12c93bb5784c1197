/*
 * Reads, writes and applies the auto-correct list. fromText and toText convert between entries and
 * tab-separated lines. standsAt checks that a match sits at a place with no word character on
 * either side. correctionAtEnd (while typing) and correctAll (over a whole text) both pick the
 * longest entry that stands there, and withCaseOf then adapts the correction's capitals. The
 * options are read on every call, so changing them needs no rebuilding.
 */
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
    // CR LF is tried before the single breaks so that it counts as one break; empty parts, such as
    // blank lines, are dropped.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        // The match must be non-empty: a line with no tab (-1) or one that starts with a tab (0)
        // is skipped. Splitting at the last tab turns "a\tb\tc" into match "a\tb" and correction
        // "c"; "x\t" gives an empty correction.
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
    // No line break follows the last entry; fromText reads this form back into the same entries.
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
    // This is the all-capitals case: "TEH" gives "THE". The second test excludes typed text
    // without letters, such as "(c)", whose upper and lower forms are equal; such text keeps the
    // correction as listed.
    if (typed == typed.toUpper() && typed != typed.toLower())
        return correction.toUpper();
    // Only the first character is raised and the rest stays as listed: "Teh" with correction "the"
    // gives "The".
    if (typed.front().isUpper())
        return correction.left(1).toUpper() + correction.mid(1);
    return correction;
}

QString AutoCorrectList::correctionOf(const QString& word) const
{
    const Correction correction = correctionAtEnd(word);
    // Only a match that covers the whole word counts. For "so teh" the start is 3, so the result
    // is empty; for "teh" the start is 0.
    return correction.start == 0 ? correction.text : QString();
}

bool AutoCorrectList::standsAt(const Entry& entry, const QString& text, qsizetype start) const
{
    const qsizetype length = entry.match.size();
    const qsizetype end = start + length;
    // start is negative when correctionAtEnd passes a match longer than the text (text.size() -
    // match.size() < 0).
    if (length == 0 || start < 0 || end > text.size())
        return false;
    const Qt::CaseSensitivity sensitivity = options.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (QStringView(text).mid(start, length).compare(entry.match, sensitivity) != 0)
        return false;
    // On its own: no letter, digit or "_" right before or after it.
    return (start == 0 || !isWordCharacter(text[start - 1])) && (end == text.size() || !isWordCharacter(text[end]));
}

AutoCorrectList::Correction AutoCorrectList::correctionAtEnd(const QString& text) const
{
    if (!options.enabled)
        return {};
    const Entry* longest = nullptr;
    for (const Entry& entry : entries_) {
        // The length test runs before the costlier standsAt. Equal lengths keep the earlier entry.
        if ((!longest || entry.match.size() > longest->match.size()) &&
            standsAt(entry, text, text.size() - entry.match.size()))
            longest = &entry;
    }
    if (!longest)
        return {};
    const qsizetype start = text.size() - longest->match.size();
    // The typed text, not the listed match, decides the capitals of the correction.
    return {start, withCaseOf(text.mid(start), longest->correction)};
}

QString AutoCorrectList::correctAll(const QString& text) const
{
    if (!options.enabled || entries_.isEmpty())
        return text;
    QString corrected;
    corrected.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Right after a word character no match stands on its own.
        const bool afterWord = i > 0 && isWordCharacter(text[i - 1]);
        const Entry* entry = nullptr;
        for (const Entry& each : entries_) {
            if (!afterWord && (!entry || each.match.size() > entry->match.size()) && standsAt(each, text, i))
                entry = &each;
        }
        if (!entry) {
            // A character that starts no match is copied as it is.
            corrected += text[i++];
            continue;
        }
        const qsizetype length = entry->match.size();
        corrected += withCaseOf(text.mid(i, length), entry->correction);
        // Scanning resumes after the replaced text, so a correction is never corrected again and
        // "teh teh" turns into two corrections, one per match.
        i += length;
    }
    return corrected;
}

} // namespace nw
