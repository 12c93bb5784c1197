#pragma once

#include <QString>
#include <QStringMatcher>

#include <functional>

namespace nw {

// Finds the search text the way the document editor's find does, so that the n-th hit counted
// here is the n-th hit the editor selects: the case by the option (Qt's case folding), a whole
// word meaning no letter or digit right before or after the hit, and each further hit looked
// for after the end of the last one (one character beyond a candidate that was no whole word).
class TextMatcher
{
public:
    TextMatcher(const QString& text, bool caseSensitive, bool wholeWords);

    bool isEmpty() const { return text_.isEmpty(); }
    qsizetype length() const { return text_.size(); }
    Qt::CaseSensitivity caseSensitivity() const { return matcher_.caseSensitivity(); }

    // found(position) for each hit in order, until it returns false.
    void forEachMatch(QStringView text, const std::function<bool(qsizetype position)>& found) const;
    bool contains(QStringView text) const;
    // A caption matches as a whole with whole words, otherwise when it holds the text.
    bool matchesCaption(QStringView caption) const;

    // The text around a hit: up to `margin` characters on either side, never a half of a
    // character that takes two.
    static QString contextAround(QStringView text, qsizetype position, qsizetype length, qsizetype margin = 40);

private:
    bool isWholeWord(QStringView text, qsizetype position) const;

    QString text_;
    bool wholeWords_;
    QStringMatcher matcher_;
};

} // namespace nw
