/*
 * Builds a fixed folder tree on disk and a package whose catalog item holds a scan of it, for
 * benchmarks that then time work on that catalog. buildCatalogTree makes the folders, then the
 * files. Folder and file names come from itemName with one shared random state, so the same counts
 * always give the same tree. buildCatalogPackage makes a fresh package, creates the item, scans
 * the tree, loads the item's catalog, adds the scan, stores the item, writes its record and saves.
 * Any failure gives an empty item with the reason in `problem`.
 */
#include "BenchCatalog.h"
#include "BenchOutcome.h"

#include "BenchNames.h"

#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "types/catalog/CatalogScanner.h"
#include "types/catalog/CatalogStorage.h"

#include <QFile>

#include <cmath>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nw::bench {

namespace {

const char* const extensions[] = {".pdf", ".jpg", ".txt", ".mp3", ".zip", ".docx", ".png", ".avi"};

} // namespace

QString buildCatalogTree(const QString& root, int folders, int files)
{
    quint32 random = 20240611;
    // The top level gets ceil(sqrt(folders)) folders, at least 1: 10 folders give 4 at the top.
    const int top = std::max(1, int(std::ceil(std::sqrt(double(folders)))));
    std::vector<QByteArray> paths;
    paths.reserve(size_t(folders));
    const QByteArray base = QFile::encodeName(root);
    for (int k = 0; k < folders; ++k) {
        const QByteArray name = itemName(k, random).toUtf8();
        // Folder k past the top ones goes under top folder (k - top) % top, so the tree is two
        // levels deep. With top 4, folders 4 and 8 go under folder 0 and folder 5 goes under
        // folder 1.
        const QByteArray parent = k < top ? base : paths[size_t((k - top) % top)];
        paths.push_back(parent + '/' + name);
        // mkdir fails on a name that already exists, which is why root must be empty.
        if (::mkdir(paths.back().constData(), 0755) != 0)
            return QStringLiteral("%1: cannot be made").arg(QFile::decodeName(paths.back()));
    }
    for (int j = 0; j < files; ++j) {
        // File j goes into folder j % folders, round robin. The extension takes a third draw from
        // the same state, after the name's two.
        const QByteArray path = paths[size_t(j % folders)] + '/' + itemName(j, random).toUtf8() +
                                extensions[nextRandom(random) % std::size(extensions)];
        // O_EXCL turns an existing file into an error instead of reusing it.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return QStringLiteral("%1: cannot be made").arg(QFile::decodeName(path));
        // nextRandom gives at most 2^24 - 1, and 2^24 * 384 is 6 GiB. The cast to off_t comes
        // before the multiply, so the product does not overflow 32 bits. Files 0, 10, 20 and so on
        // are sized, and only they take this extra draw.
        const off_t size = j % 10 == 0 ? off_t(nextRandom(random)) * 384 : 0; // up to 6 GiB
        // ftruncate lengthens the file without writing data, so it stays sparse. A size of 0 needs
        // no call.
        const bool sized = size == 0 || ::ftruncate(descriptor, size) == 0;
        ::close(descriptor);
        if (!sized)
            return QStringLiteral("%1: cannot be given its size").arg(QFile::decodeName(path));
    }
    // An empty text means every folder and file was made.
    return {};
}

TNodeData buildCatalogPackage(Package& package, const QString& path, const QString& treeRoot, QString& problem)
{
    // Removing the old file makes OpenPackage start a new package. A failed open ends the process
    // instead of filling `problem`.
    QFile::remove(path);
    nw::bench::requireOk(package.OpenPackage(path));
    NewItemRequest request;
    request.caption = QStringLiteral("Disc");
    request.typeName = itemTypeName(CatalogItem);
    const CreatedItem created = createItem(package, request);
    if (!created.ok) {
        problem = created.error;
        return {};
    }
    TNodeData item = created.data;
    CatalogStorage storage(package);
    ScanProgress progress;
    // The scan runs before the load is checked. Both outcomes are then tested together.
    const CatalogScan scan = CatalogScanner(progress).scan(treeRoot);
    if (const Outcome loaded = storage.LoadCatalog(item); !loaded.ok || !scan.ok) {
        // When both fail, the load's error is the one reported.
        problem = loaded.ok ? scan.error : loaded.error;
        return {};
    }
    if (!storage.addScanAsGroup(scan)) {
        problem = QStringLiteral("the scan of %1 could not be added").arg(treeRoot);
        return {};
    }
    // The member first, then the record: the catalog may have moved to another marker.
    if (const Outcome stored = storage.StoreItem(item); !stored.ok) {
        problem = stored.error;
        return {};
    }
    if (const Outcome written = WriteItemRecord(package.mainList(), item, parentFromData); !written.ok) {
        problem = written.error;
        return {};
    }
    if (const SaveOutcome saved = package.SavePackage(withoutExtension(path)); !saved.ok) {
        problem = saved.error;
        return {};
    }
    return item;
}

} // namespace nw::bench
