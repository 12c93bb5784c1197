#pragma once

#include "CatalogScan.h"

#include <QString>

#include <atomic>
#include <functional>

namespace nw {

// Shared between the scanning thread and the one that shows the progress: counts so far and
// the request to stop.
struct ScanProgress
{
    std::atomic<qint64> folders{0};
    std::atomic<qint64> files{0};
    std::atomic<bool> cancelRequested{false};

    void cancel() { cancelRequested.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelRequested.load(std::memory_order_relaxed); }
};

// Lists a folder tree or a mounted disc. Runs on any thread: it reads the file system only and
// touches no package; the catalog takes the result afterwards (CatalogStorage::addScanAsGroup).
//
// Every entry is listed, names starting with "." too. Symbolic links are listed as what they are
// and never followed, so no link leads out of the tree or round in a loop. A folder that cannot
// be listed is kept without contents and named in the scan's problem report; the scan goes on.
// Names that are not valid UTF-8 are kept through the local 8-bit conversion, never dropped,
// and the folders holding them are still entered.
class CatalogScanner
{
public:
    // Called on the scanning thread after each folder is listed.
    using FolderListed = std::function<void()>;

    explicit CatalogScanner(ScanProgress& progress, FolderListed folderListed = {});

    // A root that is not a folder that can be listed gives a failed outcome. A cancel request
    // gives a cancelled scan holding nothing.
    CatalogScan scan(const QString& rootPath);

    // The name the catalog gives a scan of the path: the disc's label when the path is where a
    // labelled disc is mounted.
    static QString volumeLabelOf(const QString& path);

private:
    struct PendingFolder;
    struct Listing;
    // Records the folder and its entries and queues its subfolders; false when cancelled. Takes
    // over the folder's open descriptor, or -1 and why it could not be opened.
    bool list(Listing& listing, PendingFolder folder, int descriptor, int openError);

    ScanProgress& progress_;
    FolderListed folderListed_;
};

} // namespace nw
