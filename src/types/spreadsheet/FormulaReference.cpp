/*
 * Converts cell references between text and column and row numbers. parseA1Reference reads one or
 * two letters of either case and then digits ("AA3" is column 27, row 3). parseColumnRowReference
 * reads a "c" and an "r", each followed by digits, in either order. columnName writes a column in
 * letters.
 */
#include "FormulaReference.h"

#include <climits>

namespace nw {

namespace {

int letterIndex(QChar c)
{
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 1;
    if (c >= u'a' && c <= u'z')
        return c.unicode() - u'a' + 1;
    return 0;
}

// A run of ASCII digits, at least one; saturates at INT_MAX.
std::optional<int> wholeNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Accumulating in long long and clamping after each digit keeps long runs from overflowing.
    long long value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<CellReference> parseA1Reference(QStringView text)
{
    qsizetype letters = 0;
    while (letters < text.size() && letters < 3 && letterIndex(text[letters]) > 0)
        ++letters;
    if (letters == 0 || letters > 2)
        return std::nullopt;
    const std::optional<int> row = wholeNumber(text.sliced(letters));
    if (!row)
        return std::nullopt;
    int column = letterIndex(text[0]);
    if (letters == 2)
        column = 26 * column + letterIndex(text[1]);
    return CellReference{column, *row};
}

std::optional<CellReference> parseColumnRowReference(QStringView text)
{
    qsizetype c = -1;
    qsizetype r = -1;
    // Only the first "c" and first "r" count, and anything before the earlier one is ignored, so
    // "xR3C4" gives column 4, row 3.
    for (qsizetype i = 0; i < text.size() && (c < 0 || r < 0); ++i) {
        const QChar ch = text[i];
        if (c < 0 && (ch == u'c' || ch == u'C'))
            c = i;
        else if (r < 0 && (ch == u'r' || ch == u'R'))
            r = i;
    }
    if (c < 0 || r < 0)
        return std::nullopt;
    const qsizetype first = c < r ? c : r;
    const qsizetype second = c < r ? r : c;
    // The digit runs must fill both gaps: "C2R5" gives column 2, row 5, while "CR5" fails on an
    // empty run.
    const std::optional<int> between = wholeNumber(text.sliced(first + 1, second - first - 1));
    const std::optional<int> after = wholeNumber(text.sliced(second + 1));
    if (!between || !after)
        return std::nullopt;
    return c < r ? CellReference{*between, *after} : CellReference{*after, *between};
}

QString columnName(int column)
{
    QString name;
    while (column > 0) {
        // Letters have no zero digit: 27 gives digit 0 ("A") and leaves 1, another "A", so "AA".
        // 26 gives "Z" alone, and 0 or less gives an empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

} // namespace nw
