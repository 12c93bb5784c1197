#pragma once

#include "AtomicZipSource.h"

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <ctime>
#include <mutex>

namespace nw {

class PkwareFileSource;
struct TransferControl;

// One zip_open ... zip_close cycle on a package file through its atomic source: the one way a
// package is opened, changed and committed. Opened for writing, it takes the package writers'
// turn (packageWriteLock) until it ends. Anything but a successful commit() discards every
// change and leaves the file as it was. Every failure is thrown as an ArchiveError naming the
// file, in the words of zipProblem().
class ZipSession
{
public:
    // flags as zip_open's: ZIP_RDONLY to read; ZIP_CREATE (and ZIP_TRUNCATE) to write.
    ZipSession(const QString& filePath, int flags);
    ~ZipSession();
    ZipSession(const ZipSession&) = delete;
    ZipSession& operator=(const ZipSession&) = delete;

    zip_t* get() const { return za_; }
    const QString& filePath() const { return filePath_; }
    // What the file's source said of its last failure, for the words of a problem.
    const QString& sourceProblem() const { return source_.problem(); }

    // The first member whose name, with either separator, is the given one; -1 when none is.
    zip_int64_t find(const QString& givenName) const;
    // The first member stored exactly under the given name's key or under its "\" form; -1
    // when none is.
    zip_int64_t findStored(const QString& givenName) const;

    [[noreturn]] void raise(const QString& member = {}) const;
    [[noreturn]] void raiseProblem(const QString& problem) const;
    void check(zip_int64_t result, const QString& member = {}) const;

    enum class NameCheck
    {
        ReplaceExisting, // a member of the name (in either separator) is replaced
        KnownNew         // the caller made sure no member has the name
    };

    // Adds the data as a member under the name (stored as given), with the package's compression
    // (deflated at level 6 unless the method is ZIP_CM_STORE), the time and, when there is a
    // password, traditional PKWARE encryption. Takes the data over, also when it fails.
    void add(const QString& name, zip_source_t* data, zip_int32_t method, time_t modified, const QByteArray& password,
             NameCheck naming = NameCheck::ReplaceExisting);
    // The bytes as a member, stored or deflated as the name's kind of file wants
    // (isStoredUncompressed). libzip reads them while the session commits; they must live as long.
    void addBytes(const QString& name, const QByteArray& bytes, time_t modified, const QByteArray& password,
                  NameCheck naming = NameCheck::ReplaceExisting);
    // The file, enciphered by its source, under the name, replacing a member of that name.
    void addEnciphered(const QString& name, PkwareFileSource& file);

    // Progress and cancel of the commit, asked by libzip while it writes the new file; its
    // progress is told as the part of the whole from the given share on.
    void follow(TransferControl* control, double doneBefore = 0.0);

    // Writes the new file and replaces the old one by it.
    void commit();

private:
    zip_uint64_t insert(const QString& name, zip_source_t* data, NameCheck naming);

    struct Progress
    {
        TransferControl* control = nullptr;
        double doneBefore = 0.0;
        QString problem; // of a callback that failed
    };

    std::unique_lock<std::mutex> turn_; // before the archive: released after it is discarded
    QString filePath_;
    AtomicZipSource source_; // outlives za_
    zip_t* za_ = nullptr;
    Progress progress_;
};

} // namespace nw
