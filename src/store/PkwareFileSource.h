#pragma once

#include "PkwareCipher.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace nw {

// A file as the data of a member enciphered with traditional PKWARE encryption, enciphered
// here so that libzip only copies it: libzip 1.7 runs the cipher through two calls per byte.
//
// The bytes go into deflate's stored blocks (method 8, nothing compressed, 5 bytes of framing
// per 64 KiB), not into a stored member: for a stored member libzip 1.7 computes the CRC-32 and
// size itself from the bytes it copies, which here are enciphered, and the member would fail
// every reader. For a deflated one it takes the CRC-32 and sizes the source states.
//
// libzip writes no data descriptor flag for a member it does not encipher, so readers check the
// header against the CRC-32's high byte, and the CRC-32 must be known before the first byte is
// enciphered: the file is read twice, once by measure() and once while libzip copies it. A file
// that changes in between fails the copy instead of leaving a member that fails its checksum.
class PkwareFileSource
{
public:
    PkwareFileSource(QString filePath, QByteArrayView password);
    ~PkwareFileSource();

    PkwareFileSource(const PkwareFileSource&) = delete;
    PkwareFileSource& operator=(const PkwareFileSource&) = delete;

    // Reads the file through once for its size, time and CRC-32, telling the share read to
    // progress, which returns false to stop. False when stopped or when the file cannot be read
    // (then with problem()).
    bool measure(const std::function<bool(double)>& progress);
    time_t modified() const { return modified_; }

    // A libzip source on this object, for a new member whose encryption method is set without a
    // password and whose compression is left to the source. Call measure() first. The object
    // must outlive the zip_t that takes the source.
    zip_source_t* create(zip_t* za);

    // The file's failure in words ("cannot be read: ...", "changed while it was being copied");
    // empty when it has not failed.
    const QString& problem() const { return problem_; }

private:
    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t open();
    zip_int64_t read(char* data, qint64 length);
    zip_int64_t stat(void* data, zip_uint64_t length);
    bool refill();
    zip_int64_t fail(int zipError, const QString& problem);
    qint64 blockCount() const;

    QString filePath_;
    QByteArray password_;
    qint64 size_ = -1;
    time_t modified_ = 0;
    quint32 crc_ = 0;

    QFile file_;
    std::optional<PkwareCipher> cipher_;
    std::unique_ptr<char[]> buffer_; // enciphered output waiting for libzip
    qint64 bufferLength_ = 0;
    qint64 bufferPos_ = 0;
    qint64 blocksDone_ = 0;
    qint64 copied_ = 0; // file bytes taken in this pass
    quint32 copiedCrc_ = 0;
    zip_error_t error_;
    QString problem_;
};

} // namespace nw
