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

QString DurableFile::linkRefusal()
{
    return QStringLiteral("it is a symbolic link, and nothing is written through one");
}

QString DurableFile::folderOf(const QString& path)
{
    // A followed link is replaced beside what it points to, so that is the folder whose entry
    // changes.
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

DurableFile::DurableFile(QString path, LinkAtTarget links) : path_(std::move(path)), links_(links) {}

DurableFile::~DurableFile()
{
    cancel();
}

bool DurableFile::chooseTarget(mode_t& mode)
{
    target_ = QFileInfo(path_).absoluteFilePath();
    struct stat status;
    if (::lstat(QFile::encodeName(target_).constData(), &status) != 0) {
        if (errno != ENOENT)
            return fail(systemReason(errno));
        mode = S_IRUSR | S_IWUSR;
        return true;
    }
    if (S_ISLNK(status.st_mode)) {
        const bool own = links_ == LinkAtTarget::FollowOwnLinkToFile && status.st_uid == ::getuid();
        const QString resolved = QFileInfo(target_).canonicalFilePath();
        if (!own || resolved.isEmpty() || ::stat(QFile::encodeName(resolved).constData(), &status) != 0)
            return fail(linkRefusal());
        target_ = resolved;
    }
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("it is not a regular file"));
    // Replacing a file needs only the folder's permission; a file the user made read-only is
    // left alone all the same.
    if (::access(QFile::encodeName(target_).constData(), W_OK) != 0)
        return fail(systemReason(errno));
    mode = status.st_mode & 07777;
    return true;
}

bool DurableFile::open()
{
    problem_.clear();
    cancel();
    mode_t mode = 0;
    if (!chooseTarget(mode))
        return false;
    // A fresh, unguessable name beside the target, created by us alone (O_EXCL) and private
    // from the start; the rename at the end needs it on the same file system.
    QByteArray name = QFile::encodeName(QFileInfo(target_).absolutePath() + QStringLiteral("/.") +
                                        QFileInfo(target_).fileName().left(40) + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(systemReason(errno));
    temporary_ = QFile::decodeName(name);
    file_ = std::make_unique<QFile>();
    // Unbuffered: Qt's buffer writes a full disk's short write as a failure of its own, without
    // the reason, and the small writes of the ZIP writer all pass through that buffer. Written
    // straight through, the short write is taken as done and the next write gets the reason.
    if (!file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const QString reason = file_->errorString();
        ::close(fd);
        return fail(reason);
    }
    return setMode(mode);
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
    if (!file_->flush())
        return failWithDeviceError(systemReason(EIO));
    const qint64 msecs = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0));
    times[1].tv_nsec = long(((msecs % 1000) + 1000) % 1000) * 1000000L;
    if (::futimens(file_->handle(), times) != 0)
        return fail(systemReason(errno));
    return true;
}

bool DurableFile::commit()
{
    if (!file_)
        return fail(QStringLiteral("not open"));
    if (faultBudget_ >= 0)
        return fail(systemReason(ENOSPC));
    if (!file_->flush())
        return failWithDeviceError(systemReason(EIO));
    // A file whose data never reached the disk must not replace the old one.
    if (::fsync(file_->handle()) != 0)
        return fail(systemReason(errno));
    file_->close();
    // rename() replaces whatever the path names now, a link planted meanwhile included, and
    // never writes through it.
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(systemReason(errno));
    file_.reset();
    temporary_.clear();
    syncFolderOf(target_);
    return true;
}

void DurableFile::cancel()
{
    if (!file_)
        return;
    file_->close();
    file_.reset();
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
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
