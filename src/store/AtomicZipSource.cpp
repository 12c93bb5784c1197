/*
 * Serves libzip's source callback for one package file. Reads go through a QFile. Each write cycle
 * runs from BEGIN_WRITE to COMMIT_WRITE or ROLLBACK_WRITE through a DurableFile, which holds the
 * temporary copy until it is committed. Every failure goes through fail, which stores the libzip
 * code in error_ for the ERROR command and the wording in problem_. Two process-wide atomics arm a
 * simulated full disk for tests, and each new write cycle consumes them.
 */
#include "AtomicZipSource.h"
#include "ZipSourceCall.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <new>

namespace nw {

namespace {

// Negative means disarmed. beginWrite takes the value with exchange, so an armed fault reaches one
// write cycle only.
std::atomic<qint64> armedWriteLimit{-1};
// Write cycles still allowed to pass before the armed fault is handed to a writer.
std::atomic<int> writesBeforeTheFault{0};

// An end of central directory record and nothing else: a ZIP archive without members.
const char emptyArchive[22] = {'P', 'K', 5, 6};

} // namespace

// error_ is initialised here and finalised in the destructor; fail and the ERROR command use it in
// between.
AtomicZipSource::AtomicZipSource(QString filePath, WhenEmptied whenEmptied, DurableFile::LinkAtTarget links)
    : filePath_(std::move(filePath)), whenEmptied_(whenEmptied), links_(links)
{
    zip_error_init(&error_);
}

AtomicZipSource::~AtomicZipSource()
{
    zip_error_fini(&error_);
}

void AtomicZipSource::failWritesAfterForTesting(qint64 bytes, int passingWrites)
{
    // The pass count is stored before the limit is armed; beginWrite counts passes only while the
    // limit is non-negative.
    writesBeforeTheFault = passingWrites;
    armedWriteLimit = bytes;
}

zip_source_t* AtomicZipSource::create(zip_error_t* error)
{
    return zip_source_function_create(&AtomicZipSource::callback, this, error);
}

zip_int64_t AtomicZipSource::callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    // userdata is the object given to zip_source_function_create in create, so it must still be
    // alive here. fail is also passed to guardedZipCallback, next to the handler.
    auto* self = static_cast<AtomicZipSource*>(userdata);
    return guardedZipCallback([&] { return self->handle(data, length, command); },
                              [&](int zipError, const QString& problem) { return self->fail(zipError, problem); });
}

zip_int64_t AtomicZipSource::handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return open();
    case ZIP_SOURCE_READ:
        return read(data, length);
    case ZIP_SOURCE_CLOSE:
        reader_.close();
        return 0;
    case ZIP_SOURCE_STAT:
        return stat(data, length);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SEEK:
        return seek(reader_, data, length);
    case ZIP_SOURCE_TELL:
        return reader_.pos();
    case ZIP_SOURCE_BEGIN_WRITE:
        return beginWrite();
    case ZIP_SOURCE_WRITE:
        return write(data, length);
    case ZIP_SOURCE_SEEK_WRITE:
        // writer_ exists only between BEGIN_WRITE and COMMIT or ROLLBACK, so the write-side
        // commands check for it first.
        if (!writer_)
            return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: seek without a write"));
        return seek(writer_->device(), data, length);
    case ZIP_SOURCE_TELL_WRITE:
        if (!writer_)
            return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: tell without a write"));
        return writer_->device().pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        return commitWrite();
    case ZIP_SOURCE_ROLLBACK_WRITE:
        rollbackWrite();
        return 0;
    case ZIP_SOURCE_REMOVE:
        return remove();
    case ZIP_SOURCE_ACCEPT_EMPTY:
        // A zero-byte file holds nothing that could be lost; it opens as a package without
        // members, as a file that was created but never written should.
        return 1;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_ACCEPT_EMPTY, -1);
    default:
        // Any command left out of the SUPPORTS bitmap is refused with ZIP_ER_OPNOTSUPP.
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t AtomicZipSource::open()
{
    // Closing first lets a repeated OPEN start again at the file's beginning instead of failing on
    // an already open device.
    reader_.close();
    reader_.setFileName(filePath_);
    if (!reader_.open(QIODevice::ReadOnly))
        return fail(ZIP_ER_OPEN, QStringLiteral("cannot read: %1").arg(reader_.errorString()));
    return 0;
}

zip_int64_t AtomicZipSource::read(void* data, zip_uint64_t length)
{
    // One call reads at most 1 GiB (1 << 30 bytes). For example, a request of 3 GiB returns up to
    // 1 GiB, and libzip asks again for the rest.
    const qint64 wanted = qint64(std::min<zip_uint64_t>(length, zip_uint64_t(1) << 30));
    const qint64 got = reader_.read(static_cast<char*>(data), wanted);
    if (got < 0)
        return fail(ZIP_ER_READ, QStringLiteral("cannot read: %1").arg(reader_.errorString()));
    return got;
}

