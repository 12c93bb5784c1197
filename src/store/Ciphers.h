#pragma once

#include <QByteArray>
#include <QString>

namespace nw {

// The two string ciphers of the package format. Both key on the SHA-1 digest of the key text's
// Windows-1252 bytes, chain as CBC from an initialisation vector that is eight FF bytes
// enciphered once, and finish a short tail with the keystream of the chaining block, so the
// output has the length of the input. The published byte orders apply (RC2 as RFC 2268,
// Blowfish big-endian).
enum class StringCipher
{
    Rc2,
    Blowfish
};

QByteArray encipherBytes(StringCipher cipher, QByteArrayView plain, QStringView keyText);
QByteArray decipherBytes(StringCipher cipher, QByteArrayView enciphered, QStringView keyText);

// Password cipher: RC2 with 1024 effective key bits; the key text is the pass phrase.
QString EncipherPassword(const QString& plain, const QString& keyText);
QString DecipherPassword(const QString& textForm, const QString& keyText);

// Content cipher: Blowfish; the key text is the item's plain password.
QString EncipherContent(const QString& plain, const QString& keyText);
QString DecipherContent(const QString& textForm, const QString& keyText);
// The same cipher on bytes the caller encoded itself (texts that Windows-1252 cannot hold).
QString encipherContentBytes(QByteArrayView plain, const QString& keyText);
QByteArray decipherContentBytes(const QString& textForm, const QString& keyText);

} // namespace nw
