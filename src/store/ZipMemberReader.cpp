/*
 * Reads one zip member either through libzip or, for traditional PKWARE encryption, through a
 * PkwareMemberReader over the raw data. Every failure becomes an error code and a problem text.
 * stated() caches the headers, and open() chooses the path. read() counts bytes against the stated
 * size; at that size, end() probes for one more byte and finishes the data. fromDeciphered() is a
 * separate path that works on whole raw bytes held in memory.
 */
#include "ZipMemberReader.h"

#include "MemberKey.h"
#include "PkwareCipher.h"
#include "PkwareMemberReader.h"
#include "ZipProblem.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace nw {

ZipMemberReader::ZipMemberReader(zip_t* za, zip_uint64_t index, QByteArray password, QString filePath,
                                 const QString* sourceProblem)
    : za_(za), index_(index), password_(std::move(password)), filePath_(std::move(filePath)),
      sourceProblem_(sourceProblem)
{
    const char* name = zip_get_name(za_, index_, ZIP_FL_ENC_GUESS);
    // A member with no readable name gets an empty key, which then shows in problems.
    member_ = name ? memberKeyOf(QString::fromUtf8(name)) : QString();
}

ZipMemberReader::~ZipMemberReader()
{
    if (file_)
        zip_fclose(file_);
}

bool ZipMemberReader::stated()
{
    if (stated_)
        return true;
    // A stat without a size is refused, because read() bounds everything by size_.
    if (zip_stat_index(za_, index_, 0, &stat_) != 0 || !(stat_.valid & ZIP_STAT_SIZE)) {
        fail(zip_error_code_zip(zip_get_error(za_)));
        return false;
    }
    stated_ = true;
    size_ = qint64(stat_.size);
    return true;
}

bool ZipMemberReader::open()
{
    if (!stated())
        return false;
    const char* key = password_.isEmpty() ? nullptr : password_.constData();
    // Enciphered members are read raw and deciphered here, several times faster than by libzip.
    if (key && PkwareMemberReader::reads(stat_)) {
        // ZIP_FL_ENCRYPTED gives the still-enciphered bytes, encryption header included.
        zip_file_t* raw = zip_fopen_index(za_, index_, ZIP_FL_ENCRYPTED);
        if (!raw) {
            fail(zip_error_code_zip(zip_get_error(za_)));
            return false;
        }
        // On this path file_ stays null, so readData, dataError and finish all go through
        // deciphering_.
        deciphering_ = std::make_unique<PkwareMemberReader>(raw, stat_, password_);
        if (!deciphering_->open()) {
            fail(deciphering_->error());
            return false;
        }
        return true;
    }
    file_ = zip_fopen_index_encrypted(za_, index_, 0, key);
    if (!file_) {
        fail(zip_error_code_zip(zip_get_error(za_)));
        return false;
    }
    return true;
}

qint64 ZipMemberReader::read(char* into, qint64 wanted)
{
    // Once failed, the reader stays failed and every later call gives -1.
    if (error_ != 0)
        return -1;
    // After a clean end, further reads give 0, as at end of file.
    if (ended_)
        return 0;
    if (got_ >= size_)
        return end();
    // The request is clipped to what remains: with size 100, 90 got and 4096 wanted, 10 bytes are
    // asked for.
    const qint64 got = readData(into, std::min(wanted, size_ - got_));
    if (got < 0)
        return fail(dataError());
    // The data ended early. finish() runs first so that a checksum or inflation error it reports
    // is named; otherwise the member is called truncated.
    if (got == 0) {
        const int code = finish();
        if (code != 0)
            return fail(code);
        return failWith(ZIP_ER_EOF, QStringLiteral("member %1 is truncated or damaged").arg(member_));
    }
    got_ += got;
    return got;
}

// At the stated size: one byte more is asked for, to see whether there is more, and the data's
// end checked.
qint64 ZipMemberReader::end()
{
    char extra = 0;
    const qint64 got = readData(&extra, 1);
    if (got < 0)
        return fail(dataError());
    if (got > 0)
        return failWith(ZIP_ER_INCONS, QStringLiteral("member %1 holds more than its stated size").arg(member_));
    // Only after the close and its checks succeed is the member marked ended.
    const int code = finish();
    if (code != 0)
        return fail(code);
    ended_ = true;
    return 0;
}

qint64 ZipMemberReader::readData(char* into, qint64 wanted)
{
    if (deciphering_)
        return deciphering_->read(into, wanted);
    // With no open file (never opened, or already finished) there is no data, so 0.
    if (!file_)
        return 0;
    return zip_fread(file_, into, zip_uint64_t(wanted));
}

int ZipMemberReader::dataError() const
{
    if (deciphering_)
        return deciphering_->error();
    // Without a file there is no libzip error to ask for.
    return file_ ? zip_error_code_zip(zip_file_get_error(file_)) : ZIP_ER_INTERNAL;
}

int ZipMemberReader::finish()
{
    if (deciphering_)
        return deciphering_->finish();
    const int code = file_ ? zip_fclose(file_) : 0;
    // Clearing file_ keeps the destructor from closing it again and makes readData give 0.
    file_ = nullptr;
    return code;
}

