/*
 * Wraps a QStringMatcher for the search text: forEachMatch walks the hits left to right with the
 * whole-word test, and contains and matchesCaption build on the same matcher.
 */
#include "TextMatcher.h"

namespace nw {

TextMatcher::TextMatcher(const QString& text, bool caseSensitive, bool wholeWords)
    : text_(text), wholeWords_(wholeWords), matcher_(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
{
}

bool TextMatcher::isWholeWord(QStringView text, qsizetype position) const
{
    const qsizetype end = position + text_.size();
    return (position == 0 || !text.at(position - 1).isLetterOrNumber()) &&
           (end == text.size() || !text.at(end).isLetterOrNumber());
}

void TextMatcher::forEachMatch(QStringView text, const std::function<bool(qsizetype position)>& found) const
{
    // An empty text would be found at every position without the loop moving forward.
    if (text_.isEmpty())
        return;
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype at = matcher_.indexIn(text, from);
        if (at < 0)
            return;
        if (wholeWords_ && !isWholeWord(text, at)) {
            from = at + text_.size() + 1;
            continue;
        }
        if (!found(at))
            return;
        // The next search starts at the hit's end, so hits never overlap: "aa" in "aaaa" is found
        // at 0 and 2.
        from = at + text_.size();
    }
}

bool TextMatcher::contains(QStringView text) const
{
    bool any = false;
    forEachMatch(text, [&any](qsizetype) {
        any = true;
        return false;
    });
    return any;
}

bool TextMatcher::matchesCaption(QStringView caption) const
{
    if (text_.isEmpty())
        return false;
    // With whole words the caption must equal the text entirely under the chosen case: "notes"
    // matches "Notes" case-insensitively, "My notes" does not.
    if (wholeWords_)
        return caption.compare(text_, matcher_.caseSensitivity()) == 0;
    return matcher_.indexIn(caption) >= 0;
}

QString TextMatcher::contextAround(QStringView text, qsizetype position, qsizetype length, qsizetype margin)
{
    // Example: position 50, length 3, margin 40 keeps characters 10 to 92; a start on the second
    // half of a surrogate pair moves back one, and an end right after a first half moves on one.
    qsizetype start = std::max<qsizetype>(0, position - margin);
    qsizetype end = std::min(text.size(), position + length + margin);
    if (start > 0 && text.at(start).isLowSurrogate())
        --start;
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        ++end;
    return text.sliced(start, end - start).toString();
}

} // namespace nw
