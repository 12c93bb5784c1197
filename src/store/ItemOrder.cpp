#include "ItemOrder.h"

#include "CodePage.h"

#include <algorithm>
#include <cstring>

namespace nw {

namespace {

char folded(char c)
{
    // Upper case, as the classic case-insensitive text comparison folds: it decides where the
    // few signs between "Z" and "a" ("[", "_", ...) sort.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

QByteArray keyOfCodePageBytes(const QByteArray& bytes)
{
    QByteArray key(bytes.size(), Qt::Uninitialized);
    qsizetype length = 0;
    for (const char c : bytes) {
        if (c != ' ')
            key[length++] = folded(c);
    }
    key.truncate(length);
    return key;
}

} // namespace

QByteArray itemSortKey(const QString& caption)
{
    // Most captions are ASCII: they become their key in one pass, without the code page. Keys
    // are made for every item of a level when it is filled, so this is on the path of opening.
    QByteArray key(caption.size(), Qt::Uninitialized);
    char* out = key.data();
    qsizetype length = 0;
    for (const QChar ch : caption) {
        const char16_t c = ch.unicode();
        if (c >= 0x80)
            return keyOfCodePageBytes(toCodePage(caption));
        if (c != u' ')
            out[length++] = folded(char(c));
    }
    key.truncate(length);
    return key;
}

int compareSortKeys(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (const int order = std::memcmp(a.constData(), b.constData(), size_t(common)); order != 0)
        return order < 0 ? -1 : 1;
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
