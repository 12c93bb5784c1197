#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSaveFile>
#include <QString>

#include <sys/types.h>

#include <memory>

namespace nw {

// A file that is replaced only by a complete copy that has reached the disk: the bytes go to a
// temporary file beside it, which is flushed, synced and renamed over it, and then the folder
// entry is synced. Every write, the package commit, backups, copies and settings files alike,
// goes through here, so a full disk is handled the same way everywhere.
//
// A full disk first shows as a short write and only the next write says why, so a short write
// is never taken for the end: the rest is written until it is done or the system gives a
// reason. On any failure the temporary file goes and the old file stays as it was.
class DurableFile
{
public:
    explicit DurableFile(QString path);
    ~DurableFile();

    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Each step gives false on failure, with the reason in problem().
    bool open();
    // The file gets exactly these permission bits (an existing file's are kept otherwise).
    bool setMode(mode_t mode);
    bool write(QByteArrayView bytes);
    // The file's last-write time once committed; call it after the last write.
    bool setModificationTime(const QDateTime& time);
    bool commit();
    // Drops the temporary file; the old file stays. Safe to call at any point.
    void cancel();

    // For writers that seek back over what they wrote (the ZIP writer patches its headers).
    QFileDevice& device() { return *file_; }
    const QString& path() const { return path_; }

    // The system's reason for the last failure, "No space left on device" rather than
    // "Unknown error"; empty while nothing failed.
    const QString& problem() const { return problem_; }

    // The whole of a file in one durable write. Gives an empty text on success, else the
    // system's reason.
    static QString writeWholeFile(const QString& path, QByteArrayView bytes);

    // The folder whose entry a replacement changes (beside the target of a link), and a sync of
    // that entry, for writers that remove a file instead.
    static QString folderOf(const QString& path);
    static void syncFolderOf(const QString& path);

    // Test seam for the writers' own seams: after this many more bytes the disk is full, as a
    // real one is: a short write, then "No space left on device". When fewer bytes are written
    // in all, the commit fails. Negative disarms. Tests run as root, where permissions cannot
    // make a write fail.
    void simulateFullDiskAfter(qint64 bytes) { faultBudget_ = bytes; }

private:
    bool fail(const QString& problem);
    bool failWithDeviceError(const QString& fallback);

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    qint64 faultBudget_ = -1; // the test seam's bytes left for this write, -1 when disarmed
    QString problem_;
};

} // namespace nw
