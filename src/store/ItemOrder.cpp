#include "ItemOrder.h"

#include "CodePage.h"

#include <algorithm>

namespace nw {

QByteArray itemSortKey(const QString& caption)
{
    const QByteArray bytes = toCodePage(caption);
    QByteArray key;
    key.reserve(bytes.size());
    for (const char c : bytes) {
        if (c == ' ')
            continue;
        // Upper case, as the classic case-insensitive text comparison folds: it decides where
        // the few signs between "Z" and "a" ("[", "_", ...) sort.
        key.append(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return key;
}

int compareSortKeys(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareItemKeys(qint32 typeA, const QByteArray& keyA, qint32 typeB, const QByteArray& keyB, bool byType)
{
    if (byType && typeA != typeB)
        return typeA < typeB ? -1 : 1;
    return compareSortKeys(keyA, keyB);
}

int CompareItems(const TNodeData& a, const TNodeData& b, const QString& sortType)
{
    return compareItemKeys(a.ItemType, itemSortKey(a.Caption), b.ItemType, itemSortKey(b.Caption),
                           sortsByType(sortType));
}

} // namespace nw
