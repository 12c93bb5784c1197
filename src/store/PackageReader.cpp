/*
 * Wraps a PackageArchive set to member mode and turns each ArchiveError it throws into a failed
 * outcome carrying the error's message. checkPassword builds on members() and readMember() to pick
 * one member and read it.
 */
#include "PackageReader.h"

namespace nw {

PackageReader::PackageReader(QString filePath, QString password, qint64 memberSizeLimit)
    : archive_(std::move(filePath), std::move(password), memberSizeLimit)
{
    archive_.SelectZipMode(ZipMode::Members);
}

MemberListing PackageReader::members() const
{
    MemberListing listing;
    try {
        listing.members = archive_.members();
    } catch (const ArchiveError& error) {
        listing.ok = false;
        listing.error = error.message();
    }
    return listing;
}

MemberRead PackageReader::readMember(const QString& name) const
{
    MemberRead read;
    try {
        read.bytes = archive_.readMember(name);
    } catch (const ArchiveError& error) {
        read.ok = false;
        read.error = error.message();
    }
    return read;
}

Outcome PackageReader::checkMember(const QString& name) const
{
    Outcome check;
    try {
        archive_.checkMember(name);
    } catch (const ArchiveError& error) {
        check.ok = false;
        check.error = error.message();
    }
    return check;
}

Outcome PackageReader::checkPassword() const
{
    const MemberListing listing = members();
    if (!listing.ok)
        return listing;
    QString probe;
    // Main.xml ends the search wherever it lies; before it is met, the first member with a nonzero
    // size is kept. For [a.txt size 0, b.xml size 5, Main.xml] the probe is Main.xml; without
    // Main.xml it is b.xml.
    for (const MemberInfo& member : listing.members) {
        if (member.name == QLatin1String("Main.xml")) {
            probe = member.name;
            break;
        }
        if (probe.isEmpty() && member.size > 0)
            probe = member.name;
    }
    // With no member holding content there is nothing to decipher, so the check passes.
    if (probe.isEmpty())
        return {};
    return readMember(probe);
}

} // namespace nw
