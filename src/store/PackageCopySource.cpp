/*
 * Opens a source package read-only and hands out libzip sources that stream one of its members
 * into another archive being written. The constructor maps each member key to the index of the
 * first entry with that key. open looks a stored name up there, reads the member's figures and
 * wraps a heap-allocated Reader in a zip_source_function. The Reader opens a ZipMemberReader on
 * the shared session when libzip opens the source and reads through it. It records the first
 * failure text in this object's problem_ string, and deletes itself on ZIP_SOURCE_FREE.
 */
#include "PackageCopySource.h"

#include "ArchiveError.h"
#include "MemberKey.h"
#include "TransferControl.h"
#include "ZipMemberReader.h"
#include "ZipProblem.h"
#include "ZipSession.h"
#include "ZipSourceCall.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace nw {

namespace {

// Cleared by exchange on the first read that sees it, so only one read of one Reader throws
// bad_alloc.
std::atomic<bool> throwOnNextCopyRead{false};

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
    Reader(const ZipSession& source, zip_uint64_t index, const QByteArray& password, QString path, qint64 size,
           time_t modified, TransferControl* control, QString& failure)
        : source_(source), index_(index), password_(password), path_(std::move(path)), size_(size), modified_(modified),
          control_(control), failure_(failure)
    {
        zip_error_init(&error_);
    }
    ~Reader() { zip_error_fini(&error_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The one entry point libzip calls for every command; FREE deletes the Reader, so nothing may
    // touch it afterwards, and failures inside the body are routed to failWith through
    // guardedZipCallback's second function.
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* reader = static_cast<Reader*>(state);
        return guardedZipCallback(
            [&]() -> zip_int64_t {
                if (command != ZIP_SOURCE_FREE)
                    return reader->handle(data, length, command);
                delete reader;
                return 0;
            },
            [&](int code, const QString& problem) { return reader->failWith(code, problem); });
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Each open builds a fresh member reader and CLOSE drops it, so a reopened source
            // starts again from the member's first byte.
            member_ =
                std::make_unique<ZipMemberReader>(source_.get(), index_, password_, path_, &source_.sourceProblem());
            if (!member_->open())
                return failWith(member_->error(), member_->problem());
            return 0;
        case ZIP_SOURCE_READ:
            return read(data, length);
        case ZIP_SOURCE_CLOSE:
            member_.reset();
            return 0;
        // Reports the size the source archive states and the member's time, setting only those
        // valid bits; libzip gets no compressed size or method from here.
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t))
                return failWith(ZIP_ER_INVAL, QStringLiteral("internal error: no room for the member's figures"));
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(size_);
            st->mtime = modified_;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        default:
            // Remaining commands are answered by readSourceAnswer from error_, which both failWith
            // and a cancel set.
            return readSourceAnswer(command, data, length, error_);
        }
    }

    zip_int64_t read(void* data, zip_uint64_t length)
    {
        if (throwOnNextCopyRead.exchange(false))
            throw std::bad_alloc();
        // Checked before every chunk; a cancel sets ZIP_ER_CANCELLED but records no failure text,
        // so failure_ stays empty for it.
        if (control_ && control_->cancelled()) {
            zip_error_set(&error_, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        if (!member_)
            return failWith(ZIP_ER_INTERNAL, QStringLiteral("internal error: read without an open"));
        // Requests are clamped to 1 << 30 bytes so the count fits the signed result: a 4 GiB
        // request reads at most 1073741824 bytes and libzip asks again for the rest.
        const qint64 read = member_->read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, 1u << 30)));
        if (read < 0)
            return failWith(member_->error(), member_->problem());
        return read;
    }

    zip_int64_t failWith(int code, const QString& problem)
    {
        // Only the first problem is kept in the shared string; later failures change just error_.
        if (failure_.isEmpty())
            failure_ = problem;
        zip_error_set(&error_, code, 0);
        return -1;
    }

    const ZipSession& source_;
    zip_uint64_t index_;
    QByteArray password_;
    QString path_;
    qint64 size_;
    time_t modified_;
    TransferControl* control_;
    // The owning PackageCopySource's problem_, shared by all its Readers, so it must outlive every
    // source handed out.
    QString& failure_;
    std::unique_ptr<ZipMemberReader> member_;
    zip_error_t error_;
};

PackageCopySource::PackageCopySource(QString path, QByteArray password)
    : path_(std::move(path)), password_(std::move(password))
{
    archive_ = std::make_unique<ZipSession>(path_, ZIP_RDONLY);
    // The first member of a name (in either separator) is the one every reader finds.
    zip_t* za = archive_->get();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString key = name ? memberKeyOf(QString::fromUtf8(name)) : QString();
        // Names that are null or give an empty key are skipped, and a later entry with an existing
        // key never replaces the first.
        if (!key.isEmpty() && !indexes_.contains(key))
            indexes_.insert(key, zip_uint64_t(i));
    }
}

PackageCopySource::~PackageCopySource() = default;

PackageCopySource::Member PackageCopySource::open(zip_t* target, const QString& storedName, TransferControl* control)
{
    const QString member = memberKeyOf(storedName);
    const auto found = indexes_.constFind(member);
    if (found == indexes_.constEnd())
        throw ArchiveError(path_, QStringLiteral("member %1 is missing").arg(member));
    const zip_uint64_t index = found.value();
    zip_stat_t st;
    // A member without a stated size is refused, since the Reader's stat and its read bound rest
    // on it.
    if (zip_stat_index(archive_->get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        archive_->raise(member);
    // Copies keep the time their member had. One its writer left uncompressed (a stored file,
    // or data deflate could not shrink) stays so: deflating a large file again would take long
    // and win nothing.
    Member copy;
    // A member with no stored time gets the current time.
    copy.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : std::time(nullptr);
    // E.g. a deflated member of size 1000 with comp_size 1000 keeps stored; with comp_size 400 it
    // is deflated again.
    copy.keepStored = (st.valid & ZIP_STAT_COMP_METHOD) &&
                      (st.comp_method == ZIP_CM_STORE || ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size >= st.size));
    auto* reader = new Reader(*archive_, index, password_, path_, qint64(st.size), copy.modified, control, problem_);
    copy.data = zip_source_function(target, &Reader::callback, reader);
    if (!copy.data) {
        // libzip does not yet own the Reader when the source could not be made, so it is freed
        // here.
        delete reader;
        throw ArchiveError(path_, zipProblem(zip_error_code_zip(zip_get_error(target)), path_));
    }
    return copy;
}

} // namespace nw
