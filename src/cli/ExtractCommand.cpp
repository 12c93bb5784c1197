/*
 * Carries out nwtool extract. readItemArguments reads the entry number into entryId_. Later,
 * executeOnItem checks that the item is an archive, loads the archive records and checks that the
 * entry belongs to this item. It then picks the target path and writes the stored file there. The
 * stored name comes from the package, and only its bare file name is used. A path that already
 * exists, even a link to nothing, is kept unless --force is given.
 */
#include "ExtractCommand.h"

#include "store/ItemKinds.h"
#include "store/WorkFolder.h"
#include "types/archive/ArchiveStorage.h"

#include <QDir>
#include <QFileInfo>

namespace nw::cli {

QString ExtractCommand::usage() const
{
    return QStringLiteral(
        "Usage: nwtool extract PACKAGE ID ENTRY [FILE] [--force] [--password-fd N | --password-file F]\n"
        "Writes the file stored as entry ENTRY of archive item ID (see nwtool show) to FILE, with the\n"
        "last-write time it was stored with, and prints the path written. Without FILE, or when FILE is\n"
        "a folder, the file goes there under its stored name, less any folder that name holds. A file\n"
        "that exists is replaced only with --force. A protected item, or one below it, needs the\n"
        "protected item's password: a line \"ID=password\" in the password source, as for nwtool show.\n");
}

namespace {

// The name comes from the package, which may have been made to write elsewhere ("../../.bashrc"):
// only its last part is used, inside the folder the user chose.
QString targetPath(const QString& given, const rArchive& entry)
{
    // The second argument is the name used when safeFileName returns no usable name. For example,
    // entry 12 would be written as "entry12".
    const QString name = safeFileName(entry.FileName, QStringLiteral("entry%1").arg(entry.ItemID));
    if (given.isEmpty())
        return QDir::current().absoluteFilePath(name);
    // An existing folder receives the file under its stored name. Any other FILE, whether it
    // exists or not, is taken as the exact path.
    if (QFileInfo(given).isDir())
        return QDir(given).absoluteFilePath(name);
    return QFileInfo(given).absoluteFilePath();
}

} // namespace

ItemCommand::Shape ExtractCommand::shape() const
{
    // --force takes no value. The three required positionals are PACKAGE, ID and ENTRY, and one
    // more, FILE, may follow.
    return Shape{{QCommandLineOption(QStringLiteral("force"), QStringLiteral("Replace a file that exists."))}, 3, 1};
}

bool ExtractCommand::readItemArguments(const CommandOptions& options, const CommandIo& io)
{
    // Position 2 is ENTRY. A non-numeric value is reported here, before the package is opened.
    const std::optional<qint32> entryId = idArgument(name(), options.positional(2), QStringLiteral("entry"), io);
    if (!entryId)
        return false;
    entryId_ = *entryId;
    return true;
}

int ExtractCommand::executeOnItem(const ItemContext& context, const CommandIo& io)
{
    const QString& path = context.package.path;
    if (context.item->ItemType != ArchiveItem) {
        io.error(QStringLiteral("%1: item %2 is a %3; files are extracted from archive items")
                     .arg(path)
                     .arg(context.itemId)
                     .arg(itemTypeName(context.item->ItemType)));
        return ExitFailure;
    }
    ArchiveStorage storage(context.package.package());
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // Entry numbers run through the whole package: one of another item is not this item's.
    const std::optional<rArchive> entry = storage.findEntry(entryId_);
    // An entry that belongs to another archive item gets the same message as a missing one.
    if (!entry || entry->TreeID != context.itemId) {
        io.error(QStringLiteral("%1: item %2 has no entry %3").arg(path).arg(context.itemId).arg(entryId_));
        return ExitFailure;
    }

    const QString target = targetPath(context.package.options.positional(3), *entry);
    const QFileInfo existing(target);
    // A link that leads nowhere is something there too: writing would create its target.
    if ((existing.exists() || existing.isSymLink()) &&
        !context.package.options.parser().isSet(QStringLiteral("force"))) {
        io.error(QStringLiteral("%1: exists; give --force to replace it").arg(target));
        return ExitFailure;
    }
    // The check for an existing file comes first, so without --force the existing file is never
    // passed to ExtractEntry.
    const ArchiveFiles::Copied copied = storage.ExtractEntry(*entry, target);
    if (!copied.ok) {
        io.error(copied.error);
        return ExitFailure;
    }
    // The absolute path is printed, so the caller learns where a folder target or the current
    // folder put the file.
    io.printLine(target);
    return ExitOk;
}

} // namespace nw::cli
