#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace nw {

// Traditional PKWARE encryption, the ZIP format's original cipher, on whole buffers. Its three
// keys take every plain byte in turn, so a member is enciphered and deciphered in one pass from
// its first byte on, the 12-byte encryption header included.
//
// libzip 1.7 has this cipher too, but calls zlib's crc32() twice for every byte. This one updates
// the keys from a table: about three and a half times as fast as libzip's when enciphering, one
// and a half when deciphering. Deciphering cannot go as fast as enciphering: each key stream
// byte depends on the plain byte before it, so the work is one chain of dependent steps.
class PkwareCipher
{
public:
    static constexpr int headerSize = 12;

    // The keys set from the password's bytes (the package's code page bytes).
    explicit PkwareCipher(QByteArrayView password);

    void encipher(char* bytes, qsizetype size);
    void decipher(char* bytes, qsizetype size);

    // A buffer to decipher with a cipher of its own (see decipherTogether).
    struct Buffer
    {
        PkwareCipher* cipher;
        char* bytes;
        qsizetype size;
    };
    // Deciphers the buffers as each cipher's decipher() would, several in the same loop: one
    // buffer is a chain of dependent steps that leaves the processor mostly waiting, while the
    // chains of different buffers overlap. Several small members thus decipher in about the time
    // of one.
    static void decipherTogether(Buffer* buffers, qsizetype count);

    // The header that starts an enciphered member, enciphered: random bytes and, last, the check
    // byte readers compare once they deciphered it (the high byte of the member's CRC-32, or of
    // its DOS time when the member has a data descriptor).
    std::array<char, headerSize> encipheredHeader(quint8 checkByte);
    // Deciphers a member's header and gives its check byte.
    quint8 decipherHeader(std::array<char, headerSize> header);

private:
    quint32 key0_ = 0x12345678;
    quint32 key1_ = 0x23456789;
    quint32 key2_ = 0x34567890;
};

} // namespace nw
