#pragma once

#include "NodeData.h"

#include <QByteArray>
#include <QString>

namespace nw {

// The order of siblings in the item tree. Captions are compared as their 8-bit (Windows-1252)
// bytes with every blank removed and only A to Z folded, so the order is the same on every
// machine and does not follow the user's locale.

// The bytes a caption is ordered by; a tree keeps it beside the node so that sorting a large
// level does not convert every caption again and again.
QByteArray itemSortKey(const QString& caption);
// Byte by byte; the shorter key first when one is the start of the other. Gives -1, 0 or 1.
int compareSortKeys(const QByteArray& a, const QByteArray& b);

// With "Type" items order by ItemType first, then by caption; any other sort type orders by
// caption alone ("A..Z"). Gives -1, 0 or 1.
int CompareItems(const TNodeData& a, const TNodeData& b, const QString& sortType);
// The same on keys made by itemSortKey.
int compareItemKeys(qint32 typeA, const QByteArray& keyA, qint32 typeB, const QByteArray& keyB, bool byType);

inline bool sortsByType(const QString& sortType)
{
    return sortType == QLatin1String("Type");
}

} // namespace nw
