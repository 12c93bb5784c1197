#include "PkwareCipher.h"

#include <QRandomGenerator>

namespace nw {

namespace {

// The CRC-32 table of the ZIP format (reflected polynomial 0xEDB88320); the keys are updated
// with one step of that CRC.
constexpr std::array<quint32, 256> crcTable = [] {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// Two CRC steps at once ("slicing by two"): the CRC table is linear, so the step over byte b
// after byte a is (crc >> 16) ^ pairTable[(crc ^ a) & 0xFF] ^ crcTable[((crc >> 8) ^ b) & 0xFF].
constexpr std::array<quint32, 256> pairTable = [] {
    std::array<quint32, 256> table{};
    for (size_t n = 0; n < 256; ++n)
        table[n] = (crcTable[n] >> 8) ^ crcTable[crcTable[n] & 0xFF];
    return table;
}();

constexpr quint32 multiplier = 134775813u;
constexpr quint32 multiplierSquared = multiplier * multiplier;

inline quint32 crcStep(quint32 crc, quint32 byte)
{
    return (crc >> 8) ^ crcTable[(crc ^ byte) & 0xFF];
}

inline quint32 crcPairStep(quint32 crc, quint32 first, quint32 second)
{
    return (crc >> 16) ^ pairTable[(crc ^ first) & 0xFF] ^ crcTable[((crc >> 8) ^ second) & 0xFF];
}

// The key stream byte: bits 8..15 of t * (t ^ 1), which depend on the low 16 bits of key 2 only.
inline quint8 streamByte(quint32 key2)
{
    const quint32 t = key2 | 2;
    return quint8((t * (t ^ 1)) >> 8);
}

} // namespace

PkwareCipher::PkwareCipher(QByteArrayView password)
{
    for (const char c : password) {
        key0_ = crcStep(key0_, quint8(c));
        key1_ = (key1_ + (key0_ & 0xFF)) * multiplier + 1;
        key2_ = crcStep(key2_, key1_ >> 24);
    }
}

// The keys live in locals through the loops, so the compiler keeps them in registers.
//
// Enciphering knows every plain byte beforehand, so the three keys are chains of their own, and
// each advances two bytes a step: keys 0 and 2 by two CRC steps at once, key 1 by
// ((k1 + a) * m + 1 + b) * m + 1 = k1 * m^2 + a * m^2 + b * m + m + 1. The keys after the first
// byte, needed for the second byte's key stream, come off those chains.
void PkwareCipher::encipher(char* bytes, qsizetype size)
{
    quint32 k0 = key0_;
    quint32 k1 = key1_;
    quint32 k2 = key2_;
    qsizetype i = 0;
    for (; i + 2 <= size; i += 2) {
        const quint32 plain0 = quint8(bytes[i]);
        const quint32 plain1 = quint8(bytes[i + 1]);
        const quint32 low0 = ((k0 >> 8) ^ crcTable[(k0 ^ plain0) & 0xFF]) & 0xFF; // key 0's low byte after byte 0
        const quint32 next0 = crcPairStep(k0, plain0, plain1);
        const quint32 middle1 = (k1 + low0) * multiplier + 1;
        const quint32 next1 =
            k1 * multiplierSquared + low0 * multiplierSquared + (next0 & 0xFF) * multiplier + multiplier + 1;
        const quint32 middle2 = crcStep(k2, middle1 >> 24);
        const quint32 next2 = crcPairStep(k2, middle1 >> 24, next1 >> 24);
        bytes[i] = char(plain0 ^ streamByte(k2));
        bytes[i + 1] = char(plain1 ^ streamByte(middle2));
        k0 = next0;
        k1 = next1;
        k2 = next2;
    }
    for (; i < size; ++i) {
        const quint8 plain = quint8(bytes[i]);
        bytes[i] = char(plain ^ streamByte(k2));
        const quint32 next1 = k1 * multiplier + 1;
        k0 = crcStep(k0, plain);
        k1 = next1 + (k0 & 0xFF) * multiplier;
        k2 = crcStep(k2, k1 >> 24);
    }
    key0_ = k0;
    key1_ = k1;
    key2_ = k2;
}

// Deciphering learns each plain byte only from the key stream before it, so every step waits
// for the one before: some 20 cycles a byte however it is written. Key 1's product with the
// multiplier is split so that only one multiplication waits for key 0.
void PkwareCipher::decipher(char* bytes, qsizetype size)
{
    quint32 k0 = key0_;
    quint32 k1 = key1_;
    quint32 k2 = key2_;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 plain = quint8(bytes[i]) ^ streamByte(k2);
        bytes[i] = char(plain);
        const quint32 next1 = k1 * multiplier + 1;
        k0 = crcStep(k0, plain);
        k1 = next1 + (k0 & 0xFF) * multiplier;
        k2 = crcStep(k2, k1 >> 24);
    }
    key0_ = k0;
    key1_ = k1;
    key2_ = k2;
}

namespace {

struct Lane
{
    PkwareCipher::Buffer* buffer;
    quint32 k0, k1, k2;
    qsizetype done;
};

// `steps` bytes of each of N lanes, in lock step. The lanes are unrolled by the compiler, so each
// lane's keys stay in registers and its chain runs alongside the others.
template <int N> void decipherLanes(Lane* lanes, qsizetype steps)
{
    std::array<quint32, N> k0, k1, k2;
    std::array<uchar*, N> bytes;
    for (int l = 0; l < N; ++l) {
        k0[l] = lanes[l].k0;
        k1[l] = lanes[l].k1;
        k2[l] = lanes[l].k2;
        bytes[l] = reinterpret_cast<uchar*>(lanes[l].buffer->bytes) + lanes[l].done;
    }
    for (qsizetype i = 0; i < steps; ++i) {
#pragma GCC unroll 8
        for (int l = 0; l < N; ++l) {
            const quint8 plain = bytes[l][i] ^ streamByte(k2[l]);
            bytes[l][i] = plain;
            const quint32 next1 = k1[l] * multiplier + 1;
            k0[l] = crcStep(k0[l], plain);
            k1[l] = next1 + (k0[l] & 0xFF) * multiplier;
            k2[l] = crcStep(k2[l], k1[l] >> 24);
        }
    }
    for (int l = 0; l < N; ++l) {
        lanes[l].k0 = k0[l];
        lanes[l].k1 = k1[l];
        lanes[l].k2 = k2[l];
        lanes[l].done += steps;
    }
}

} // namespace

void PkwareCipher::decipherTogether(Buffer* buffers, qsizetype count)
{
    // Eight lanes measured fastest: some keys then live on the stack, but a step of one chain
    // waits some 20 cycles, time enough for the others' loads and stores.
    constexpr int maxLanes = 8;
    std::array<Lane, maxLanes> lanes{};
    int active = 0;
    qsizetype next = 0;
    for (;;) {
        while (active < maxLanes && next < count) {
            Buffer& buffer = buffers[next++];
            if (buffer.size > 0)
                lanes[std::size_t(active++)] =
                    Lane{&buffer, buffer.cipher->key0_, buffer.cipher->key1_, buffer.cipher->key2_, 0};
        }
        if (active == 0)
            return;
        qsizetype steps = lanes[0].buffer->size - lanes[0].done;
        for (int l = 1; l < active; ++l)
            steps = std::min(steps, lanes[std::size_t(l)].buffer->size - lanes[std::size_t(l)].done);
        switch (active) {
        case 8:
            decipherLanes<8>(lanes.data(), steps);
            break;
        case 7:
            decipherLanes<7>(lanes.data(), steps);
            break;
        case 6:
            decipherLanes<6>(lanes.data(), steps);
            break;
        case 5:
            decipherLanes<5>(lanes.data(), steps);
            break;
        case 4:
            decipherLanes<4>(lanes.data(), steps);
            break;
        case 3:
            decipherLanes<3>(lanes.data(), steps);
            break;
        case 2:
            decipherLanes<2>(lanes.data(), steps);
            break;
        default:
            decipherLanes<1>(lanes.data(), steps);
            break;
        }
        // A finished lane hands its keys back and makes room for the next buffer.
        for (int l = 0; l < active;) {
            Lane& lane = lanes[std::size_t(l)];
            if (lane.done < lane.buffer->size) {
                ++l;
                continue;
            }
            lane.buffer->cipher->key0_ = lane.k0;
            lane.buffer->cipher->key1_ = lane.k1;
            lane.buffer->cipher->key2_ = lane.k2;
            lane = lanes[std::size_t(--active)];
        }
    }
}

std::array<char, PkwareCipher::headerSize> PkwareCipher::encipheredHeader(quint8 checkByte)
{
    std::array<char, headerSize> header{};
    // Random, as readers expect: the same header before the same keys would make the key stream
    // of every member alike.
    std::array<quint32, 3> random{};
    QRandomGenerator::system()->fillRange(random.data(), qsizetype(random.size()));
    for (int i = 0; i < headerSize - 1; ++i)
        header[size_t(i)] = char(random[size_t(i / 4)] >> (8 * (i % 4)));
    header[headerSize - 1] = char(checkByte);
    encipher(header.data(), headerSize);
    return header;
}

quint8 PkwareCipher::decipherHeader(std::array<char, headerSize> header)
{
    decipher(header.data(), headerSize);
    return quint8(header[headerSize - 1]);
}

} // namespace nw
