/*
 * Keeps the search history newest first and converts it to and from the one-line Base64 setting
 * value; add, encode and decode are independent static steps on a plain QStringList.
 */
#include "SearchHistory.h"

#include "store/Base64.h"
#include "store/CodePage.h"

namespace nw {

QStringList SearchHistory::add(QStringList entries, const QString& text)
{
    if (text.isEmpty())
        return entries;
    // Removing first moves a repeated text to the front instead of listing it twice; the list is
    // then cut to maxEntries.
    entries.removeAll(text);
    entries.prepend(text);
    if (entries.size() > maxEntries)
        entries.resize(maxEntries);
    return entries;
}

QString SearchHistory::encode(const QStringList& entries)
{
    if (entries.isEmpty())
        return {};
    QString text;
    for (const QString& entry : entries)
        text += entry + QStringLiteral("\r\n");
    const QByteArray bytes = fitsCodePage(text) ? toCodePage(text) : utf8Mark.toByteArray() + text.toUtf8();
    return QString::fromLatin1(bytes.toBase64());
}

QStringList SearchHistory::decode(const QString& stored)
{
    const QByteArray bytes = base64Bytes(stored);
    const QString text = bytes.startsWith(utf8Mark) ? fromUtf8Exactly(QByteArrayView(bytes).sliced(utf8Mark.size()))
                                                    : fromCodePage(bytes);
    QStringList entries;
    // Splitting on LF and dropping a trailing CR reads both CR LF and bare LF lines; empty lines,
    // including the one after the final CR LF, are skipped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty() && entries.size() < maxEntries)
            entries.append(line);
    }
    return entries;
}

} // namespace nw
