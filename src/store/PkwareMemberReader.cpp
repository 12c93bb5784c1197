#include "PkwareMemberReader.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace nw {

namespace {

constexpr qint64 inputSize = qint64(256) << 10;

// The high byte of the member's DOS time, as libzip converts it (local time).
quint8 dosTimeHighByte(time_t modified)
{
    const QTime time = QDateTime::fromSecsSinceEpoch(qint64(modified)).time();
    const int dosTime = time.hour() << 11 | time.minute() << 5 | time.second() / 2;
    return quint8(dosTime >> 8);
}

} // namespace

bool PkwareMemberReader::reads(const zip_stat_t& stat)
{
    return (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method == ZIP_EM_TRAD_PKWARE &&
           (stat.valid & ZIP_STAT_COMP_METHOD) &&
           (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE) && (stat.valid & ZIP_STAT_CRC) &&
           (stat.valid & ZIP_STAT_COMP_SIZE);
}

PkwareMemberReader::PkwareMemberReader(zip_file_t* raw, const zip_stat_t& stat, QByteArrayView password)
    : raw_(raw), stat_(stat), cipher_(password), deflated_(stat.comp_method == ZIP_CM_DEFLATE),
      rawLeft_(qint64(stat.comp_size))
{
}

PkwareMemberReader::~PkwareMemberReader()
{
    if (inflaterReady_)
        inflateEnd(&inflater_);
    if (raw_)
        zip_fclose(raw_);
}

bool PkwareMemberReader::open()
{
    std::array<char, PkwareCipher::headerSize> header{};
    const qint64 got = readRaw(header.data(), PkwareCipher::headerSize);
    if (got < 0)
        return false;
    if (got < PkwareCipher::headerSize) {
        error_ = ZIP_ER_EOF;
        return false;
    }
    // Writers put the CRC's high byte last, or the time's when the member has a data descriptor
    // and its CRC was not known yet. libzip does not tell the member's flags, so either passes,
    // as in libzip's own reader; a wrong password that slips through fails the checksum.
    const quint8 check = cipher_.decipherHeader(header);
    const bool crcMatches = check == quint8(stat_.crc >> 24);
    const bool timeMatches = (stat_.valid & ZIP_STAT_MTIME) && check == dosTimeHighByte(stat_.mtime);
    if (!crcMatches && !timeMatches) {
        error_ = ZIP_ER_WRONGPASSWD;
        return false;
    }
    if (deflated_) {
        // Raw deflate, without a zlib header: negative window bits.
        if (inflateInit2(&inflater_, -MAX_WBITS) != Z_OK) {
            error_ = ZIP_ER_MEMORY;
            return false;
        }
        inflaterReady_ = true;
        input_ = std::make_unique<char[]>(size_t(inputSize));
    }
    return true;
}

qint64 PkwareMemberReader::read(char* into, qint64 wanted)
{
    if (error_ != 0)
        return -1;
    if (ended_ || wanted <= 0)
        return 0;
    qint64 got = 0;
    if (deflated_) {
        got = inflateInto(into, wanted);
    } else {
        got = readRaw(into, wanted);
        if (got > 0)
            cipher_.decipher(into, got);
    }
    if (got < 0)
        return -1;
    if (got == 0)
        return end();
    crc_ = quint32(crc32_z(crc_, reinterpret_cast<const Bytef*>(into), size_t(got)));
    return got;
}

int PkwareMemberReader::finish()
{
    const int code = raw_ ? zip_fclose(raw_) : 0;
    raw_ = nullptr;
    return code;
}

// Up to the wanted bytes of the raw data; fewer only at its end. Never more than the member's
// stated compressed size is asked for: at the end of a stored member's raw data libzip 1.7 holds
// the (enciphered) bytes against the member's CRC-32 and fails the read, so its end is never
// read.
qint64 PkwareMemberReader::readRaw(char* into, qint64 wanted)
{
    qint64 got = 0;
    wanted = std::min(wanted, rawLeft_);
    while (got < wanted) {
        const zip_int64_t read = zip_fread(raw_, into + got, zip_uint64_t(wanted - got));
        if (read < 0) {
            error_ = zip_error_code_zip(zip_file_get_error(raw_));
            return -1;
        }
        if (read == 0)
            break;
        got += read;
    }
    rawLeft_ -= got;
    return got;
}

qint64 PkwareMemberReader::inflateInto(char* into, qint64 wanted)
{
    inflater_.next_out = reinterpret_cast<Bytef*>(into);
    inflater_.avail_out = uInt(std::min<qint64>(wanted, UINT_MAX));
    const uInt room = inflater_.avail_out;
    while (inflater_.avail_out == room && !streamEnded_) {
        if (inflater_.avail_in == 0) {
            const qint64 got = readRaw(input_.get(), inputSize);
            if (got < 0)
                return -1;
            if (got == 0) {
                // The data ends inside its deflate stream.
                error_ = ZIP_ER_COMPRESSED_DATA;
                return -1;
            }
            cipher_.decipher(input_.get(), got);
            inflater_.next_in = reinterpret_cast<Bytef*>(input_.get());
            inflater_.avail_in = uInt(got);
        }
        const int result = inflate(&inflater_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (result == Z_MEM_ERROR) {
            error_ = ZIP_ER_MEMORY;
            return -1;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && inflater_.avail_in == 0)) {
            error_ = ZIP_ER_COMPRESSED_DATA;
            return -1;
        }
    }
    return qint64(room - inflater_.avail_out);
}

// The end of the bytes: they are whole when their checksum is the member's.
qint64 PkwareMemberReader::end()
{
    ended_ = true;
    if (crc_ != stat_.crc) {
        error_ = ZIP_ER_CRC;
        return -1;
    }
    return 0;
}

} // namespace nw
