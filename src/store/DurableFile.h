#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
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
//
// A new file is private to the user (mode 0600); a file that is replaced keeps its mode. A
// symbolic link at the path is never written through: someone who can write the folder could
// have planted it to have us write elsewhere. Only the package the user opened through a link
// of their own follows it (see LinkAtTarget). Should a link appear at the path after the file
// was opened, the rename replaces the link itself, never what it points to.
class DurableFile
{
public:
    enum class LinkAtTarget
    {
        Refuse,
        // Follows a link that belongs to the user and leads to an existing regular file.
        FollowOwnLinkToFile,
    };

    explicit DurableFile(QString path, LinkAtTarget links = LinkAtTarget::Refuse);
    ~DurableFile();

    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Each step gives false on failure, with the reason in problem().
    bool open();
    // The file gets exactly these permission bits (otherwise an existing file's are kept and a
    // new file is 0600).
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

    // The reason given when the path is a symbolic link that is not followed.
    static QString linkRefusal();

    // The folder whose entry a replacement changes (beside the target of a link that is
    // followed), and a sync of that entry, for writers that remove a file instead.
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
    // Where the bytes go and with which mode; false with the problem set when not allowed.
    bool chooseTarget(mode_t& mode);

    QString path_;
    LinkAtTarget links_;
    QString target_;    // path_, or where the followed link leads
    QString temporary_; // beside target_ while open
    std::unique_ptr<QFile> file_;
    qint64 faultBudget_ = -1; // the test seam's bytes left for this write, -1 when disarmed
    QString problem_;
};

} // namespace nw
