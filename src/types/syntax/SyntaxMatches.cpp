#include "SyntaxMatches.h"

#include "SyntaxSearchState.h"

#include <QRegularExpression>

#include <algorithm>

namespace nw {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isWholeWord(const QString& text, qsizetype start, qsizetype end)
{
    return (start == 0 || !isWordCharacter(text[start - 1])) && (end == text.size() || !isWordCharacter(text[end]));
}

QString substituted(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != u'\\' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const QChar next = replacement[++i];
        if (next.isDigit() && next.unicode() < 128)
            out += match.captured(next.unicode() - u'0');
        else if (next == u'n')
            out += u'\n';
        else if (next == u'r')
            out += u'\r';
        else if (next == u't')
            out += u'\t';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QStringView(replacement).mid(i - 1, 2);
    }
    return out;
}

// One character further, a surrogate pair taken whole.
qsizetype nextCharacter(const QString& text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return at + 2;
    return at + 1;
}

} // namespace

std::vector<SyntaxMatch> syntaxMatches(const QString& text, qsizetype from, qsizetype to,
                                       const SyntaxSearchState& state)
{
    std::vector<SyntaxMatch> matches;
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    if (state.searchText.isEmpty())
        return matches;
    QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
    if (!state.caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression pattern(
        state.regularExpression ? state.searchText : QRegularExpression::escape(state.searchText), options);
    if (!pattern.isValid())
        return matches;
    // The editor's last line is a line even when it is empty, after the text's last line break,
    // and "^" must find it: a line break after the end (never inside the range) makes it one.
    const QString subject = text + QLatin1Char('\n');
    qsizetype at = from;
    qsizetype previousEnd = -1;
    while (at <= to) {
        const QRegularExpressionMatch match = pattern.match(subject, at);
        if (!match.hasMatch() || match.capturedStart() > to)
            break;
        const qsizetype start = match.capturedStart();
        const qsizetype end = match.capturedEnd();
        if (end > to) {
            // Running past the range: a shorter occurrence may still start further on inside it.
            if (start >= to)
                break;
            at = nextCharacter(text, start);
            continue;
        }
        // No match of no characters where the one before ended: " *$" takes a line's blanks once.
        const bool afterPrevious = end == start && start == previousEnd;
        if (!afterPrevious && (!state.wholeWords || isWholeWord(text, start, end))) {
            matches.push_back({start, end - start,
                               state.regularExpression ? substituted(state.replaceText, match) : state.replaceText});
            previousEnd = end;
        }
        if (end > start)
            at = end;
        else if (start < text.size())
            at = nextCharacter(text, start);
        else
            break;
    }
    return matches;
}

} // namespace nw
