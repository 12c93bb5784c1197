/*
 * Turns RTF charsets and code page numbers into byte-to-character tables, and characters back into
 * Windows-1252 bytes. get builds each page once under a mutex and keeps it. The constructor fills
 * the table from ASCII, then Windows-1252, then Qt's decoder, falling back to 1252 when there is
 * none. Double-byte pages mark lead bytes, which decodePair decodes with the next byte.
 */
#include "RtfCodePage.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <memory>

namespace nw {

namespace {

// 0x80..0x9F of Windows-1252; the rest of its upper half is Latin-1.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QByteArray decoderNameOf(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 10000:
        return "macintosh";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    default:
        // Other numbers ask for "windows-" and the number, such as "windows-1251" for 1251.
        return "windows-" + QByteArray::number(codePage);
    }
}

} // namespace

int RtfCodePage::fromCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 2:
        return 0;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        // Unlisted charsets keep the document's code page.
        return documentCodePage;
    }
}

const RtfCodePage& RtfCodePage::get(int codePage)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const RtfCodePage>> pages;
    QMutexLocker lock(&mutex);
    auto found = pages.constFind(codePage);
    // Pages are never removed, so the returned reference outlives the lock; shared_ptr keeps each
    // page at one address as the hash grows.
    if (found != pages.constEnd())
        return **found;
    auto page = std::shared_ptr<const RtfCodePage>(new RtfCodePage(codePage));
    pages.insert(codePage, page);
    return *page;
}

RtfCodePage::RtfCodePage(int number) : number_(number)
{
    for (int i = 0; i < 128; ++i)
        table_[i] = char16_t(i);
    // Page 0 maps every byte to the code point of the same value.
    if (number == 0) {
        for (int i = 128; i < 256; ++i)
            table_[i] = char16_t(i);
        return;
    }
    for (int i = 128; i < 256; ++i)
        table_[i] = i < 0xA0 ? windows1252High[i - 0x80] : char16_t(i);
    if (number == 1252)
        return;
    const QByteArray name = decoderNameOf(number);
    // When Qt has no decoder, the 1252 table stays and the page reports 1252 as its number.
    if (!QStringDecoder(name.constData()).isValid()) {
        number_ = 1252;
        return;
    }
    decoderName_ = name;
    doubleByte_ = number == 932 || number == 936 || number == 949 || number == 950;
    for (int i = 128; i < 256; ++i) {
        if (doubleByte_) {
            // Lead bytes of the Windows double-byte code pages; 932 keeps single-byte katakana at A1..DF.
            leadBytes_[i] =
                number == 932 ? ((i >= 0x81 && i <= 0x9F) || (i >= 0xE0 && i <= 0xFC)) : (i >= 0x81 && i <= 0xFE);
            if (leadBytes_[i]) {
                table_[i] = 0xFFFD;
                continue;
            }
        }
        // Each byte gets a fresh decoder so no state carries over. A byte that does not decode to
        // exactly one UTF-16 unit becomes U+FFFD.
        QStringDecoder decoder(name.constData());
        const char byte = char(i);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        table_[i] = decoded.size() == 1 && !decoder.hasError() ? decoded.front().unicode() : char16_t(0xFFFD);
    }
}

QString RtfCodePage::decodePair(uchar lead, uchar trail) const
{
    // Single-byte pages decode the two bytes separately through the table.
    if (!doubleByte_) {
        const QChar pair[2] = {QChar(table_[lead]), QChar(table_[trail])};
        return QString(pair, 2);
    }
    QStringDecoder decoder(decoderName_.constData());
    const char bytes[2] = {char(lead), char(trail)};
    QString decoded = decoder.decode(QByteArrayView(bytes, 2));
    // A pair the decoder rejects becomes a single U+FFFD.
    if (decoded.isEmpty() || decoder.hasError())
        return QString(QChar(0xFFFD));
    return decoded;
}

uchar RtfCodePage::windows1252Byte(char16_t character)
{
    if (character < 0x80)
        return uchar(character);
    if (character >= 0xA0 && character <= 0xFF)
        return uchar(character);
    for (int i = 0; i < 32; ++i) {
        // The 0xFFFD test keeps unassigned table slots from matching. A character with no byte
        // gives 0.
        if (windows1252High[i] == character && character != 0xFFFD)
            return uchar(0x80 + i);
    }
    return 0;
}

} // namespace nw
