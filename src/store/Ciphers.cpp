/*
 * Enciphers and deciphers bytes and texts with RC2 or Blowfish, chaining whole 8-byte blocks and
 * finishing a shorter tail as a keystream. Each public call keys a fresh KeyedCipher, takes its
 * initialisation vector from it, and runs the block loop and then appendTail. The text forms wrap
 * this in the code page and base64: toTextForm encodes, enciphers and then base64-encodes, and
 * fromTextForm reverses those steps. Plain bytes, digests, key schedules and keystreams are
 * overwritten through wipe before their memory is released.
 */
#include "Ciphers.h"

#include "Base64.h"
#include "CodePage.h"

#include <nettle/arctwo.h>
#include <nettle/blowfish.h>
#include <nettle/sha1.h>

#include <array>
#include <cstring>

namespace nw {

namespace {

constexpr std::size_t kBlock = 8;
// Block, blockAt and both loops move exactly eight bytes for either cipher, so both libraries'
// block sizes must equal kBlock.
static_assert(ARCTWO_BLOCK_SIZE == kBlock && BLOWFISH_BLOCK_SIZE == kBlock);

// RC2 with every effective key bit: nettle then passes the first expanded key byte once more
// through the permutation table, as RFC 2268 does for T1 = 1024.
constexpr unsigned kRc2EffectiveBits = 1024;

using Block = std::array<uint8_t, kBlock>;

// Plain memset may be dropped as a dead store right before the memory goes away.
void wipe(void* data, std::size_t size)
{
    volatile auto* p = static_cast<volatile uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        wipe(bytes.data(), std::size_t(bytes.size()));
}

// One keyed block cipher for the length of one call; the key schedule is wiped on destruction.
class KeyedCipher
{
public:
    KeyedCipher(StringCipher cipher, QStringView keyText) : cipher_(cipher)
    {
        // The key text is reduced to code-page bytes first, so characters the code page cannot
        // hold all key as "?"; two such texts of equal length can give the same key.
        QByteArray keyBytes = toCodePage(keyText);
        // The whole 20-byte SHA-1 digest is the key for either cipher, whatever the length of the
        // key text.
        std::array<uint8_t, SHA1_DIGEST_SIZE> key{};
        sha1_ctx sha;
        sha1_init(&sha);
        sha1_update(&sha, std::size_t(keyBytes.size()), reinterpret_cast<const uint8_t*>(keyBytes.constData()));
        sha1_digest(&sha, key.size(), key.data());
        wipe(&sha, sizeof sha);
        wipe(keyBytes);

        // Only the chosen context is keyed; the other keeps its zero initialisation, and the
        // destructor wipes both either way.
        if (cipher_ == StringCipher::Rc2)
            arctwo_set_key_ekb(&rc2_, key.size(), key.data(), kRc2EffectiveBits);
        else
            // A weak Blowfish key is reported but still keys the cipher; the format has no
            // way to refuse it, so the result is ignored.
            (void)blowfish_set_key(&blowfish_, key.size(), key.data());
        wipe(key.data(), key.size());
    }

    ~KeyedCipher()
    {
        wipe(&rc2_, sizeof rc2_);
        wipe(&blowfish_, sizeof blowfish_);
    }

    KeyedCipher(const KeyedCipher&) = delete;
    KeyedCipher& operator=(const KeyedCipher&) = delete;

    // A single block with no chaining; encipherBytes and decipherBytes do the XOR with the
    // chaining block themselves.
    Block encipher(const Block& in)
    {
        Block out;
        if (cipher_ == StringCipher::Rc2)
            arctwo_encrypt(&rc2_, kBlock, out.data(), in.data());
        else
            blowfish_encrypt(&blowfish_, kBlock, out.data(), in.data());
        return out;
    }

    Block decipher(const Block& in)
    {
        Block out;
        if (cipher_ == StringCipher::Rc2)
            arctwo_decrypt(&rc2_, kBlock, out.data(), in.data());
        else
            blowfish_decrypt(&blowfish_, kBlock, out.data(), in.data());
        return out;
    }

