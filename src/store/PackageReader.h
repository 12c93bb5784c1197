#pragma once

#include "Outcome.h"
#include "PackageArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace nw {

// A member of the package file read into memory: nullopt bytes when the file or the member does
// not exist; a failed outcome when it exists but cannot be read.
struct [[nodiscard]] MemberRead : Outcome
{
    std::optional<QByteArray> bytes;
};

struct [[nodiscard]] MemberListing : Outcome
{
    QList<MemberInfo> members;
};

// A package file read member by member, for the tools that list and check it. Names take "\" or
// "/" between folders. Every call gives its outcome; a problem names the file.
class PackageReader
{
public:
    PackageReader(QString filePath, QString password, qint64 memberSizeLimit = PackageArchive::defaultMemberSizeLimit);

    const QString& filePath() const { return archive_.filePath(); }
    MemberListing members() const;
    MemberRead readMember(const QString& name) const;
    // Whether the member reads whole, streamed, so members too large to hold are checked too. A
    // missing file or member is no failure, as with readMember.
    Outcome checkMember(const QString& name) const;
    // Member names are not encrypted, so listing them proves nothing: this reads Main.xml (or the
    // first member with content) and fails on a wrong package password or an unreadable list.
    Outcome checkPassword() const;

private:
    PackageArchive archive_;
};

} // namespace nw
