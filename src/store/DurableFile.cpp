#include "DurableFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nw {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString DurableFile::writeWholeFile(const QString& path, QByteArrayView bytes)
{
    DurableFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return {};
    return file.problem();
}

QString DurableFile::folderOf(const QString& path)
{
    // QSaveFile writes beside the target of a link, so that is the folder whose entry changes.
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absolutePath();
    return info.absolutePath();
}

void DurableFile::syncFolderOf(const QString& path)
{
    // A rename is durable only once the folder entry is on disk too. A failure here is not
    // reported: the new file is already in place, and saying the write failed would make the
    // user distrust a file that is in fact complete.
    const int fd = ::open(QFile::encodeName(folderOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

DurableFile::DurableFile(QString path) : path_(std::move(path)) {}

DurableFile::~DurableFile()
{
    cancel();
}

bool DurableFile::open()
{
    problem_.clear();
    file_ = std::make_unique<QSaveFile>(path_);
    // Never fall back to writing the file in place: that is exactly the half-written file this
    // class exists to prevent.
    file_->setDirectWriteFallback(false);
    // Unbuffered: Qt's buffer writes a full disk's short write as a failure of its own, without
    // the reason, and the small writes of the ZIP writer all pass through that buffer. Written
    // straight through, the short write is taken as done and the next write gets the reason.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file_->errorString();
        file_.reset();
        return fail(reason);
    }
    return true;
}

bool DurableFile::setMode(mode_t mode)
{
    if (!file_)
        return fail(QStringLiteral("not open"));
    if (::fchmod(file_->handle(), mode & 07777) != 0)
        return fail(systemReason(errno));
    return true;
}

bool DurableFile::write(QByteArrayView bytes)
{
    if (!file_)
        return fail(QStringLiteral("not open"));
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 wanted = bytes.size() - done;
        if (faultBudget_ >= 0) {
            if (faultBudget_ == 0)
                return fail(systemReason(ENOSPC));
            wanted = std::min(wanted, faultBudget_);
        }
        const qint64 written = file_->write(bytes.data() + done, wanted);
        if (written <= 0)
            return failWithDeviceError(systemReason(EIO));
        done += written;
        if (faultBudget_ >= 0)
            faultBudget_ -= written;
    }
    return true;
}

bool DurableFile::setModificationTime(const QDateTime& time)
{
    if (!file_)
        return fail(QStringLiteral("not open"));
    // Bytes still in Qt's buffer would be written after the time is set and move it again.
    if (!file_->flush())
        return failWithDeviceError(systemReason(EIO));
    if (!file_->setFileTime(time, QFileDevice::FileModificationTime))
        return failWithDeviceError(systemReason(EIO));
    return true;
}

bool DurableFile::commit()
{
    if (!file_)
        return fail(QStringLiteral("not open"));
    if (faultBudget_ >= 0)
        return fail(systemReason(ENOSPC));
    // Data still in Qt's buffer may meet the full disk only now.
    if (!file_->flush())
        return failWithDeviceError(systemReason(EIO));
    // QSaveFile syncs before its rename but ignores a failed sync; a file whose data never
    // reached the disk must not replace the old one.
    if (::fsync(file_->handle()) != 0)
        return fail(systemReason(errno));
    if (!file_->commit()) {
        const QString reason = file_->errorString();
        file_.reset();
        return fail(reason);
    }
    file_.reset();
    syncFolderOf(path_);
    return true;
}

void DurableFile::cancel()
{
    if (!file_)
        return;
    file_->cancelWriting();
    file_.reset(); // QSaveFile removes its uncommitted temporary file
}

bool DurableFile::fail(const QString& problem)
{
    problem_ = problem;
    cancel();
    return false;
}

bool DurableFile::failWithDeviceError(const QString& fallback)
{
    const bool known = file_ && file_->error() != QFileDevice::NoError && !file_->errorString().isEmpty() &&
                       file_->errorString() != QLatin1String("Unknown error");
    return fail(known ? file_->errorString() : fallback);
}

} // namespace nw
