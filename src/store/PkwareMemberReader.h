#pragma once

#include "PkwareCipher.h"

#include <QByteArrayView>

#include <zip.h>
#include <zlib.h>

#include <memory>

namespace nw {

// The bytes of a member enciphered with traditional PKWARE encryption, from its raw data as
// libzip gives it with ZIP_FL_ENCRYPTED: deciphered here a buffer at a time, inflated when the
// member is deflated, and held against the member's CRC-32 once read to its end. libzip 1.7's
// own decrypting reader runs the cipher through two calls per byte.
//
// The errors are libzip's codes for the same failures, so they are told as libzip's are.
class PkwareMemberReader
{
public:
    // Whether the reader takes the member: enciphered with traditional PKWARE encryption, and
    // stored or deflated.
    static bool reads(const zip_stat_t& stat);

    // Takes the raw file over; the stat is the member's (its CRC-32, time and method).
    PkwareMemberReader(zip_file_t* raw, const zip_stat_t& stat, QByteArrayView password);
    ~PkwareMemberReader();

    PkwareMemberReader(const PkwareMemberReader&) = delete;
    PkwareMemberReader& operator=(const PkwareMemberReader&) = delete;

    // Reads and checks the encryption header; false, with error(), when the password does not
    // match it or the member is shorter than it.
    bool open();
    // As zip_fread: the bytes put into the buffer, 0 at the end once the checksum matched, -1 on
    // failure with error().
    qint64 read(char* into, qint64 wanted);
    // Closes the raw file; 0, as zip_fclose gives when all went well.
    int finish();
    int error() const { return error_; }

private:
    qint64 readRaw(char* into, qint64 wanted);
    qint64 inflateInto(char* into, qint64 wanted);
    qint64 end();

    zip_file_t* raw_;
    zip_stat_t stat_;
    PkwareCipher cipher_;
    bool deflated_;
    qint64 rawLeft_; // of the stated compressed size
    z_stream inflater_{};
    bool inflaterReady_ = false;
    bool streamEnded_ = false;
    std::unique_ptr<char[]> input_; // raw bytes of a deflated member, deciphered in place
    quint32 crc_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

} // namespace nw
