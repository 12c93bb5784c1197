#include "MemberTransfer.h"

#include "AtomicZipSource.h"
#include "CodePage.h"
#include "MemberKey.h"
#include "PackageArchive.h"
#include "PackageCopySource.h"
#include "TransferControl.h"
#include "ZipProblem.h"

#include <QSet>

#include <zip.h>

#include <ctime>
#include <memory>

namespace nw {

namespace {

constexpr zip_uint32_t deflateLevel = 6; // as every other write of a package deflates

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
            throw ArchiveError(path, zipProblem(code, path, {}, file_.problem()));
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
        throw ArchiveError(path_, zipProblem(code, path_, {}, file_.problem()));
    }

private:
    QString path_;
    AtomicZipSource file_; // outlives za_
    zip_t* za_ = nullptr;
    QSet<QString> names_;
};

} // namespace

void transferMembers(const MemberTransferJob& job, TransferControl* control)
{
    const QByteArray password = toCodePage(job.password);
    std::unique_ptr<PackageCopySource> source;
    if (!job.copies.empty())
        source = std::make_unique<PackageCopySource>(job.sourcePath, password);
    // The open package's other writers (a copy on a worker thread) wait until this commit is done.
    const std::lock_guard<std::mutex> turn(packageWriteLock());
    TargetArchive target(job.targetPath, job.newTarget);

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
        const PackageCopySource::Member member = source->open(target.get(), copy.from, control);
        target.add(copy.to, member.data, member.modified, password, member.keepStored);
    }

    target.follow(control);
    if (target.close())
        return;
    if (source && !source->problem().isEmpty())
        throw ArchiveError(job.sourcePath, source->problem());
    if (control && control->cancelled())
        throw ArchiveError(job.targetPath, PackageArchive::cancelledProblem());
    target.raise();
}

} // namespace nw
