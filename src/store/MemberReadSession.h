#pragma once

#include "Outcome.h"
#include "PackageArchive.h"
#include "PackageReader.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct zip;
struct zip_stat;

namespace nw {

// Many members of one package file read through a single opening of it. Work that reads a member
// of every item (a search over all documents) would otherwise read the archive's directory again
// for each member, which grows with the square of the package.
//
// The session reads the file as it was when the session began: a package written meanwhile is
// replaced by rename, and the session keeps reading the old one to its end. Nothing outlives the
// session, so nothing read can go stale beyond it. Not for use from two threads at once.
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
    const Outcome& opened() const { return opened_; }

    // As PackageReader::readMember: nullopt bytes for a missing member, a failed outcome naming
    // the file and the member when it exists but cannot be read (damage, wrong password, a stated
    // size beyond the limit).
    MemberRead readMember(const QString& name);

private:
    MemberRead failure(const QString& member, const QString& problem) const;
    // Deciphers and inflates the member's raw bytes here, several times faster than libzip's
    // reading; nullopt for any member that is not plainly so (the slower way then reads it).
    std::optional<QByteArray> readDirectly(std::uint64_t index, const zip_stat& st);
    MemberRead readThroughLibzip(const QString& key, std::uint64_t index, const zip_stat& st);

    QString filePath_;
    QByteArray password_;
    qint64 memberSizeLimit_;
    std::unique_ptr<QFile> file_; // its mapping holds the archive
    zip* za_ = nullptr;
    Outcome opened_;
    QHash<QString, std::uint64_t> indexByKey_; // "/" between folders, no leading separator
};

} // namespace nw
