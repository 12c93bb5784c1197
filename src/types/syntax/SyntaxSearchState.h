#pragma once

#include <QString>
#include <QStringList>

namespace nw {

// What the syntax editor's search and replace dialogs remember between uses.
struct SyntaxSearchState
{
    static constexpr int historySize = 10;

    bool backward = false;
    bool caseSensitive = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool wholeWords = false;
    bool regularExpression = false;
    QString searchText;
    QStringList searchHistory;
    QString replaceText;
    QStringList replaceHistory;

    // The text first in the history, taken from where it stood; the history kept to its size.
    static QStringList withFirst(QStringList history, const QString& text);
};

} // namespace nw
