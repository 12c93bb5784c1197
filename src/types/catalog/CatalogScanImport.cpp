#include "CatalogScanImport.h"

#include "CatalogDocument.h"
#include "CatalogScan.h"

namespace nw {

namespace {

// Folder numbers have always run n, n + 2, n + 3, …: the one after "Root Dir" stays unused, so
// catalogs scanned here number their folders as those scanned before.
constexpr int unusedAfterRoot = 1;

void addFiles(CatalogDocument& catalog, int g, int f, const ScannedFolder& folder)
{
    for (const ScannedFile& scanned : folder.files) {
        rCatalogSub file;
        file.Name = scanned.name;
        file.Size = scanned.size;
        file.Attr = scanned.attr;
        file.FDate = scanned.fdate;
        catalog.AddFile(g, f, file);
    }
}

} // namespace

int CatalogScanImport::numbersNeeded(const CatalogScan& scan)
{
    return scan.folders.empty() ? 0 : int(scan.folders.size()) + unusedAfterRoot;
}

std::optional<rCatalogSub> CatalogScanImport::add(CatalogDocument& catalog, int g, qint32 parentId,
                                                  const CatalogScan& scan, const std::vector<qint32>& numbers)
{
    if (!scan.isComplete() || int(numbers.size()) < numbersNeeded(scan) || g < 0 || g >= catalog.groupCount() ||
        catalog.isDamaged())
        return std::nullopt;

    // numberOf[k]: the number of scanned folder k; the root is "Root Dir".
    std::vector<qint32> numberOf(scan.folders.size());
    numberOf[0] = numbers[0];
    for (size_t k = 1; k < scan.folders.size(); ++k)
        numberOf[k] = numbers[k + unusedAfterRoot];

    std::optional<rCatalogSub> rootDir;
    for (size_t k = 0; k < scan.folders.size(); ++k) {
        const ScannedFolder& scanned = scan.folders[k];
        rCatalogSub folder;
        folder.kind = CatalogEntryKind::Folder;
        folder.ItemID = numberOf[k];
        folder.FDate = scan.scanTime;
        folder.Source = scanned.path;
        if (k == 0) {
            folder.Name = QStringLiteral("Root Dir");
            folder.ParentID = parentId;
            folder.Attr = rCatalogSub::folderAttr;
        } else {
            folder.Name = scanned.name;
            // Every folder comes after its parent; one that does not hangs from "Root Dir".
            const bool parentBefore = scanned.parent >= 0 && size_t(scanned.parent) < k;
            folder.ParentID = numberOf[parentBefore ? size_t(scanned.parent) : 0];
            folder.Attr = scanned.attr;
        }
        const int f = catalog.AddFolder(g, folder);
        addFiles(catalog, g, f, scanned);
        if (k == 0)
            rootDir = catalog.ReadFolder(g, f);
    }
    return rootDir;
}

} // namespace nw
