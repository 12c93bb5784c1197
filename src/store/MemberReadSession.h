#pragma once

#include "Outcome.h"
#include "PackageArchive.h"
#include "PackageReader.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct zip;
struct zip_stat;

namespace nw {

class ZipMemberReader;

// Many members of one package file read through a single opening of it. Work that reads a member
// of every item (a search over all documents) would otherwise read the archive's directory again
// for each member, which grows with the square of the package.
//
// The session reads the file as it was when the session began: a package written meanwhile is
// replaced by rename, and the session keeps reading the old one to its end. Nothing outlives the
// session, so nothing read can go stale beyond it.
//
// Several threads may read through one session at once (the workers of a search): the archive
// is read under a lock, while deciphering and inflating, most of the work, run on each thread.
class MemberReadSession
{
public:
    MemberReadSession(const QString& filePath, const QString& password,
                      qint64 memberSizeLimit = PackageArchive::defaultMemberSizeLimit);
    ~MemberReadSession();
    MemberReadSession(const MemberReadSession&) = delete;
    MemberReadSession& operator=(const MemberReadSession&) = delete;

    // Failed when the file exists but is not a readable archive; every read then fails alike. A
    // missing file is no failure: every member is then missing.
    const Outcome& opened();

    // As PackageReader::readMember: nullopt bytes for a missing member, a failed outcome naming
    // the file and the member when it exists but cannot be read (damage, wrong password, a stated
    // size beyond the limit).
    MemberRead readMember(const QString& name);

    // Deciphers the raw bytes of the members named together, for the reads of them that follow:
    // deciphering is a chain of dependent steps, and those of several members overlap. Each
    // member is kept until it is read (at most until the session ends). Reads give what they
    // would have given without it.
    void decipherAhead(const QStringList& names);

private:
    void openArchive();
    MemberRead failure(const QString& member, const QString& problem) const;
    // Deciphers and inflates the member's raw bytes here, several times faster than libzip's
    // reading; nullopt for any member that is not plainly so (the slower way then reads it).
    // Called with the lock held; lets go of it.
    std::optional<QByteArray> readDirectly(std::uint64_t index, const zip_stat& st, std::unique_lock<std::mutex>& lock);
    // The member's raw (enciphered) bytes when it can be read directly; nullopt otherwise.
    std::optional<QByteArray> rawBytes(std::uint64_t index, const zip_stat& st);
    std::optional<std::uint64_t> indexOf(const QString& key) const;
    MemberRead readThroughReader(ZipMemberReader& reader);

    QString filePath_;
    QByteArray password_;
    qint64 memberSizeLimit_;
    std::unique_ptr<QFile> file_; // its mapping holds the archive
    uchar* mapped_ = nullptr;
    std::mutex mutex_;         // held for everything that uses za_ or deciphered_
    bool archiveRead_ = false; // the archive's directory was read (za_ set unless that failed)
    zip* za_ = nullptr;
    Outcome opened_;
    QHash<QString, std::uint64_t> indexByKey_;    // "/" between folders, no leading separator
    QHash<std::uint64_t, QByteArray> deciphered_; // by index: raw bytes deciphered ahead, not read yet
};

} // namespace nw
