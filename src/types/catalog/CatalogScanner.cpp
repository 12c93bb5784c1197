#include "CatalogScanner.h"

#include "CatalogDate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nw {

namespace {

qint32 attributesOf(const struct stat& status, const QByteArray& name)
{
    qint32 attr = S_ISDIR(status.st_mode) ? 16 : 32;
    if ((status.st_mode & S_IWUSR) == 0)
        attr |= 1;
    if (name.startsWith('.'))
        attr |= 2;
    return attr;
}

// Local time as QDateTime gives it, but through localtime_r alone: QDateTime looks the time zone
// up again for every conversion, a sixth of a scan's time. The scan reads the zone once (tzset).
double lastWriteOf(const struct stat& status)
{
    struct tm local;
    if (!localtime_r(&status.st_mtim.tv_sec, &local))
        return 0;
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (tm_sec 60) is the last moment of its minute, as QTime has no 60th second.
    const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    return delphiDateTime(date, seconds * 1000 + int(status.st_mtim.tv_nsec / 1000000));
}

QByteArray childPath(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString problem(const QByteArray& path, int error)
{
    return QStringLiteral("%1: %2").arg(QFile::decodeName(path), qt_error_string(error));
}

// Closes what it holds on every way out.
class OpenFolder
{
public:
    explicit OpenFolder(int descriptor) : dir_(descriptor >= 0 ? fdopendir(descriptor) : nullptr)
    {
        if (descriptor >= 0 && !dir_)
            ::close(descriptor);
    }
    ~OpenFolder()
    {
        if (dir_)
            closedir(dir_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    DIR* dir() const { return dir_; }

private:
    DIR* dir_;
};

} // namespace

// A folder found but not yet listed.
struct CatalogScanner::PendingFolder
{
    QByteArray path; // as the file system names it: not every name is valid UTF-8
    QString name;
    qint32 attr = 16;
    int parent = -1;
};

struct CatalogScanner::Listing
{
    CatalogScan& result;
    std::vector<PendingFolder> pending;
    std::vector<std::pair<dev_t, ino_t>> identities; // by position in result.folders
};

CatalogScanner::CatalogScanner(ScanProgress& progress, FolderListed folderListed)
    : progress_(progress), folderListed_(std::move(folderListed))
{
}

QString CatalogScanner::volumeLabelOf(const QString& path)
{
    const QStorageInfo volume(path);
    if (!volume.isValid())
        return {};
    const QString mountPoint = QFileInfo(volume.rootPath()).canonicalFilePath();
    return mountPoint == QFileInfo(path).canonicalFilePath() ? volume.name() : QString();
}

CatalogScan CatalogScanner::scan(const QString& rootPath)
{
    CatalogScan result;
    result.rootPath = QDir::cleanPath(QFileInfo(rootPath).absoluteFilePath());
    result.scanTime = delphiDateTime(QDateTime::currentDateTime());
    // localtime_r reads the zone only when told to; a zone changed since the last scan counts.
    tzset();

    // The root is what the user chose, even through a link; below it no link is followed.
    const QByteArray root = QFile::encodeName(result.rootPath);
    const int rootDescriptor = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor < 0) {
        result.ok = false;
        result.error = problem(root, errno);
        return result;
    }

    Listing listing{result, {}, {}};
    listing.pending.push_back({root, QFileInfo(result.rootPath).fileName(), 16, -1});
    int descriptor = rootDescriptor;
    while (!listing.pending.empty()) {
        PendingFolder folder = std::move(listing.pending.back());
        listing.pending.pop_back();
        int openError = 0;
        if (descriptor < 0) {
            descriptor = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            openError = errno;
        }
        const bool listed = list(listing, std::move(folder), descriptor, openError);
        descriptor = -1;
        if (!listed || progress_.isCancelled()) {
            CatalogScan cancelled;
            cancelled.rootPath = result.rootPath;
            cancelled.cancelled = true;
            return cancelled;
        }
        if (folderListed_)
            folderListed_();
    }
    result.volumeLabel = volumeLabelOf(result.rootPath);
    return result;
}

bool CatalogScanner::list(Listing& listing, PendingFolder folder, int descriptor, int openError)
{
    CatalogScan& result = listing.result;
    const int index = int(result.folders.size());
    result.folders.push_back({folder.name, QFile::decodeName(folder.path), folder.attr, folder.parent, {}});
    listing.identities.emplace_back();
    progress_.folders.fetch_add(1, std::memory_order_relaxed);

    OpenFolder open(descriptor);
    struct stat self;
    if (!open.dir() || fstat(dirfd(open.dir()), &self) != 0) {
        result.unreadable << problem(folder.path, descriptor < 0 ? openError : errno);
        return true;
    }
    // Without links only a mount of a folder inside its own tree leads back to an ancestor.
    listing.identities.back() = {self.st_dev, self.st_ino};
    for (int ancestor = folder.parent; ancestor >= 0; ancestor = result.folders[size_t(ancestor)].parent) {
        if (listing.identities[size_t(ancestor)] == listing.identities.back()) {
            result.unreadable
                << QStringLiteral("%1: not entered, it is mounted inside itself").arg(QFile::decodeName(folder.path));
            return true;
        }
    }

    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = readdir(open.dir())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    if (errno != 0)
        result.unreadable << problem(folder.path, errno);
    std::sort(names.begin(), names.end());

    std::vector<PendingFolder> subfolders;
    for (const QByteArray& name : names) {
        if (progress_.isCancelled())
            return false;
        struct stat status;
        if (fstatat(dirfd(open.dir()), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone since the listing, or not to be looked at: still an entry of the folder.
            result.folders[size_t(index)].files.push_back({QFile::decodeName(name), 0, 32, 0});
            progress_.files.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        const qint32 attr = attributesOf(status, name);
        if (S_ISDIR(status.st_mode)) {
            subfolders.push_back({childPath(folder.path, name), QFile::decodeName(name), attr, index});
            continue;
        }
        result.folders[size_t(index)].files.push_back(
            {QFile::decodeName(name), qint64(status.st_size), attr, lastWriteOf(status)});
        progress_.files.fetch_add(1, std::memory_order_relaxed);
    }
    // Last pushed is first listed: the subfolders come out in name order, each right after the
    // subtrees of the ones before it.
    std::move(subfolders.rbegin(), subfolders.rend(), std::back_inserter(listing.pending));
    return true;
}

} // namespace nw
