#include "Base64.h"

#include "CodePage.h"

#include <QIODevice>

namespace nw {

namespace {

constexpr qsizetype kLineLength = 76;
// 57 bytes fill one line exactly, so a chunk of 48 lines encodes without padding and the text
// forms of consecutive chunks join with a plain line break.
constexpr qsizetype kStreamChunk = 48 * 57;
static_assert(kStreamChunk == 2736);

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Appends the text form of the bytes; the caller joins blocks whose length is a multiple of 57.
void appendTextForm(QString& out, QByteArrayView bytes)
{
    const qsizetype encodedLength = (bytes.size() + 2) / 3 * 4;
    out.reserve(out.size() + encodedLength + encodedLength / kLineLength * 2);
    qsizetype lineFill = 0;
    auto put = [&](char c) {
        if (lineFill == kLineLength) {
            out.append(QLatin1String("\r\n"));
            lineFill = 0;
        }
        out.append(QLatin1Char(c));
        ++lineFill;
    };
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)]);
        put(kAlphabet[b2 & 0x3F]);
    }
    const qsizetype rest = bytes.size() - i;
    if (rest > 0) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = rest > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(rest > 1 ? kAlphabet[(b1 & 0x0F) << 2] : '=');
        put('=');
    }
}

} // namespace

QString base64TextForm(QByteArrayView bytes)
{
    QString out;
    appendTextForm(out, bytes);
    return out;
}

QByteArray base64Bytes(QStringView textForm)
{
    QByteArray bytes(textForm.size() * 3 / 4 + 3, Qt::Uninitialized);
    char* out = bytes.data();
    qsizetype length = 0;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : textForm) {
        // Padding ends the data; whatever follows it is not part of this text form.
        if (c == QLatin1Char('='))
            break;
        const int sextet = sextetOf(c.unicode());
        if (sextet < 0)
            continue;
        buffer = (buffer << 6) | quint32(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[length++] = char((buffer >> bits) & 0xFF);
        }
    }
    // Up to six leftover bits (a lone final character) carry no whole byte and are dropped.
    bytes.truncate(length);
    return bytes;
}

QString Base64EncodeText(const QString& text)
{
    return base64TextForm(toCodePage(text));
}

QString Base64DecodeText(const QString& textForm)
{
    return fromCodePage(base64Bytes(textForm));
}

QString Base64EncodeStream(QIODevice& device)
{
    QString out;
    if (!device.isReadable())
        return out;
    QByteArray chunk(kStreamChunk, Qt::Uninitialized);
    qsizetype filled = 0;
    bool firstChunk = true;
    auto flush = [&] {
        if (filled == 0)
            return;
        if (!firstChunk)
            out.append(QLatin1String("\r\n"));
        appendTextForm(out, QByteArrayView(chunk.constData(), filled));
        firstChunk = false;
        filled = 0;
    };
    for (;;) {
        const qint64 got = device.read(chunk.data() + filled, kStreamChunk - filled);
        if (got < 0)
            break;
        if (got == 0) {
            // A sequential device may simply have nothing yet; the others are at their end.
            if (!device.isSequential() || !device.waitForReadyRead(30000))
                break;
            continue;
        }
        filled += got;
        // Short reads are gathered until the chunk is whole, so every chunk but the last
        // encodes to complete lines.
        if (filled == kStreamChunk)
            flush();
    }
    flush();
    return out;
}

QByteArray Base64DecodeToStream(const QString& textForm)
{
    return base64Bytes(textForm);
}

QString Base64EncodeLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return Base64EncodeText(text);
}

} // namespace nw
