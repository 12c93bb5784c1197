/*
 * Copies a whole file into an archive entry's package member, or a member back out to a file,
 * opening the package anew by its path and password for each copy. A TransferCancelled becomes a
 * failed Copied with cancelled set, and any other ArchiveError becomes a failed Copied carrying
 * its message. Success returns a default-constructed Copied.
 */
#include "ArchiveFiles.h"

#include "store/ContentMembers.h"
#include "store/ItemKinds.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/TransferCancelled.h"
#include "store/TransferControl.h"

namespace nw {

namespace {

// A cancel is told apart by its type: the copy stopped because the user asked, and the caller
// says nothing more of it.
ArchiveFiles::Copied failed(const ArchiveError& error, bool cancelled = false)
{
    ArchiveFiles::Copied copied;
    copied.ok = false;
    copied.cancelled = cancelled;
    copied.error = error.message();
    return copied;
}

} // namespace

ArchiveFiles::ArchiveFiles(const Package& package)
    : packagePath_(package.path()), password_(package.options().packagePassword)
{
}

QString ArchiveFiles::memberName(qint32 entryId)
{
    // The name comes from the archive kind's member pattern and the entry number, so a store and
    // an extraction of the same entry reach the same member.
    return memberNameOf(itemKind(ArchiveItem)->entryMembers->memberName, entryId);
}

ArchiveFiles::Copied ArchiveFiles::storeFile(const QString& filePath, qint32 entryId, TransferControl* control) const
{
    // Checked before any opening, so an empty path gives a message naming the file rather than an
    // error from the open.
    if (packagePath_.isEmpty())
        return {{false, QStringLiteral("%1: no package is open to store it in").arg(filePath)}};
    // TransferCancelled is caught before ArchiveError; because failed() takes it as an
    // ArchiveError, the other order would report a cancel as a plain failure.
    try {
        PackageArchive target(packagePath_, password_);
        target.SelectZipMode(ZipMode::Members);
        target.storeFileAsMember(filePath, memberName(entryId), control);
    } catch (const TransferCancelled& cancel) {
        return failed(cancel, true);
    } catch (const ArchiveError& error) {
        return failed(error);
    }
    return {};
}

ArchiveFiles::Copied ArchiveFiles::extractFile(qint32 entryId, const QString& filePath, const QDateTime& fileTime,
                                               TransferControl* control) const
{
    try {
        PackageArchive source(packagePath_, password_);
        source.SelectZipMode(ZipMode::Members);
        // false means the member is not there; any other failure arrives as a thrown error.
        if (!source.extractMemberToFile(memberName(entryId), filePath, control, fileTime)) {
            return {{false, QStringLiteral("%1: the stored file of entry %2 is missing from the package")
                                .arg(packagePath_)
                                .arg(entryId)}};
        }
    } catch (const TransferCancelled& cancel) {
        return failed(cancel, true);
    } catch (const ArchiveError& error) {
        return failed(error);
    }
    return {};
}

} // namespace nw
