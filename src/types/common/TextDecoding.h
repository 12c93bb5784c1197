#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace nw {

// Text files from other programs come in whatever their platform wrote: UTF-16 (Windows
// programs' "Unicode" saves, with or without a byte order mark), UTF-8, or an 8-bit code page
// that the file does not name. The first two tell themselves apart; the code page is the user's
// to choose.

// The code page that the program reads 8-bit files in unless told otherwise.
inline const QString defaultCodePage = QStringLiteral("windows-1252");

// True when the name is one the converters know (ICU's names and aliases: "Shift_JIS",
// "windows-1250", "ISO-8859-15", "KOI8-R", ...), in any letter case.
bool isKnownCodePage(const QString& name);

// The code pages the import offers, the default first; only those the converters know.
QStringList offeredCodePages();

struct DecodedText
{
    QString text;
    // What the bytes were read as: "UTF-16LE", "UTF-16BE", "UTF-8", or the code page given.
    QString encoding;
    bool isUnicode() const { return encoding.startsWith(QLatin1String("UTF-")); }
};

// The bytes as text: UTF-16 when they start with its byte order mark, or, without one, when
// NULs stand in every other byte as they do around Latin letters; UTF-8 when they start with its
// mark or are valid UTF-8; otherwise the code page (empty: the default; it must be known, an
// unknown one reads as the default). A leading byte order mark is dropped. Bytes a code page
// cannot read become U+FFFD; never fails.
DecodedText decodeExchangeBytes(QByteArrayView bytes, const QString& codePage = {});

} // namespace nw
