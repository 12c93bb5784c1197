#pragma once

#include <QString>
#include <QStringList>

namespace nw {

// The texts the user searched for, newest first, and their stored form: the setting "SList".
class SearchHistory
{
public:
    static constexpr int maxEntries = 30;

    // The text becomes the first entry; an earlier entry of the same text leaves its place, and
    // only the 30 newest stay. An empty text changes nothing.
    static QStringList add(QStringList entries, const QString& text);

    // The Base64 of the entries, each followed by CR LF, as one line: the text in Windows-1252
    // when every character fits, otherwise in UTF-8 after a byte-order mark, so no entry loses a
    // character. Reading takes both, with or without line breaks in the Base64, and keeps at
    // most 30 entries.
    static QString encode(const QStringList& entries);
    static QStringList decode(const QString& stored);
};

} // namespace nw