// A failed check (the encryption header's check byte, the checksum, the inflation) means damage
// when the password opens the other members; otherwise the password is the likelier cause, and
// the problem says both.
qint64 ZipMemberReader::fail(int code)
{
    // Only these check failures can mean either damage or a wrong password; any other code goes
    // straight to zipProblem.
    const bool checkFailed =
        code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA;
    if (checkFailed && passwordOpensAnother()) {
        return failWith(code, QStringLiteral("member %1 is damaged (%2; the package password opens the other members)")
                                  .arg(member_, code == ZIP_ER_WRONGPASSWD
                                                    ? QStringLiteral("its encryption header does not match")
                                                    : QStringLiteral("it fails its checksum")));
    }
    return failWith(code, zipProblem(code, filePath_, member_, sourceProblem_ ? *sourceProblem_ : QString()));
}

qint64 ZipMemberReader::failWith(int code, const QString& problem)
{
    // A code of 0 is stored as ZIP_ER_INTERNAL, so a nonzero error_ marks every failure, which
    // read() relies on.
    error_ = code == 0 ? ZIP_ER_INTERNAL : code;
    problem_ = problem;
    return -1;
}

// A member's encryption header holds a check byte of the password. When it does not match but
// another member opens with the same password, the password is right and this member is damaged.
// (A wrong password passes one check in 256, so two members are asked when there are two.)
bool ZipMemberReader::passwordOpensAnother() const
{
    const char* key = password_.isEmpty() ? nullptr : password_.constData();
    int opened = 0;
    int tried = 0;
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < count && tried < 2; ++i) {
        zip_stat_t st;
        // The member itself, unreadable entries and unencrypted ones are skipped; they say nothing
        // about the password.
        if (zip_uint64_t(i) == index_ || zip_stat_index(za_, zip_uint64_t(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE)
            continue;
        ++tried;
        // Opening is all that is tried; no data is read.
        if (zip_file_t* other = zip_fopen_index_encrypted(za_, zip_uint64_t(i), 0, key)) {
            zip_fclose(other);
            ++opened;
        }
    }
    // With no other enciphered member there is no evidence, so false; one failed open among those
    // tried also gives false.
    return tried > 0 && opened == tried;
}

bool ZipMemberReader::readsDeciphered(const zip_stat_t& stat)
{
    // comp_size must hold at least the encryption header and is capped at half the largest
    // qsizetype.
    return PkwareMemberReader::reads(stat) && (stat.valid & ZIP_STAT_SIZE) &&
           stat.comp_size >= zip_uint64_t(PkwareCipher::headerSize) &&
           stat.comp_size <= zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2);
}

std::optional<QByteArray> ZipMemberReader::fromDeciphered(const QByteArray& raw, const zip_stat_t& stat)
{
    // The first headerSize bytes are the encryption header and are skipped.
    const auto* body = reinterpret_cast<const uchar*>(raw.constData()) + PkwareCipher::headerSize;
    const qsizetype bodySize = raw.size() - PkwareCipher::headerSize;
    const auto size = qsizetype(stat.size);
    QByteArray bytes;
    // Anything not deflated is taken as stored: its body must be exactly the stated size.
    if (stat.comp_method != ZIP_CM_DEFLATE) {
        if (bodySize != size)
            return std::nullopt;
        bytes = QByteArray(reinterpret_cast<const char*>(body), bodySize);
    } else {
        bytes = QByteArray(size, Qt::Uninitialized);
        z_stream stream{};
        // Negative window bits select raw deflate, with no zlib wrapper.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        // Room for one byte more than stated shows a member that holds more.
        char extra = 0;
        stream.next_in = const_cast<uchar*>(body);
        // avail_in is capped at uInt's maximum; a larger body is refused in the check after
        // inflating.
        stream.avail_in = uInt(std::min<qsizetype>(bodySize, std::numeric_limits<uInt>::max()));
        // An empty member still gets one byte of room, so any output at all shows that it holds
        // more.
        stream.next_out = reinterpret_cast<uchar*>(size > 0 ? bytes.data() : &extra);
        stream.avail_out = uInt(size > 0 ? size : 1);
        int result = inflate(&stream, Z_FINISH);
        // A full buffer without the stream's end gets one more byte of room. Output there means
        // too much data; Z_STREAM_END means the size was exact.
        if (result == Z_BUF_ERROR && stream.total_out == uLong(size) && size > 0) {
            stream.next_out = reinterpret_cast<uchar*>(&extra);
            stream.avail_out = 1;
            result = inflate(&stream, Z_FINISH);
        }
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        if (result != Z_STREAM_END || produced != uLong(size) || bodySize > qsizetype(std::numeric_limits<uInt>::max()))
            return std::nullopt;
    }
    // The CRC-32 of the whole result must match the stat's CRC.
    if (quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))) != quint32(stat.crc))
        return std::nullopt;
    return bytes;
}

} // namespace nw
