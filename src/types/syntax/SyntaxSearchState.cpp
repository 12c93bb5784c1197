/*
 * Puts a nonempty text first in a history, removing its earlier copies, and cuts the list to
 * historySize.
 */
#include "SyntaxSearchState.h"

namespace nw {

QStringList SyntaxSearchState::withFirst(QStringList history, const QString& text)
{
    if (!text.isEmpty()) {
        history.removeAll(text);
        history.prepend(text);
    }
    if (history.size() > historySize)
        history.resize(historySize);
    return history;
}

} // namespace nw
