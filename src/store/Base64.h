#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace nw {

// The Base64 text form shared by the ciphers, the stored-text encoding, pictures and lists:
// RFC 2045 alphabet and padding, lines of 76 characters joined by CR LF, no break after the
// last line. Decoding skips every character outside the alphabet (line breaks among them), so
// texts wrapped by other writers read back too; it ends at the first "=", and a lone character
// left over at the end (no whole byte) is dropped.
QString base64TextForm(QByteArrayView bytes);
QByteArray base64Bytes(QStringView textForm);

// The 8-bit text operations: the text travels as its Windows-1252 bytes.
QString Base64EncodeText(const QString& text);
QString Base64DecodeText(const QString& textForm);

// Reads the device to its end in chunks of 2736 bytes (48 full lines) and gives the text form
// of everything read; an unreadable device gives what was read before the failure.
QString Base64EncodeStream(QIODevice& device);
QByteArray Base64DecodeToStream(const QString& textForm);

// Every line followed by CR LF, the whole encoded as 8-bit text.
QString Base64EncodeLines(const QStringList& lines);

} // namespace nw
