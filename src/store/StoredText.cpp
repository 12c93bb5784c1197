/*
 * Turns free text into its stored form under an encoding marker and back. Marker 1 is Base64 of
 * code-page bytes. Marker 2 is Base64 of an FF FE mark followed by UTF-16LE units, with every line
 * ended by CR LF. Any other marker passes the text through unchanged. Encode and decode are
 * paired, so that marker-2 text comes back with its line breaks as CR LF.
 */
#include "StoredText.h"

#include "Base64.h"
#include "CodePage.h"

#include <QByteArray>

namespace nw {

namespace {

const QLatin1String kLineBreak("\r\n");

// Every line, the last included, ends with CR LF; CR and LF alone count as line breaks too.
QString withLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR followed by LF counts as one break, so "a\r\nb" gives "a\r\nb\r\n".
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += kLineBreak;
        } else if (c == QLatin1Char('\n')) {
            out += kLineBreak;
        } else {
            out += c;
        }
    }
    // The break is appended even after an existing one: "a\n" becomes "a\r\n\r\n", and decoding
    // removes only the last, giving "a\r\n".
    out += kLineBreak;
    return out;
}

QByteArray utf16WithMark(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append('\xFF');
    bytes.append('\xFE');
    for (const QChar c : text) {
        // The low byte comes first (little-endian), and each unit is written as it is, surrogates
        // included.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString fromUtf16WithMark(const QByteArray& bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        start = 2;
    // Unpaired surrogates are kept as they are: the text comes back unit for unit.
    QString text((bytes.size() - start) / 2, Qt::Uninitialized);
    QChar* out = text.data();
    // An odd trailing byte is dropped; the length above already rounds down, so the loop fills the
    // string exactly.
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        *out++ = QChar(char16_t(low | (high << 8)));
    }
    return text;
}

} // namespace

int markerForLanguage(int language)
{
    switch (language) {
    case 0:
        return CodePageMarker;
    case 1:
        return Utf16Marker;
    default:
        return PlainTextMarker;
    }
}

QString EncodeStoredText(const QString& text, int marker)
{
    // An empty text stays empty even under marker 2, with no mark; encodeItemName handles that
    // case apart.
    if (text.isEmpty())
        return text;
    switch (marker) {
    case CodePageMarker:
        return base64TextForm(toCodePage(text));
    case Utf16Marker:
        return base64TextForm(utf16WithMark(withLineBreaks(text)));
    default:
        return text;
    }
}

QString DecodeStoredText(const QString& stored, int marker)
{
    if (stored.isEmpty())
        return stored;
    switch (marker) {
    case CodePageMarker:
        return fromCodePage(base64Bytes(stored));
    case Utf16Marker: {
        QString text = fromUtf16WithMark(base64Bytes(stored));
        // Only the break the encoder appended goes; a text written without it stays whole.
        if (text.endsWith(kLineBreak))
            text.chop(2);
        return text;
    }
    default:
        return stored;
    }
}

QString encodeItemName(const QString& name, int marker)
{
    // The stored name is never empty here; decoding it skips the mark and gives back an empty
    // name.
    if (name.isEmpty() && marker == Utf16Marker)
        return base64TextForm(utf16WithMark(QString()));
    return EncodeStoredText(name, marker);
}

} // namespace nw
