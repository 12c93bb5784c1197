#include "PackageCopySource.h"

#include "ArchiveError.h"
#include "BranchCopy.h"
#include "TransferControl.h"
#include "ZipSourceCall.h"

#include <QFile>

#include <atomic>
#include <new>

namespace nw {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString zipOpenProblem(int code)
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
        return zipErrorText(code);
    }
}

namespace {

std::atomic<bool> throwOnNextCopyRead{false};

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
        return QStringLiteral("member %1 cannot be read: %2").arg(member, zipErrorText(code));
    }
}

} // namespace

void throwInNextMemberCopyForTesting(bool armed)
{
    throwOnNextCopyRead = armed;
}

// A libzip source reading one member of the source archive, never more than it states, so that
// a damaged member cannot fill the disk, and stopping when the control asks.
class PackageCopySource::Reader
{
public:
    Reader(zip_t* source, zip_uint64_t index, const QByteArray& password, QString member, qint64 size, time_t modified,
           TransferControl* control, QString& failure)
        : source_(source), index_(index), password_(password), member_(std::move(member)), size_(size),
          modified_(modified), control_(control), failure_(failure)
    {
        zip_error_init(&error_);
    }
    ~Reader()
    {
        if (file_)
            zip_fclose(file_);
        zip_error_fini(&error_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* reader = static_cast<Reader*>(state);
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
        if (failure_.isEmpty())
            failure_ = problem;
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
    QString& failure_;
    zip_file_t* file_ = nullptr;
    qint64 got_ = 0;
    zip_error_t error_;
};

PackageCopySource::PackageCopySource(QString path, QByteArray password)
    : path_(std::move(path)), password_(std::move(password))
{
    int code = 0;
    za_ = zip_open(QFile::encodeName(path_).constData(), ZIP_RDONLY, &code);
    if (!za_)
        throw ArchiveError(path_, zipOpenProblem(code));
    // The first member of a name (in either separator) is the one every reader finds.
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(za_, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString key = name ? memberKeyOf(QString::fromUtf8(name)) : QString();
        if (!key.isEmpty() && !indexes_.contains(key))
            indexes_.insert(key, zip_uint64_t(i));
    }
}

PackageCopySource::~PackageCopySource()
{
    if (za_)
        zip_discard(za_);
}

PackageCopySource::Member PackageCopySource::open(zip_t* target, const QString& storedName, TransferControl* control)
{
    const QString member = memberKeyOf(storedName);
    const auto found = indexes_.constFind(member);
    if (found == indexes_.constEnd())
        throw ArchiveError(path_, QStringLiteral("member %1 is missing").arg(member));
    const zip_uint64_t index = found.value();
    zip_stat_t st;
    if (zip_stat_index(za_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw ArchiveError(path_, readProblem(zip_error_code_zip(zip_get_error(za_)), member));
    // Copies keep the time their member had. One its writer left uncompressed (a stored file,
    // or data deflate could not shrink) stays so: deflating a large file again would take long
    // and win nothing.
    Member copy;
    copy.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : std::time(nullptr);
    copy.keepStored = (st.valid & ZIP_STAT_COMP_METHOD) &&
                      (st.comp_method == ZIP_CM_STORE || ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size >= st.size));
    auto* reader = new Reader(za_, index, password_, member, qint64(st.size), copy.modified, control, problem_);
    copy.data = zip_source_function(target, &Reader::callback, reader);
    if (!copy.data) {
        delete reader;
        throw ArchiveError(path_, zipErrorText(zip_error_code_zip(zip_get_error(target))));
    }
    return copy;
}

} // namespace nw
