#include "ZipSession.h"

#include "ArchiveError.h"
#include "MemberKey.h"
#include "PackageArchive.h"
#include "PkwareFileSource.h"
#include "TransferControl.h"
#include "ZipProblem.h"
#include "ZipSourceCall.h"

namespace nw {

namespace {

// libzip takes 0 as its default level, which is 9: several times slower than Info-ZIP's 6 for a
// few per cent of size.
constexpr zip_uint32_t deflateLevel = 6;

QString nameAt(zip_t* za, zip_uint64_t index)
{
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

} // namespace

// A file made anew (an export to a name the user gave) is never written through a link there;
// the package itself follows the user's own link to it.
ZipSession::ZipSession(const QString& filePath, int flags)
    : filePath_(filePath), source_(filePath, AtomicZipSource::WhenEmptied::KeepEmptyArchive,
                                   (flags & ZIP_TRUNCATE) != 0 ? DurableFile::LinkAtTarget::Refuse
                                                               : DurableFile::LinkAtTarget::FollowOwnLinkToFile)
{
    // A write opens the package, builds the new file and renames it over the old one; two at once
    // would each start from the same old file, and the later rename would drop the other's change.
    if (!(flags & ZIP_RDONLY))
        turn_ = std::unique_lock<std::mutex>(packageWriteLock());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = source_.create(&error);
    if (source)
        za_ = zip_open_from_source(source, flags, &error);
    if (!za_) {
        if (source)
            zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        throw ArchiveError(filePath_, zipProblem(code, filePath_, {}, source_.problem()));
    }
    zip_error_fini(&error);
}

ZipSession::~ZipSession()
{
    if (za_)
        zip_discard(za_);
}

zip_int64_t ZipSession::find(const QString& givenName) const
{
    const QString key = memberKeyOf(givenName);
    if (key.isEmpty())
        return -1;
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = nameAt(za_, zip_uint64_t(i));
        if (!name.isNull() && memberKeyOf(name) == key)
            return i;
    }
    return -1;
}

zip_int64_t ZipSession::findStored(const QString& givenName) const
{
    const QString key = memberKeyOf(givenName);
    if (key.isEmpty())
        return -1;
    QString oldForm = key;
    oldForm.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = nameAt(za_, zip_uint64_t(i));
        if (!name.isNull() && (name == key || name == oldForm))
            return i;
    }
    return -1;
}

void ZipSession::raise(const QString& member) const
{
    if (!progress_.problem.isEmpty())
        throw ArchiveError(filePath_, progress_.problem);
    throw ArchiveError(filePath_,
                       zipProblem(zip_error_code_zip(zip_get_error(za_)), filePath_, member, source_.problem()));
}

void ZipSession::raiseProblem(const QString& problem) const
{
    throw ArchiveError(filePath_, problem);
}

void ZipSession::check(zip_int64_t result, const QString& member) const
{
    if (result < 0)
        raise(member);
}

void ZipSession::add(const QString& name, zip_source_t* data, zip_int32_t method, time_t modified,
                     const QByteArray& password, NameCheck naming)
{
    const zip_uint64_t at = insert(name, data, naming);
    check(zip_set_file_compression(za_, at, method, method == ZIP_CM_STORE ? 0 : deflateLevel), name);
    // The time first: the encryption header's check byte is derived from it.
    check(zip_file_set_mtime(za_, at, modified, 0), name);
    if (!password.isEmpty())
        check(zip_file_set_encryption(za_, at, ZIP_EM_TRAD_PKWARE, password.constData()), name);
}

void ZipSession::addBytes(const QString& name, const QByteArray& bytes, time_t modified, const QByteArray& password,
                          NameCheck naming)
{
    zip_source_t* data = zip_source_buffer(za_, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!data)
        raise(name);
    add(name, data, isStoredUncompressed(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, modified, password, naming);
}

// The encryption method is set without a password, so libzip copies the bytes as they are; the
// compression is left unset, so libzip takes the source's (deflate with nothing compressed) and
// does not deflate them again.
void ZipSession::addEnciphered(const QString& name, PkwareFileSource& file)
{
    zip_source_t* data = file.create(za_);
    if (!data)
        raise(name);
    const zip_uint64_t at = insert(name, data, NameCheck::ReplaceExisting);
    check(zip_file_set_mtime(za_, at, file.modified(), 0), name);
    check(zip_file_set_encryption(za_, at, ZIP_EM_TRAD_PKWARE, nullptr), name);
}

zip_uint64_t ZipSession::insert(const QString& name, zip_source_t* data, NameCheck naming)
{
    // The old member is deleted and a new one added rather than overwritten: libzip 1.7 drops the
    // compression level of an overwritten member whose method stays the same, and deflates it at
    // level 9. A member an older writer stored with "\" goes the same way.
    if (naming == NameCheck::ReplaceExisting) {
        const zip_int64_t existing = find(name);
        if (existing >= 0 && zip_delete(za_, zip_uint64_t(existing)) < 0) {
            zip_source_free(data);
            raise(name);
        }
    }
    const zip_flags_t flags = ZIP_FL_ENC_UTF_8 | (naming == NameCheck::ReplaceExisting ? ZIP_FL_OVERWRITE : 0);
    const zip_int64_t index = zip_file_add(za_, name.toUtf8().constData(), data, flags);
    if (index < 0) {
        zip_source_free(data);
        raise(name);
    }
    return zip_uint64_t(index);
}

void ZipSession::follow(TransferControl* control, double doneBefore)
{
    if (!control)
        return;
    progress_.control = control;
    progress_.doneBefore = doneBefore;
    zip_register_progress_callback_with_state(
        za_, 0.001,
        [](zip_t*, double done, void* state) {
            auto* progress = static_cast<Progress*>(state);
            guardedZipCallback(
                [&]() -> zip_int64_t {
                    progress->control->report(progress->doneBefore + done * (1.0 - progress->doneBefore));
                    return 0;
                },
                [&](int, const QString& problem) -> zip_int64_t {
                    progress->problem = problem;
                    return 0;
                });
        },
        nullptr, &progress_);
    // A progress callback that failed stops the commit too, which then tells its problem.
    zip_register_cancel_callback_with_state(
        za_,
        [](zip_t*, void* state) {
            auto* progress = static_cast<Progress*>(state);
            return int(guardedZipCallback(
                [&]() -> zip_int64_t { return progress->control->cancelled() || !progress->problem.isEmpty() ? 1 : 0; },
                [&](int, const QString& problem) -> zip_int64_t {
                    progress->problem = problem;
                    return 1;
                }));
        },
        nullptr, &progress_);
}

void ZipSession::commit()
{
    if (zip_close(za_) < 0)
        raise(); // the destructor discards
    za_ = nullptr;
}

} // namespace nw
