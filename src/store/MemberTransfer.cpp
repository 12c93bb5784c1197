#include "MemberTransfer.h"

#include "CodePage.h"
#include "MemberKey.h"
#include "PackageArchive.h"
#include "PackageCopySource.h"
#include "TransferCancelled.h"
#include "TransferControl.h"
#include "ZipSession.h"

#include <QSet>

#include <zip.h>

#include <ctime>
#include <memory>

namespace nw {

namespace {

// The names the target has, so that a member joining it never takes one of them (in either
// separator).
class TargetNames
{
public:
    explicit TargetNames(const ZipSession& target) : target_(target)
    {
        const zip_int64_t count = zip_get_num_entries(target.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            if (const char* name = zip_get_name(target.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS))
                names_.insert(memberKeyOf(QString::fromUtf8(name)));
        }
    }

    // The name as stored, taken for the member that joins; throws ArchiveError when it is no
    // member name or the target has it already.
    QString take(const QString& name)
    {
        const QString key = memberKeyOf(name);
        if (key.isEmpty() || key.endsWith(QLatin1Char('/')))
            target_.raiseProblem(QStringLiteral("invalid member name \"%1\"").arg(name));
        if (names_.contains(key))
            target_.raiseProblem(QStringLiteral("member %1 is there already").arg(key));
        names_.insert(key);
        return key;
    }

private:
    const ZipSession& target_;
    QSet<QString> names_;
};

} // namespace

void transferMembers(const MemberTransferJob& job, TransferControl* control)
{
    const QByteArray password = toCodePage(job.password);
    std::unique_ptr<PackageCopySource> source;
    if (!job.copies.empty())
        source = std::make_unique<PackageCopySource>(job.sourcePath, password);
    // The target, written through the source that replaces the file only by a complete, synced
    // copy; the open package's other writers (a copy on a worker thread) wait until it is done.
    ZipSession target(job.targetPath, ZIP_CREATE | (job.newTarget ? ZIP_TRUNCATE : 0));
    TargetNames names(target);

    const time_t now = std::time(nullptr);
    for (const MemberWrite& write : job.writes) {
        // libzip reads the buffer only while it commits, and the job outlives that.
        target.addBytes(names.take(write.name), write.bytes, now, password, ZipSession::NameCheck::KnownNew);
    }
    for (const MemberCopy& copy : job.copies) {
        const QString name = names.take(copy.to);
        const PackageCopySource::Member member = source->open(target.get(), copy.from, control);
        const bool stored = member.keepStored || isStoredUncompressed(name);
        target.add(name, member.data, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, member.modified, password,
                   ZipSession::NameCheck::KnownNew);
    }

    target.follow(control);
    try {
        target.commit();
    } catch (const ArchiveError&) {
        if (source && !source->problem().isEmpty())
            throw ArchiveError(job.sourcePath, source->problem());
        if (control && control->cancelled())
            throw TransferCancelled(job.targetPath);
        throw;
    }
}

} // namespace nw
