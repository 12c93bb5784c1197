#include "ExtractCommand.h"

#include "CommandOptions.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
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

std::optional<qint32> idArgument(const QString& text, const char* what, const CommandIo& io)
{
    bool ok = false;
    const qint32 id = text.toInt(&ok);
    if (!ok) {
        io.error(QStringLiteral("nwtool extract: \"%1\" is not an %2 ID").arg(text, QLatin1String(what)));
        return std::nullopt;
    }
    return id;
}

// The name comes from the package, which may have been made to write elsewhere ("../../.bashrc"):
// only its last part is used, inside the folder the user chose.
QString targetPath(const QString& given, const rArchive& entry)
{
    const QString name = safeFileName(entry.FileName, QStringLiteral("entry%1").arg(entry.ItemID));
    if (given.isEmpty())
        return QDir::current().absoluteFilePath(name);
    if (QFileInfo(given).isDir())
        return QDir(given).absoluteFilePath(name);
    return QFileInfo(given).absoluteFilePath();
}

} // namespace

int ExtractCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    QList<QCommandLineOption> optionList{
        QCommandLineOption(QStringLiteral("force"), QStringLiteral("Replace a file that exists.")),
    };
    optionList << passwordSourceOptions();
    CommandOptions options(*this, optionList, 3, 1);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const std::optional<qint32> itemId = idArgument(options.positional(1), "item", io);
    if (!itemId)
        return ExitFailure;
    const std::optional<qint32> entryId = idArgument(options.positional(2), "entry", io);
    if (!entryId)
        return ExitFailure;
    const std::optional<ItemPasswords> passwords = ItemPasswords::fromSource(options.parser(), name(), io);
    if (!passwords)
        return ExitFailure;

    const QString path = options.positional(0);
    std::optional<OpenedPackage> opened = openExistingPackage(path, toolAppSettings(), io);
    if (!opened)
        return ExitFailure;
    Package& package = opened->package;
    const std::optional<TNodeData> item = ReadItemRecordById(*itemId, package.mainList());
    if (!item) {
        io.error(QStringLiteral("%1: there is no item %2").arg(path).arg(*itemId));
        return ExitFailure;
    }
    // Before anything of the item is told, its kind and its entries' names included.
    if (!mayReach(package, *item, *passwords, io))
        return ExitFailure;
    if (item->ItemType != ArchiveItem) {
        io.error(QStringLiteral("%1: item %2 is a %3; files are extracted from archive items")
                     .arg(path)
                     .arg(*itemId)
                     .arg(itemTypeName(item->ItemType)));
        return ExitFailure;
    }
    ArchiveStorage storage(package);
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // Entry numbers run through the whole package: one of another item is not this item's.
    const std::optional<rArchive> entry = storage.findEntry(*entryId);
    if (!entry || entry->TreeID != *itemId) {
        io.error(QStringLiteral("%1: item %2 has no entry %3").arg(path).arg(*itemId).arg(*entryId));
        return ExitFailure;
    }

    const QString target = targetPath(options.positional(3), *entry);
    const QFileInfo existing(target);
    // A link that leads nowhere is something there too: writing would create its target.
    if ((existing.exists() || existing.isSymLink()) && !options.parser().isSet(QStringLiteral("force"))) {
        io.error(QStringLiteral("%1: exists; give --force to replace it").arg(target));
        return ExitFailure;
    }
    const ArchiveFiles::Copied copied = storage.ExtractEntry(*entry, target);
    if (!copied.ok) {
        io.error(copied.error);
        return ExitFailure;
    }
    io.printLine(target);
    return ExitOk;
}

} // namespace nw::cli
