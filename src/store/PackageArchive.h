#pragma once

#include "ArchiveError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace nw {

struct TransferControl;

// How a name given to an add operation is stored: parts go in without any folder, content
// members keep their folders.
enum class ZipMode
{
    Parts,
    Members
};

struct MemberInfo
{
    QString name; // as stored, with "/" between folders
    qint64 size = 0;
    qint64 compressedSize = 0;
    QDateTime modified;
};

struct MemberWrite
{
    QString name; // as given by the caller; normalised by the current mode
    QByteArray bytes;
};

// A member whose bytes are a file's, streamed in whole while the package is written.
struct FileMember
{
    QString filePath;
    QString name; // as given by the caller; normalised by the current mode
};

// A member of one package file copied into another under a new name.
struct MemberCopy
{
    QString from; // as the source stores it
    QString to;   // "/" between folders
};

// Members of another package file (read with this package's password), copied as it stores
// them.
struct MemberCopies
{
    QString packagePath;
    std::vector<MemberCopy> members;
};

// Everything one commit of the package file changes.
struct PackageChanges
{
    std::vector<MemberWrite> writes;  // replacing members of their names
    std::vector<FileMember> files;    // replacing members of their names
    std::vector<MemberCopies> copies; // under names no member has
    QStringList deletions;            // matched as by DeleteMember, before the rest
    bool isEmpty() const { return writes.empty() && files.empty() && copies.empty() && deletions.isEmpty(); }
};

// The package file: a standard ZIP archive whose members are all encrypted with traditional
// PKWARE encryption under the package password. Every change is committed atomically and
// durably: the new archive is written to a temporary file beside the package, flushed to disk
// and renamed over it, so a failure at any point leaves the previous package intact.
//
// Member names are given with "\" or "/" between folders and an optional leading "\"; they are
// stored with "/" and found in either form, so archives written by older tools with "\" in
// their names still read.
class PackageArchive
{
public:
    // Members read into memory may not state a size beyond the limit: a package of a megabyte
    // can state a member of gigabytes, and reading it would take them.
    static constexpr qint64 defaultMemberSizeLimit = qint64(512) << 20;

    PackageArchive(QString filePath, QString password, qint64 memberSizeLimit = defaultMemberSizeLimit);

    const QString& filePath() const { return filePath_; }
    bool exists() const;

    void SelectZipMode(ZipMode mode) { mode_ = mode; }

    // Every reading operation throws ArchiveError when the file exists but is not a readable
    // package (not a ZIP, wrong password, corrupt member).
    QList<MemberInfo> members() const;
    QStringList memberNames() const;
    bool hasMember(const QString& name) const;
    // nullopt when the archive file or the member does not exist. A member that states a size
    // beyond the limit, holds more than it states, or does not fit in memory is refused with an
    // ArchiveError naming it.
    std::optional<QByteArray> readMember(const QString& name) const;
    // Reads the member through a bounded buffer to prove it whole, whatever its size: no size
    // limit applies. False when the archive or the member does not exist; damage throws as
    // readMember's does.
    bool checkMember(const QString& name) const;

    // Replaces or adds every given member and deletes the named ones in one commit. Creates the
    // archive when it does not exist. Deletions (matched as by DeleteMember) apply before the
    // writes, so a name in both lists ends up written. Throws ArchiveError; the file is then as
    // it was.
    void writeMembers(const std::vector<MemberWrite>& writes, const QStringList& deletions = {});
    // The same for every kind of change at once: members from memory, whole files and copies of
    // other packages' members (streamed, as storeFileAsMember and the branch copies stream them).
    // Reports progress to the control and stops when it asks. A copy to a name a member has
    // already is refused. Throws ArchiveError naming the file that failed (a file or a package
    // that cannot be read, this package when it cannot be written, cancelledProblem()); this
    // package is then as it was.
    void commit(const PackageChanges& changes, TransferControl* control = nullptr);

    // The container operations of the package format.
    // Extracts the member into the file; nothing happens when the archive or the member does not
    // exist (the file is then not touched). Throws ArchiveError when the member cannot be read or
    // the file cannot be written.
    void ExtractMemberToFile(const QString& memberName, const QString& filePath) const;
    // Extracts the member named like the file name of the path into the path's folder, making
    // that folder when it is missing.
    void ExtractToFolder(const QString& filePath) const;
    // Reads the file and stores it as the member. False when any step fails, the file is missing
    // among them; the member is then as it was.
    bool AddFileAsMember(const QString& filePath, const QString& memberName);

    // Copies of whole files, streamed: a file of gigabytes needs no more memory than a small one.
    // Both report progress to the control and stop when it asks, throwing ArchiveError with
    // cancelledProblem(); a failure or a cancel leaves the package, or the target file, as it was.
    //
    // The file's bytes unchanged as the member, replacing one of that name: stored, or in a
    // package with a password in deflate's stored blocks (nothing compressed); a file that cannot
    // be read, or that changes while it is copied, is named in the error.
    void storeFileAsMember(const QString& filePath, const QString& memberName, TransferControl* control = nullptr);
    // The member into the file, replacing it only once complete; the file gets the given
    // last-write time when it is valid. False, with the file untouched, when the archive or the
    // member does not exist.
    bool extractMemberToFile(const QString& memberName, const QString& filePath, TransferControl* control = nullptr,
                             const QDateTime& fileTime = {}) const;
    static QString cancelledProblem();
    // Splits the text into lines and stores it with CR LF after each line, as UTF-8.
    void AddTextAsMember(const QString& text, const QString& memberName);
    // Deletes the first member whose stored name equals the given one (case matters); nothing
    // happens when none does. The given name is normalised as a content member name (folders
    // kept, "\" as "/", no leading separator) whatever the mode, and a member stored with "\"
    // by an older writer matches too. Deleting the last member leaves a valid, empty archive.
    void DeleteMember(const QString& memberName);

    // The name a given member name is stored under in the current mode.
    QString storedName(const QString& givenName) const;

    // Test seam: the next write of any package (after the given number of writes that pass)
    // fails once this many bytes are written (at its commit when the archive is smaller), as on
    // a full disk; negative disarms. Tests run as root, where permissions cannot make a write
    // fail.
    static void failWritesAfterForTesting(qint64 bytes, int passingWrites = 0);

private:
    QString checkedName(const QString& givenName) const;

    QString filePath_;
    QString password_;
    qint64 memberSizeLimit_;
    ZipMode mode_ = ZipMode::Parts;
};

// Names of already compressed kinds (pictures, archives, media) are stored; all others deflated.
bool isStoredUncompressed(const QString& memberName);

// Every write of a package opens it, builds the new file and renames it over the old one. Two
// writes at once in one process (a long copy on a worker thread, a save on the window's) would
// each start from the same old file and the later rename would drop the other's change, so every
// writer of a package file takes turns through this lock.
std::mutex& packageWriteLock();

// Text with every line ended by CR LF, as members written from text are.
QByteArray crlfLines(const QString& text);

} // namespace nw