    // Because the vector is derived from the key alone, it is never stored beside the enciphered
    // bytes.
    Block initialisationVector()
    {
        Block allOnes;
        allOnes.fill(0xFF);
        return encipher(allOnes);
    }

private:
    StringCipher cipher_;
    arctwo_ctx rc2_{};
    blowfish_ctx blowfish_{};
};

// Callers must keep offset + 8 within bytes; both loops only call this while a whole block
// remains.
Block blockAt(QByteArrayView bytes, qsizetype offset)
{
    Block block;
    std::memcpy(block.data(), bytes.data() + offset, kBlock);
    return block;
}

// A tail shorter than a block is XORed with the keystream of the given chaining block, in both
// directions alike.
void appendTail(QByteArray& out, QByteArrayView in, qsizetype offset, KeyedCipher& keyed, const Block& chaining)
{
    // The keystream always comes from encipher, so deciphering a tail XORs with the same stream
    // that enciphered it. With 11 bytes, the tail is bytes 8..10, XORed with stream bytes 0..2.
    // With no tail, the loop is skipped.
    Block stream = keyed.encipher(chaining);
    for (qsizetype i = offset; i < in.size(); ++i)
        out.append(char(static_cast<uint8_t>(in[i]) ^ stream[std::size_t(i - offset)]));
    wipe(stream.data(), stream.size());
}

QString toTextForm(StringCipher cipher, const QString& plain, const QString& keyText)
{
    QByteArray bytes = toCodePage(plain);
    const QString textForm = base64TextForm(encipherBytes(cipher, bytes, keyText));
    wipe(bytes);
    return textForm;
}

QString fromTextForm(StringCipher cipher, const QString& textForm, const QString& keyText)
{
    QByteArray bytes = decipherBytes(cipher, base64Bytes(textForm), keyText);
    const QString plain = fromCodePage(bytes);
    wipe(bytes);
    return plain;
}

} // namespace

QByteArray encipherBytes(StringCipher cipher, QByteArrayView plain, QStringView keyText)
{
    QByteArray out;
    // Empty input returns at once, without hashing the key.
    if (plain.isEmpty())
        return out;
    out.reserve(plain.size());
    KeyedCipher keyed(cipher, keyText);
    Block chaining = keyed.initialisationVector();
    qsizetype offset = 0;
    for (; offset + qsizetype(kBlock) <= plain.size(); offset += kBlock) {
        Block block = blockAt(plain, offset);
        for (std::size_t i = 0; i < kBlock; ++i)
            block[i] ^= chaining[i];
        // The enciphered block becomes the next chaining value, as CBC requires.
        chaining = keyed.encipher(block);
        wipe(block.data(), block.size());
        out.append(reinterpret_cast<const char*>(chaining.data()), kBlock);
    }
    // After the loop, offset is the first byte outside a whole block. For 20 bytes it is 16, and
    // the last 4 bytes are XORed with the keystream of the last enciphered block.
    appendTail(out, plain, offset, keyed, chaining);
    return out;
}

QByteArray decipherBytes(StringCipher cipher, QByteArrayView enciphered, QStringView keyText)
{
    QByteArray out;
    if (enciphered.isEmpty())
        return out;
    out.reserve(enciphered.size());
    KeyedCipher keyed(cipher, keyText);
    Block chaining = keyed.initialisationVector();
    qsizetype offset = 0;
    for (; offset + qsizetype(kBlock) <= enciphered.size(); offset += kBlock) {
        const Block block = blockAt(enciphered, offset);
        // The enciphered block is kept in block so that it, not the deciphered one, becomes the
        // chaining value. This matches what the enciphering side chained on.
        Block plainBlock = keyed.decipher(block);
        for (std::size_t i = 0; i < kBlock; ++i)
            plainBlock[i] ^= chaining[i];
        out.append(reinterpret_cast<const char*>(plainBlock.data()), kBlock);
        wipe(plainBlock.data(), plainBlock.size());
        chaining = block;
    }
    // Chaining now equals the last enciphered block on both sides, so the tail's keystream matches
    // the one used to encipher it.
    appendTail(out, enciphered, offset, keyed, chaining);
    return out;
}

QString EncipherPassword(const QString& plain, const QString& keyText)
{
    return toTextForm(StringCipher::Rc2, plain, keyText);
}

QString DecipherPassword(const QString& textForm, const QString& keyText)
{
    return fromTextForm(StringCipher::Rc2, textForm, keyText);
}

QString EncipherContent(const QString& plain, const QString& keyText)
{
    return toTextForm(StringCipher::Blowfish, plain, keyText);
}

QString DecipherContent(const QString& textForm, const QString& keyText)
{
    return fromTextForm(StringCipher::Blowfish, textForm, keyText);
}

// The caller's bytes skip the code-page step and are enciphered as given, for example UTF-8 text.
QString encipherContentBytes(QByteArrayView plain, const QString& keyText)
{
    return base64TextForm(encipherBytes(StringCipher::Blowfish, plain, keyText));
}

QByteArray decipherContentBytes(const QString& textForm, const QString& keyText)
{
    return decipherBytes(StringCipher::Blowfish, base64Bytes(textForm), keyText);
}

} // namespace nw
