/*
 * Feeds a file into a ZIP as a traditionally encrypted deflate member without compressing it: the
 * bytes are framed in stored deflate blocks and enciphered as libzip reads them. measure() must
 * run first to take the size, CRC-32 and time. stat() reports these ahead of the data, and open()
 * and refill() check the file against them while it streams. Every libzip command goes through
 * callback() and handle(), and failures set both a libzip error and problem_.
 */
#include "PkwareFileSource.h"
#include "ZipSourceCall.h"

#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace nw {

namespace {

constexpr qint64 blockData = 65535; // the most a stored deflate block holds
constexpr qint64 blockHeader = 5;   // final flag and type in a byte of its own, LEN, NLEN
constexpr qint64 blocksPerBuffer = 16;
// One buffer holds sixteen full blocks with their headers: 16 × (5 + 65535) = 1,048,640 bytes, far
// more than the 12-byte encryption header that open() places in it first.
constexpr qint64 bufferSize = blocksPerBuffer * (blockHeader + blockData);
constexpr qint64 measureChunk = qint64(1) << 20;

quint32 crcOver(quint32 crc, const char* bytes, qint64 size)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes), size_t(size)));
}

} // namespace

PkwareFileSource::PkwareFileSource(QString filePath, QByteArrayView password)
    : filePath_(std::move(filePath)), password_(password.toByteArray())
{
    zip_error_init(&error_);
}

PkwareFileSource::~PkwareFileSource()
{
    zip_error_fini(&error_);
}

bool PkwareFileSource::measure(const std::function<bool(double)>& progress)
{
    QFile file(filePath_);
    // Only a regular file is taken, and the message tells a missing file from one that exists but
    // cannot be opened.
    if (!QFileInfo(filePath_).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        problem_ = QStringLiteral("cannot be read: %1")
                       .arg(QFileInfo::exists(filePath_) ? file.errorString() : QStringLiteral("no such file"));
        return false;
    }
    const qint64 stated = file.size();
    modified_ = time_t(QFileInfo(file).lastModified().toSecsSinceEpoch());
    auto chunk = std::make_unique<char[]>(size_t(measureChunk));
    quint32 crc = 0;
    qint64 size = 0;
    for (;;) {
        // Progress is the share read of the size stated at open, capped at 1 should the file grow.
        // A false answer returns without setting size_ or crc_.
        if (progress && !progress(stated > 0 ? double(std::min(size, stated)) / double(stated) : 0.0))
            return false;
        const qint64 got = file.read(chunk.get(), measureChunk);
        if (got < 0) {
            problem_ = QStringLiteral("cannot be read: %1").arg(file.errorString());
            return false;
        }
        if (got == 0)
            break;
        crc = crcOver(crc, chunk.get(), got);
        size += got;
    }
    size_ = size;
    crc_ = crc;
    return true;
}

zip_source_t* PkwareFileSource::create(zip_t* za)
{
    return zip_source_function(za, &PkwareFileSource::callback, this);
}

// The ceiling of size over 65535, and at least one: 65535 bytes give 1 block, 65536 give 2.
qint64 PkwareFileSource::blockCount() const
{
    // An empty file still takes one (final, empty) block.
    return std::max<qint64>(1, (size_ + blockData - 1) / blockData);
}

zip_int64_t PkwareFileSource::callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* self = static_cast<PkwareFileSource*>(userdata);
    // guardedZipCallback runs handle. What it catches is reported through fail, which sets the
    // libzip error and problem_ and returns -1.
    return guardedZipCallback([&] { return self->handle(data, length, command); },
                              [&](int zipError, const QString& problem) { return self->fail(zipError, problem); });
}

zip_int64_t PkwareFileSource::handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return open();
    case ZIP_SOURCE_READ:
        return read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, zip_uint64_t(1) << 30)));
    case ZIP_SOURCE_CLOSE:
        file_.close();
        return 0;
    case ZIP_SOURCE_STAT:
        return stat(data, length);
    default:
        return readSourceAnswer(command, data, length, error_);
    }
}

