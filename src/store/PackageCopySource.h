#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <zip.h>

#include <ctime>
#include <memory>

namespace nw {

struct TransferControl;
class ZipSession;

// Another package file whose members are copied into the package being written, as they are
// stored there: each is read while the target's commit writes it, never beyond the size it
// states (so a damaged member cannot fill the disk), checked on the way, and stopped when the
// control asks. Both files are read under the one password given. The object must outlive the
// commit of every target that took one of its members.
class PackageCopySource
{
public:
    // Throws ArchiveError naming the file when it cannot be opened.
    PackageCopySource(QString path, QByteArray password);
    ~PackageCopySource();
    PackageCopySource(const PackageCopySource&) = delete;
    PackageCopySource& operator=(const PackageCopySource&) = delete;

    const QString& path() const { return path_; }

    // A member as the target takes it: its data (a libzip source of the target, which takes it
    // over when it adds it), the time it had, and whether its writer left it uncompressed.
    struct Member
    {
        zip_source_t* data = nullptr;
        time_t modified = 0;
        bool keepStored = false;
    };
    // The member stored under the name (in either separator; the first of that name). Throws
    // ArchiveError when the file has no such member or it cannot be stated, or when the target
    // cannot take a source.
    Member open(zip_t* target, const QString& storedName, TransferControl* control);

    // The first problem met while a member was read, for the commit that failed: libzip says
    // only that a source failed, not which. Empty while none failed.
    const QString& problem() const { return problem_; }

private:
    class Reader;

    QString path_;
    QByteArray password_;
    std::unique_ptr<ZipSession> archive_;
    QHash<QString, zip_uint64_t> indexes_;
    QString problem_;
};

// Test seam: the next read of a copied member throws std::bad_alloc, as a failed allocation
// would, inside libzip's call of the copy's source; false disarms.
void throwInNextMemberCopyForTesting(bool armed);

} // namespace nw
