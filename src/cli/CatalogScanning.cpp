/*
 * Scans a folder tree into a catalog item for the command-line tool. The folder is checked first.
 * Then the catalog is loaded, the tree is scanned and added as a new group, and the item is staged
 * for the next save. scanIntoCatalog leaves the save to its caller, and importCatalogFolder prints
 * the summary only once that save succeeds.
 */
#include "CatalogScanning.h"

#include "ToolPackage.h"

#include "store/Package.h"
#include "types/catalog/CatalogScanner.h"
#include "types/catalog/CatalogStorage.h"

#include <QFileInfo>

namespace nw::cli {

namespace {

// The singular word is used only for exactly one: 1 gives "1 folder", 0 gives "0 folders".
QString counted(qint64 count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// Files are summed over all scanned folders: 3 folders holding 2, 0 and 5 files give "3 folders, 7
// files".
QString scanSummary(const CatalogScan& scan)
{
    qint64 files = 0;
    for (const ScannedFolder& folder : scan.folders)
        files += qint64(folder.files.size());
    return counted(qint64(scan.folders.size()), "folder", "folders") + QStringLiteral(", ") +
           counted(files, "file", "files");
}

} // namespace

bool checkCatalogFolder(const QString& folder, const CommandIo& io)
{
    const QFileInfo info(folder);
    if (!info.exists()) {
        io.error(QStringLiteral("%1: no such folder").arg(folder));
        return false;
    }
    if (!info.isDir()) {
        io.error(QStringLiteral("%1: is not a folder; a catalog scans a folder tree").arg(folder));
        return false;
    }
    return true;
}

std::optional<QString> scanIntoCatalog(Package& package, const TNodeData& item, const QString& folder,
                                       const CommandIo& io)
{
    CatalogStorage storage(package);
    // A catalog that cannot be read is never written back: the scan would replace what it holds.
    if (const Outcome loaded = storage.LoadCatalog(item); !loaded.ok) {
        io.error(loaded.error);
        return std::nullopt;
    }
    ScanProgress progress;
    const CatalogScan scan = CatalogScanner(progress).scan(folder);
    // A failed scan stops before the catalog is touched, so the loaded catalog stays as it was.
    if (!scan.ok) {
        io.error(scan.error);
        return std::nullopt;
    }
    // Unreadable folders are reported but do not stop the scan from being added.
    for (const QString& unreadable : scan.unreadable)
        io.error(QStringLiteral("%1; it is listed without its contents").arg(unreadable));
    if (!storage.addScanAsGroup(scan)) {
        io.error(QStringLiteral("%1: item %2 has no folder number left for the scan of %3")
                     .arg(package.path())
                     .arg(item.ItemID)
                     .arg(folder));
        return std::nullopt;
    }
    // A copy is staged, so the caller's item is left as it was passed in.
    TNodeData stored = item;
    if (const Outcome staged = storage.storeItemWithNextSave(stored); !staged.ok) {
        io.error(staged.error);
        return std::nullopt;
    }
    return scanSummary(scan);
}

int importCatalogFolder(Package& package, const TNodeData& item, const QString& folder, const CommandIo& io)
{
    if (!checkCatalogFolder(folder, io))
        return ExitFailure;
    const std::optional<QString> summary = scanIntoCatalog(package, item, folder, io);
    // The summary is printed only if both the scan and the save succeed; either failure has
    // already been reported.
    if (!summary || !saveToolPackage(package, io))
        return ExitFailure;
    io.printLine(*summary);
    return ExitOk;
}

} // namespace nw::cli