zip_int64_t AtomicZipSource::seek(QFileDevice& device, void* data, zip_uint64_t length)
{
    // data holds libzip's seek arguments; the helper resolves them against the device's current
    // position and size. The same code serves the reader and, for SEEK_WRITE, the writer's device.
    const zip_int64_t offset =
        zip_source_seek_compute_offset(zip_uint64_t(device.pos()), zip_uint64_t(device.size()), data, length, &error_);
    // Offsets come from the archive itself: one outside the file means it is cut off or damaged.
    if (offset < 0)
        return fail(ZIP_ER_SEEK, QStringLiteral("truncated or damaged archive"));
    if (!device.seek(offset))
        return fail(ZIP_ER_SEEK, QStringLiteral("cannot seek: %1").arg(device.errorString()));
    return 0;
}

zip_int64_t AtomicZipSource::stat(void* data, zip_uint64_t length)
{
    if (length < sizeof(zip_stat_t))
        return fail(ZIP_ER_INVAL, QStringLiteral("internal error: stat buffer too small"));
    const QFileInfo info(filePath_);
    // libzip recognises a missing archive (to create it) only by this pair of codes.
    if (!info.exists())
        return fail(ZIP_ER_READ, QStringLiteral("no such file"), ENOENT);
    if (!info.isFile())
        return fail(ZIP_ER_OPEN, QStringLiteral("not a file"));

    auto* st = static_cast<zip_stat_t*>(data);
    zip_stat_init(st);
    st->size = zip_uint64_t(info.size());
    // Only the size and the modification time are reported as valid; libzip works out the rest
    // from the archive.
    st->mtime = time_t(info.lastModified().toSecsSinceEpoch());
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

zip_int64_t AtomicZipSource::beginWrite()
{
    writer_ = std::make_unique<DurableFile>(filePath_, links_);
    if (!writer_->open()) {
        // The reason is taken before reset, because it belongs to the writer that reset destroys.
        const QString reason = writer_->problem();
        writer_.reset();
        return fail(ZIP_ER_TMPOPEN, cannotWrite(reason));
    }
    // For example, failWritesAfterForTesting(100, 2): the first two cycles only count down, and
    // the third gets a limit of 100 bytes and disarms. When nothing is armed, the exchange hands
    // -1 to the writer.
    if (writesBeforeTheFault > 0 && armedWriteLimit >= 0)
        --writesBeforeTheFault;
    else
        writer_->simulateFullDiskAfter(armedWriteLimit.exchange(-1));
    return 0;
}

zip_int64_t AtomicZipSource::write(const void* data, zip_uint64_t length)
{
    if (!writer_)
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: write without a begin"));
    if (!writer_->write(QByteArrayView(static_cast<const char*>(data), qsizetype(length))))
        return failWriter(ZIP_ER_WRITE);
    // libzip expects the number of bytes taken; a short count would count as a partial write.
    return zip_int64_t(length);
}

zip_int64_t AtomicZipSource::commitWrite()
{
    if (!writer_)
        return fail(ZIP_ER_INTERNAL, QStringLiteral("internal error: commit without a begin"));
    if (!writer_->commit())
        return failWriter(ZIP_ER_WRITE);
    // A committed writer is dropped at once, so a later SEEK_WRITE or TELL_WRITE without a new
    // begin is refused.
    writer_.reset();
    return 0;
}

void AtomicZipSource::rollbackWrite()
{
    writer_.reset(); // the uncommitted temporary file goes with it
}

zip_int64_t AtomicZipSource::remove()
{
    // A file that is already gone counts as removed.
    if (!QFileInfo::exists(filePath_))
        return 0;
    if (whenEmptied_ == WhenEmptied::RemoveFile) {
        QFile file(filePath_);
        if (!file.remove())
            return fail(ZIP_ER_REMOVE, QStringLiteral("cannot remove: %1").arg(file.errorString()));
        // The folder is synced so that the removal itself survives a power loss.
        DurableFile::syncFolderOf(filePath_);
        return 0;
    }
    // A kept package is replaced by the empty archive through the same durable write cycle as a
    // save.
    if (beginWrite() < 0)
        return -1;
    if (write(emptyArchive, sizeof emptyArchive) < 0) {
        // rollbackWrite leaves no writer behind whatever state write left.
        rollbackWrite();
        return -1;
    }
    return commitWrite();
}

zip_int64_t AtomicZipSource::failWriter(int zipError)
{
    // The writer may already be gone, and then the reason stays empty.
    const QString reason = writer_ ? writer_->problem() : QString();
    writer_.reset();
    return fail(zipError, cannotWrite(reason));
}

zip_int64_t AtomicZipSource::fail(int zipError, const QString& problem, int systemError)
{
    // Returning -1 lets every command handler hand this result straight back to libzip.
    zip_error_set(&error_, zipError, systemError);
    problem_ = problem;
    return -1;
}

QString AtomicZipSource::cannotWrite(const QString& reason) const
{
    // Most failures are the folder's (a full disk, no permission); a refused link is the file's.
    if (reason == DurableFile::linkRefusal())
        return QStringLiteral("cannot write %1: %2").arg(filePath_, reason);
    return QStringLiteral("cannot write %1: %2").arg(DurableFile::folderOf(filePath_), reason);
}

} // namespace nw