zip_int64_t PkwareFileSource::stat(void* data, zip_uint64_t length)
{
    if (length < sizeof(zip_stat_t) || size_ < 0)
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: no room for the file's figures"));
    auto* st = static_cast<zip_stat_t*>(data);
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD |
                ZIP_STAT_ENCRYPTION_METHOD;
    st->size = zip_uint64_t(size_);
    // The encryption header, the data and five bytes per block: a 100,000-byte file takes 2
    // blocks, so 12 + 100,000 + 10 = 100,022.
    st->comp_size = zip_uint64_t(PkwareCipher::headerSize + size_ + blockHeader * blockCount());
    st->crc = crc_;
    st->mtime = modified_;
    // Declared as deflate although nothing is compressed: stored blocks are valid deflate data, so
    // readers inflate them back to the file's bytes.
    st->comp_method = ZIP_CM_DEFLATE;
    st->encryption_method = ZIP_EM_TRAD_PKWARE;
    return sizeof(zip_stat_t);
}

zip_int64_t PkwareFileSource::open()
{
    if (size_ < 0)
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: the file was not measured"));
    file_.close();
    file_.setFileName(filePath_);
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(ZIP_ER_OPEN, QStringLiteral("cannot be read: %1").arg(file_.errorString()));
    // A size that differs from measure()'s means the file changed, and stat's size and CRC would
    // no longer hold.
    if (file_.size() != size_)
        return fail(ZIP_ER_READ, QStringLiteral("changed while it was being copied"));
    if (!buffer_)
        buffer_ = std::make_unique<char[]>(size_t(bufferSize));
    cipher_.emplace(password_);
    // Each open starts a fresh cipher from the password. The header's last byte is the CRC's high
    // byte, which a reader compares after deciphering.
    const auto header = cipher_->encipheredHeader(quint8(crc_ >> 24));
    std::memcpy(buffer_.get(), header.data(), header.size());
    bufferLength_ = qint64(header.size());
    bufferPos_ = 0;
    blocksDone_ = 0;
    copied_ = 0;
    copiedCrc_ = 0;
    return 0;
}

zip_int64_t PkwareFileSource::read(char* data, qint64 length)
{
    qint64 given = 0;
    while (given < length) {
        if (bufferPos_ == bufferLength_) {
            // After the final block is given out, the stream ends and read() returns fewer bytes
            // than asked, 0 once nothing is left.
            if (blocksDone_ == blockCount())
                break;
            if (!refill())
                return -1;
        }
        const qint64 n = std::min(length - given, bufferLength_ - bufferPos_);
        std::memcpy(data + given, buffer_.get() + bufferPos_, size_t(n));
        bufferPos_ += n;
        given += n;
    }
    return given;
}

// The next blocks of the file, framed and enciphered. The file must hold what measure() found.
bool PkwareFileSource::refill()
{
    char* out = buffer_.get();
    qint64 length = 0;
    for (qint64 b = 0; b < blocksPerBuffer && blocksDone_ < blockCount(); ++b) {
        const qint64 n = std::min(blockData, size_ - copied_);
        const bool last = blocksDone_ + 1 == blockCount();
        char* header = out + length;
        // Stored block header: BFINAL in bit 0 with type 00, then LEN and its complement NLEN, low
        // byte first. A full block that is not the last reads 00 FF FF 00 00.
        header[0] = char(last ? 1 : 0);
        header[1] = char(n & 0xFF);
        header[2] = char(n >> 8);
        header[3] = char(~n & 0xFF);
        header[4] = char((~n >> 8) & 0xFF);
        char* bytes = header + blockHeader;
        qint64 got = 0;
        while (got < n) {
            const qint64 read = file_.read(bytes + got, n - got);
            if (read < 0) {
                fail(ZIP_ER_READ, QStringLiteral("cannot be read: %1").arg(file_.errorString()));
                return false;
            }
            if (read == 0) {
                fail(ZIP_ER_READ, QStringLiteral("changed while it was being copied"));
                return false;
            }
            got += read;
        }
        copiedCrc_ = crcOver(copiedCrc_, bytes, n);
        copied_ += n;
        length += blockHeader + n;
        ++blocksDone_;
    }
    if (blocksDone_ == blockCount()) {
        char more = 0;
        // One more byte, or a CRC over the copied bytes unlike measure()'s, means the file changed
        // in between. The member then fails instead of carrying data that does not match stat's
        // figures.
        if (file_.read(&more, 1) != 0 || copiedCrc_ != crc_) {
            fail(ZIP_ER_READ, QStringLiteral("changed while it was being copied"));
            return false;
        }
    }
    cipher_->encipher(out, length);
    bufferLength_ = length;
    bufferPos_ = 0;
    return true;
}

zip_int64_t PkwareFileSource::fail(int zipError, const QString& problem)
{
    // The libzip error names only the kind of failure, so problem_ keeps the text for the caller.
    zip_error_set(&error_, zipError, 0);
    problem_ = problem;
    return -1;
}

} // namespace nw
