#include "MemberTransfer.h"

#include "AtomicZipSource.h"
#include "CodePage.h"
#include "PackageArchive.h"
#include "TransferControl.h"
#include "ZipSourceCall.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <new>

namespace nw {

namespace {

constexpr zip_uint32_t deflateLevel = 6; // as every other write of a package deflates

std::atomic<bool> throwOnNextCopyRead{false};

QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString openProblem(int code)
{
    switch (code) {
    case ZIP_ER_NOENT:
        return QStringLiteral("no such file");
    case ZIP_ER_NOZIP:
        return QStringLiteral("not a ZIP archive");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return QStringLiteral("truncated or damaged archive");
    default:
        return libzipText(code);
    }
}

QString readProblem(int code, const QString& member)
{
    switch (code) {
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("member %1 cannot be opened with the package password").arg(member);
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("member %1 is corrupt or the package password is wrong").arg(member);
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("member %1 is compressed with a method this program cannot read").arg(member);
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("member %1 is encrypted with a method this program cannot read").arg(member);
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
        return QStringLiteral("member %1 is truncated or damaged").arg(member);
    default:
        return QStringLiteral("member %1 cannot be read: %2").arg(member, libzipText(code));
    }
}

// The package the copies come from, open for reading while the target is written.
class SourceArchive
{
public:
    explicit SourceArchive(const QString& path) : path_(path)
    {
        int code = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!za_)
            throw ArchiveError(path, openProblem(code));
        // The first member of a name (in either separator) is the one every reader finds.
        const zip_int64_t count = zip_get_num_entries(za_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            const QString key = name ? memberKeyOf(QString::fromUtf8(name)) : QString();
            if (!key.isEmpty() && !indexes_.contains(key))
                indexes_.insert(key, zip_uint64_t(i));
        }
    }
    ~SourceArchive()
    {
        if (za_)
            zip_discard(za_);
    }
    SourceArchive(const SourceArchive&) = delete;
    SourceArchive& operator=(const SourceArchive&) = delete;

    zip_t* get() const { return za_; }

    zip_uint64_t indexOf(const QString& storedName) const
    {
        const auto found = indexes_.constFind(memberKeyOf(storedName));
        if (found == indexes_.constEnd())
            throw ArchiveError(path_, QStringLiteral("member %1 is missing").arg(memberKeyOf(storedName)));
        return found.value();
    }

private:
    QString path_;
    zip_t* za_ = nullptr;
    QHash<QString, zip_uint64_t> indexes_;
};

// What went wrong while a member of the source was read into the target, told after the commit
// failed (libzip reports only that a source failed, not which).
struct ReadFailure
{
    QString problem;
};

// A libzip source reading one member of the source archive, never more than it states, so that
// a damaged member cannot fill the disk, and stopping when the control asks.
class MemberReader
{
public:
    MemberReader(zip_t* source, zip_uint64_t index, const QByteArray& password, QString member, qint64 size,
                 time_t modified, TransferControl* control, ReadFailure& failure)
        : source_(source), index_(index), password_(password), member_(std::move(member)), size_(size),
          modified_(modified), control_(control), failure_(failure)
    {
        zip_error_init(&error_);
    }
    ~MemberReader()
    {
        if (file_)
            zip_fclose(file_);
        zip_error_fini(&error_);
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* reader = static_cast<MemberReader*>(state);
        if (command == ZIP_SOURCE_FREE) {
            delete reader;
            return 0;
        }
        return guardedZipSourceCall([&] { return reader->handle(data, length, command); },
                                    [&](int code, const QString& problem) { return reader->failWith(problem, code); });
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            got_ = 0;
            file_ =
                zip_fopen_index_encrypted(source_, index_, 0, password_.isEmpty() ? nullptr : password_.constData());
            if (!file_)
                return fail(zip_error_code_zip(zip_get_error(source_)));
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
            if (file_) {
                const int code = zip_fclose(file_);
                file_ = nullptr;
                if (code != 0)
                    return fail(code);
            }
            return 0;
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t))
                return fail(ZIP_ER_INVAL);
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(size_);
            st->mtime = modified_;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t read(void* data, zip_uint64_t length)
    {
        if (throwOnNextCopyRead.exchange(false))
            throw std::bad_alloc();
        if (control_ && control_->cancelled()) {
            zip_error_set(&error_, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        if (!file_)
            return fail(ZIP_ER_INTERNAL);
        // One byte more than stated is asked for at the end, to see whether there is more.
        const zip_uint64_t left = got_ < size_ ? zip_uint64_t(size_ - got_) : 1;
        const zip_int64_t read = zip_fread(file_, data, std::min(length, left));
        if (read < 0)
            return fail(zip_error_code_zip(zip_file_get_error(file_)));
        if (read > 0 && got_ >= size_)
            return failWith(QStringLiteral("member %1 holds more than its stated size").arg(member_));
        if (read == 0 && got_ < size_)
            return failWith(QStringLiteral("member %1 is truncated or damaged").arg(member_));
        got_ += read;
        return read;
    }

    zip_int64_t fail(int code) { return failWith(readProblem(code, member_), code); }

    zip_int64_t failWith(const QString& problem, int code = ZIP_ER_INCONS)
    {
        if (failure_.problem.isEmpty())
            failure_.problem = problem;
        zip_error_set(&error_, code, 0);
        return -1;
    }

    zip_t* source_;
    zip_uint64_t index_;
    QByteArray password_;
    QString member_;
    qint64 size_;
    time_t modified_;
    TransferControl* control_;
    ReadFailure& failure_;
    zip_file_t* file_ = nullptr;
    qint64 got_ = 0;
    zip_error_t error_;
};

// The target, written through the source that replaces the file only by a complete, synced copy.
class TargetArchive
{
public:
    TargetArchive(const QString& path, bool newTarget) : path_(path), file_(path)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = file_.create(&error);
        if (source)
            za_ = zip_open_from_source(source, ZIP_CREATE | (newTarget ? ZIP_TRUNCATE : 0), &error);
        if (!za_) {
            if (source)
                zip_source_free(source);
            const int code = zip_error_code_zip(&error);
            zip_error_fini(&error);
            throw ArchiveError(path, file_.problem().isEmpty() ? openProblem(code) : file_.problem());
        }
        zip_error_fini(&error);
        const zip_int64_t count = zip_get_num_entries(za_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char* name = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
                names_.insert(memberKeyOf(QString::fromUtf8(name)));
        }
    }
    ~TargetArchive()
    {
        if (za_)
            zip_discard(za_);
    }
    TargetArchive(const TargetArchive&) = delete;
    TargetArchive& operator=(const TargetArchive&) = delete;

    zip_t* get() const { return za_; }

    // Adds the data as a new member with the package's compression (none when asked, or for the
    // kinds of file that are compressed already), time and encryption; a member of that name (in
    // either separator) is never replaced. Takes the data over.
    void add(const QString& name, zip_source_t* data, time_t modified, const QByteArray& password,
             bool keepStored = false)
    {
        const QString key = memberKeyOf(name);
        if (key.isEmpty() || key.endsWith(QLatin1Char('/')) || names_.contains(key)) {
            zip_source_free(data);
            throw ArchiveError(path_, key.isEmpty() || key.endsWith(QLatin1Char('/'))
                                          ? QStringLiteral("invalid member name \"%1\"").arg(name)
                                          : QStringLiteral("member %1 is there already").arg(key));
        }
        names_.insert(key);
        const zip_int64_t index = zip_file_add(za_, key.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            raise();
        }
        const auto at = zip_uint64_t(index);
        const bool stored = keepStored || isStoredUncompressed(key);
        if (zip_set_file_compression(za_, at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : deflateLevel) < 0)
            raise();
        // The time first: the encryption header's check byte is derived from it.
        if (zip_file_set_mtime(za_, at, modified, 0) < 0)
            raise();
        if (!password.isEmpty() && zip_file_set_encryption(za_, at, ZIP_EM_TRAD_PKWARE, password.constData()) < 0)
            raise();
    }

    void follow(TransferControl* control)
    {
        if (!control)
            return;
        zip_register_progress_callback_with_state(
            za_, 0.001, [](zip_t*, double done, void* state) { static_cast<TransferControl*>(state)->report(done); },
            nullptr, control);
        zip_register_cancel_callback_with_state(
            za_, [](zip_t*, void* state) { return static_cast<TransferControl*>(state)->cancelled() ? 1 : 0; }, nullptr,
            control);
    }

    // Commits; the destructor discards everything after a failure.
    bool close()
    {
        if (zip_close(za_) < 0)
            return false;
        za_ = nullptr;
        return true;
    }

    [[noreturn]] void raise() const
    {
        const int code = zip_error_code_zip(zip_get_error(za_));
        throw ArchiveError(path_, file_.problem().isEmpty() ? libzipText(code) : file_.problem());
    }

private:
    QString path_;
    AtomicZipSource file_; // outlives za_
    zip_t* za_ = nullptr;
    QSet<QString> names_;
};

} // namespace

