#pragma once

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <memory>
#include <optional>

namespace nw {

class PkwareMemberReader;

// One member of an open archive read as every reader of a package reads it: deciphered with the
// package password (traditional PKWARE encryption deciphered here, a buffer at a time; anything
// else through libzip), inflated, never taking in more than the member states and held against
// its CRC-32 at the end, so a damaged member is refused instead of filling the memory or a disk.
// A failure is told in the words of zipProblem(); a member whose check fails while the password
// opens the other members is called damaged rather than the password wrong.
class ZipMemberReader
{
public:
    // The archive and the member stay the caller's; the reader must not outlive them. filePath
    // names the archive in problems; sourceProblem, when given, is its source's own account of a
    // failed read.
    ZipMemberReader(zip_t* za, zip_uint64_t index, QByteArray password, QString filePath,
                    const QString* sourceProblem = nullptr);
    ~ZipMemberReader();
    ZipMemberReader(const ZipMemberReader&) = delete;
    ZipMemberReader& operator=(const ZipMemberReader&) = delete;

    // The member's name as stored and compared, and its size as its headers state it; known once
    // stated() succeeded.
    const QString& member() const { return member_; }
    qint64 size() const { return size_; }
    const zip_stat_t& stat() const { return stat_; }

    // Reads the member's headers. False, with problem(), when they cannot be read.
    bool stated();
    // Opens the member's data (reads its headers first when stated() was not called). False,
    // with problem(), when the password does not open it or the data cannot be reached.
    bool open();
    // As zip_fread: up to the wanted bytes, never beyond the stated size; 0 once the member is
    // read whole and its checks passed; -1 with problem() when it cannot be read, holds more or
    // less than it states, or fails its checksum.
    qint64 read(char* into, qint64 wanted);

    int error() const { return error_; }
    const QString& problem() const { return problem_; }

    // The member's bytes from its raw data deciphered whole (its 12-byte encryption header
    // first), or nullopt when anything does not come out exactly as stated (size, checksum): the
    // member is then read through a reader, which names the problem.
    static std::optional<QByteArray> fromDeciphered(const QByteArray& raw, const zip_stat_t& stat);
    // Whether fromDeciphered() can take the member's raw data: enciphered with traditional
    // PKWARE encryption, stored or deflated, and small enough to be held whole.
    static bool readsDeciphered(const zip_stat_t& stat);

private:
    qint64 readData(char* into, qint64 wanted);
    int dataError() const;
    int finish();
    qint64 end();
    qint64 fail(int code);
    qint64 failWith(int code, const QString& problem);
    bool passwordOpensAnother() const;

    zip_t* za_;
    zip_uint64_t index_;
    QByteArray password_;
    QString filePath_;
    const QString* sourceProblem_;
    QString member_;
    zip_stat_t stat_{};
    bool stated_ = false;
    qint64 size_ = 0;
    qint64 got_ = 0;
    std::unique_ptr<PkwareMemberReader> deciphering_; // enciphered members, read raw
    zip_file_t* file_ = nullptr;                      // the others, through libzip
    bool ended_ = false;
    int error_ = 0;
    QString problem_;
};

} // namespace nw
