#pragma once

#include "DurableFile.h"

#include <QFile>
#include <QString>

#include <zip.h>

#include <memory>

namespace nw {

// The libzip source behind every package: reads the file through QFile and replaces it only by
// a complete, flushed and synced copy. libzip's own file source renames its temporary file
// without fsync, so a power loss right after a save could leave an empty or partial package.
//
// The object must outlive the zip_t opened on it: libzip's FREE does not delete it.
class AtomicZipSource
{
public:
    // What the source does when libzip asks it to remove the file (an archive left without
    // members). A package is never deleted that way: it becomes a valid, empty ZIP file.
    enum class WhenEmptied
    {
        RemoveFile,
        KeepEmptyArchive
    };

    // A package is written through a link only when it is the user's own link to a package
    // file; new files (exports) are never written through one.
    explicit AtomicZipSource(QString filePath, WhenEmptied whenEmptied = WhenEmptied::KeepEmptyArchive,
                             DurableFile::LinkAtTarget links = DurableFile::LinkAtTarget::FollowOwnLinkToFile);
    ~AtomicZipSource();

    AtomicZipSource(const AtomicZipSource&) = delete;
    AtomicZipSource& operator=(const AtomicZipSource&) = delete;

    // A new libzip source on this object, or nullptr with the error set. zip_open_from_source
    // takes it over on success; otherwise the caller frees it with zip_source_free.
    zip_source_t* create(zip_error_t* error);

    // The last failure in words ("cannot write /data: No space left on device"); empty when the
    // source has not failed.
    const QString& problem() const { return problem_; }

    // Test seam: the next write cycle of any source (after the given number of passing ones)
    // fails once it has written this many bytes (or, when the archive is smaller, at its
    // commit), as a full disk would. Negative disarms.
    static void failWritesAfterForTesting(qint64 bytes, int passingWrites = 0);

private:
    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command);

    zip_int64_t open();
    zip_int64_t read(void* data, zip_uint64_t length);
    zip_int64_t seek(QFileDevice& device, void* data, zip_uint64_t length);
    zip_int64_t stat(void* data, zip_uint64_t length);
    zip_int64_t beginWrite();
    zip_int64_t write(const void* data, zip_uint64_t length);
    zip_int64_t commitWrite();
    void rollbackWrite();
    zip_int64_t remove();

    zip_int64_t failWriter(int zipError);
    zip_int64_t fail(int zipError, const QString& problem, int systemError = 0);
    QString cannotWrite(const QString& reason) const;

    QString filePath_;
    WhenEmptied whenEmptied_;
    DurableFile::LinkAtTarget links_;
    QFile reader_;
    std::unique_ptr<DurableFile> writer_;
    zip_error_t error_;
    QString problem_;
};

} // namespace nw
