/*
 * Turns bytes from another program into text by trying, in order, a UTF-16 or UTF-8 byte order
 * mark, UTF-16 guessed from where NULs fall in the first 8192 bytes, valid UTF-8, and finally an
 * 8-bit code page. A code page name counts as known when QStringDecoder accepts it; the default
 * and "cp1252" always count. An empty, default or unknown name reads through fromCodePage and is
 * reported as the default.
 */
#include "TextDecoding.h"

#include "store/CodePage.h"

#include <QStringDecoder>

#include <algorithm>

namespace nw {

namespace {

bool isDefaultCodePage(const QString& name)
{
    return name.isEmpty() || name.compare(defaultCodePage, Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("cp1252"), Qt::CaseInsensitive) == 0;
}

enum class Utf16Order
{
    none,
    littleEndian,
    bigEndian,
};

// Text in UTF-16 has a NUL beside every character of the Latin script: after it (little
// endian) or before it (big endian). 8-bit and UTF-8 text has none at all, so a clear majority
// of NULs on one side and nearly none on the other tells UTF-16 without a mark.
Utf16Order utf16OrderByNuls(QByteArrayView bytes)
{
    // Only the first 8192 bytes are sampled and an odd last byte is left out; fewer than two bytes
    // give no pairs and so no UTF-16.
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 8192) / 2;
    if (pairs == 0)
        return Utf16Order::none;
    qsizetype evenNuls = 0, oddNuls = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNuls += bytes[2 * i] == '\0';
        oddNuls += bytes[2 * i + 1] == '\0';
    }
    // Clear means NULs stand on one side in at least 30% of pairs, and the other side has at most
    // a tenth as many. Example: 1000 pairs, 400 odd NULs and 20 even ones: 4000 >= 3000 and 200 <=
    // 400, so little endian.
    const auto clear = [pairs](qsizetype many, qsizetype few) { return many * 10 >= pairs * 3 && few * 10 <= many; };
    if (clear(oddNuls, evenNuls))
        return Utf16Order::littleEndian;
    if (clear(evenNuls, oddNuls))
        return Utf16Order::bigEndian;
    return Utf16Order::none;
}

DecodedText utf16Text(QByteArrayView bytes, Utf16Order order)
{
    const bool little = order == Utf16Order::littleEndian;
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return {std::move(text), little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE")};
}

} // namespace

bool isKnownCodePage(const QString& name)
{
    if (isDefaultCodePage(name))
        return true;
    // Names with surrounding blanks or characters past '~' are refused before toLatin1, which
    // could not carry them.
    if (name.trimmed() != name || std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 0x7E; }))
        return false;
    return QStringDecoder(name.toLatin1().constData()).isValid();
}

QStringList offeredCodePages()
{
    // clang-format off
    static const char* const common[] = {
        "windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
        "windows-1256", "windows-1257", "windows-1258", "windows-874", "ISO-8859-1", "ISO-8859-2",
        "ISO-8859-5", "ISO-8859-7", "ISO-8859-9", "ISO-8859-15", "KOI8-R", "KOI8-U", "IBM850", "IBM437",
        "macintosh", "Shift_JIS", "EUC-JP", "ISO-2022-JP", "GBK", "GB18030", "Big5", "EUC-KR",
    };
    // clang-format on
    QStringList offered;
    for (const char* name : common) {
        // Names this build's converters do not know are dropped, so the list keeps its order but
        // can be shorter on some systems.
        if (isKnownCodePage(QLatin1String(name)))
            offered << QLatin1String(name);
    }
    return offered;
}

DecodedText decodeExchangeBytes(QByteArrayView bytes, const QString& codePage)
{
    // Marks are checked before anything else and sliced off, so the text never starts with one.
    if (bytes.startsWith("\xFF\xFE"))
        return utf16Text(bytes.sliced(2), Utf16Order::littleEndian);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16Text(bytes.sliced(2), Utf16Order::bigEndian);
    if (bytes.startsWith(utf8Mark))
        return {fromUtf8Exactly(bytes.sliced(utf8Mark.size())), QStringLiteral("UTF-8")};
    // Without a mark, the NUL pattern is tested before UTF-8, because UTF-16 Latin text with its
    // NUL bytes could also pass as UTF-8.
    if (const Utf16Order order = utf16OrderByNuls(bytes); order != Utf16Order::none)
        return utf16Text(bytes, order);
    if (isValidUtf8(bytes))
        return {fromUtf8Exactly(bytes), QStringLiteral("UTF-8")};
    // An unknown name is no error: the bytes read as the default, and the result names the
    // default, not the name given.
    if (isDefaultCodePage(codePage) || !isKnownCodePage(codePage))
        return {fromCodePage(bytes), defaultCodePage};
    // toLatin1 keeps the name whole here, since isKnownCodePage let through only characters up to
    // '~'.
    QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return {std::move(text), codePage};
}

} // namespace nw