void throwInNextMemberCopyForTesting(bool armed)
{
    throwOnNextCopyRead = armed;
}

void transferMembers(const MemberTransferJob& job, TransferControl* control)
{
    const QByteArray password = toCodePage(job.password);
    std::unique_ptr<SourceArchive> source;
    if (!job.copies.empty())
        source = std::make_unique<SourceArchive>(job.sourcePath);
    // The open package's other writers (a copy on a worker thread) wait until this commit is done.
    const std::lock_guard<std::mutex> turn(packageWriteLock());
    TargetArchive target(job.targetPath, job.newTarget);
    ReadFailure failure;

    const time_t now = std::time(nullptr);
    for (const MemberWrite& write : job.writes) {
        // libzip reads the buffer only while it commits, and the job outlives that.
        zip_source_t* data =
            zip_source_buffer(target.get(), write.bytes.constData(), zip_uint64_t(write.bytes.size()), 0);
        if (!data)
            target.raise();
        target.add(write.name, data, now, password);
    }
    for (const MemberCopy& copy : job.copies) {
        const zip_uint64_t index = source->indexOf(copy.from);
        zip_stat_t st;
        if (zip_stat_index(source->get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            throw ArchiveError(job.sourcePath,
                               readProblem(zip_error_code_zip(zip_get_error(source->get())), memberKeyOf(copy.from)));
        }
        // Copies keep the time their member had. One its writer left uncompressed (a stored
        // file, or data deflate could not shrink) stays so: deflating a large file again would
        // take long and win nothing.
        const time_t modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : now;
        const bool keepStored =
            (st.valid & ZIP_STAT_COMP_METHOD) &&
            (st.comp_method == ZIP_CM_STORE || ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size >= st.size));
        auto* reader = new MemberReader(source->get(), index, password, memberKeyOf(copy.from), qint64(st.size),
                                        modified, control, failure);
        zip_source_t* data = zip_source_function(target.get(), &MemberReader::callback, reader);
        if (!data) {
            delete reader;
            target.raise();
        }
        target.add(copy.to, data, modified, password, keepStored);
    }

    target.follow(control);
    if (target.close())
        return;
    if (!failure.problem.isEmpty())
        throw ArchiveError(job.sourcePath, failure.problem);
    if (control && control->cancelled())
        throw ArchiveError(job.targetPath, PackageArchive::cancelledProblem());
    target.raise();
}

} // namespace nw
