/*
 * Prints an archive item's entries as tab-separated lines, in the order that ShowItem returns
 * them. Each entry's stored size is looked up in a single member listing of the package, keyed by
 * member name.
 */
#include "ArchivePrinting.h"

#include "CommandOptions.h"

#include "store/Package.h"
#include "store/PackageReader.h"
#include "types/archive/ArchiveStorage.h"

#include <QHash>

namespace nw::cli {

int printArchive(Package& package, const TNodeData& item, const PrintChoices&, const CommandIo& io)
{
    ArchiveStorage storage(package);
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // An item with no entries prints nothing and succeeds, without listing the package.
    const std::vector<rArchive> entries = storage.ShowItem(item.ItemID);
    if (entries.empty())
        return ExitOk;
    // The sizes from one listing of the package: opening it for each entry would take a second
    // for an item of thousands.
    const MemberListing listing = PackageReader(package.path(), package.options().packagePassword).members();
    if (!listing.ok) {
        io.error(listing.error);
        return ExitFailure;
    }
    QHash<QString, qint64> sizes;
    sizes.reserve(listing.members.size());
    for (const MemberInfo& member : listing.members)
        sizes.insert(member.name, member.size);

    QString text;
    for (const rArchive& entry : entries) {
        // Listed names have "/" between folders.
        const auto size =
            sizes.constFind(ArchiveFiles::memberName(entry.ItemID).replace(QLatin1Char('\\'), QLatin1Char('/')));
        // A missing member only warns: the entry's line is still printed, with its size field left
        // empty.
        if (size == sizes.cend())
            io.error(QStringLiteral("warning: entry %1 (\"%2\"): its stored file is missing from the package")
                         .arg(entry.ItemID)
                         .arg(entry.FileName));
        // Six fields per entry. A missing size or an invalid file date becomes an empty field, so
        // each line always keeps the same number of columns.
        text += tsvLine(
            {QString::number(entry.ItemID), entry.FileName, size == sizes.cend() ? QString() : QString::number(*size),
             entry.FileDate.isValid() ? entry.FileDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString(),
             QString::number(entry.Version), entry.Source});
    }
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
