// Times a catalog item of a large folder tree: a tree of 100,000 files in 10,000 folders is made
// in a temporary folder, then, in the same run, `find` listing it with sizes and times, our scan
// of it (CatalogScanner into a CatalogScan), the import of the scan into a catalog
// (addScanAsGroup), storing the catalog into a package (StoreItem) and loading it again
// (LoadCatalog on a freshly opened package). Goals: the scan within 2 times find, the store under
// 500 ms.
//
//   bench_catalog [--folders N] [--files N] [--runs R] [--folder DIR]
//
// The tree and the package go to a temporary folder inside DIR (default: the current folder),
// which is removed at the end. The tree is listed once before anything is timed, so find and the
// scan both read a warm cache. BenchCatalog builds the same package for the benchmarks that show
// the catalog.

#include "BenchOutcome.h"
#include "cli/Nwtool.h"
#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/ProgramPaths.h"
#include "types/catalog/CatalogScanner.h"
#include "types/catalog/CatalogStorage.h"
#include "types/catalog/CatalogWalk.h"

#include "BenchCatalog.h"
#include "BenchMemory.h"
#include "BenchTiming.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace nw {
namespace {

using bench::Timing;

// Wall time, and the processor time spent on it by this thread and the programs it ran: on a
// machine that others share the wall time grows with their load, the processor time hardly.
struct Measured
{
    Timing wall;
    Timing cpu;
};

double cpuMs()
{
    timespec own{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return double(own.tv_sec) * 1e3 + double(own.tv_nsec) / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

Measured measure(int runs, const std::function<void()>& step, const std::function<void()>& before = {})
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        const double cpuBefore = cpuMs();
        QElapsedTimer timer;
        timer.start();
        step();
        wall.push_back(bench::elapsedMs(timer));
        cpu.push_back(cpuMs() - cpuBefore);
    }
    return {bench::summarise(std::move(wall)), bench::summarise(std::move(cpu))};
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "bench_catalog: %s\n", qPrintable(what));
    std::exit(1);
}

PackageOptions benchOptions()
{
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = AppSettings::defaultPassPhrase();
    return options;
}

void printRow(const char* step, const Measured& m, const QString& goal = {})
{
    std::printf("%-46s %8.1f %8.1f %8.1f   %s\n", step, m.wall.best, m.wall.median, m.cpu.median, qPrintable(goal));
}

// "met in cpu": over in wall time, which others' load on the machine can make it, but not in
// processor time.
QString verdict(bool wallMet, bool cpuMet)
{
    return wallMet ? QStringLiteral("met") : cpuMet ? QStringLiteral("met in cpu") : QStringLiteral("OVER");
}

void runFind(const QString& root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("find"), {root, QStringLiteral("-printf"), QStringLiteral("%p %s %T@\\n")});
    if (!find.waitForStarted() || !find.waitForFinished(-1) || find.exitStatus() != QProcess::NormalExit ||
        find.exitCode() != 0)
        fail(QStringLiteral("find %1 failed: %2").arg(root, QString::fromLocal8Bit(find.readAllStandardError())));
}

CatalogScan scanTree(const QString& root)
{
    ScanProgress progress;
    CatalogScan scan = CatalogScanner(progress).scan(root);
    if (!scan.isComplete())
        fail(QStringLiteral("the scan of %1 failed: %2").arg(root, scan.error));
    return scan;
}

// A new package at path with an empty catalog item, the catalog loaded.
struct EmptyCatalog
{
    std::unique_ptr<Package> package;
    std::unique_ptr<CatalogStorage> storage;
    TNodeData item;
};

EmptyCatalog emptyCatalog(const QString& path)
{
    EmptyCatalog made;
    QFile::remove(path);
    made.package = std::make_unique<Package>(benchOptions());
    nw::bench::requireOk(made.package->OpenPackage(path));
    NewItemRequest request;
    request.caption = QStringLiteral("Disc");
    request.typeName = itemTypeName(CatalogItem);
    const CreatedItem created = createItem(*made.package, request);
    if (!created.ok || !made.package->SavePackage(withoutExtension(path)).ok)
        fail(QStringLiteral("%1: the catalog item cannot be made").arg(path));
    made.item = created.data;
    made.storage = std::make_unique<CatalogStorage>(*made.package);
    if (!made.storage->LoadCatalog(made.item).ok)
        fail(QStringLiteral("%1: the new catalog cannot be loaded").arg(path));
    return made;
}

int run(int folders, int files, int runs, const QString& parent)
{
    QTemporaryDir work(parent + QStringLiteral("/bench-catalog-XXXXXX"));
    if (!work.isValid())
        fail(QStringLiteral("%1: no temporary folder can be made there").arg(parent));
    setProgramFolderOverride(work.path());
    const QString tree = work.filePath(QStringLiteral("tree"));
    const QString path = work.filePath(QStringLiteral("catalog.zxx"));
    if (!QDir().mkdir(tree))
        fail(QStringLiteral("%1: cannot be made").arg(tree));

    std::printf("bench_catalog: %d files in %d folders below %s; %d runs\n", files, folders, qPrintable(tree), runs);
    QElapsedTimer building;
    building.start();
    if (const QString problem = bench::buildCatalogTree(tree, folders, files); !problem.isEmpty())
        fail(problem);
    runFind(tree); // the cache warmed for both listings
    std::printf("tree made in %.0f ms\n\n", bench::elapsedMs(building));
    std::printf("%-46s %8s %8s %8s   %s\n", "step (ms)", "best", "median", "cpu", "goal");

    const Measured find = measure(runs, [&] { runFind(tree); });
    printRow("find DIR -printf '%p %s %T@\\n' > /dev/null", find);

    CatalogScan scan;
    const Measured scanned = measure(runs, [&] { scan = scanTree(tree); });
    const double ratio = scanned.wall.median / find.wall.median;
    const double cpuRatio = scanned.cpu.median / find.cpu.median;
    printRow("scan (CatalogScanner into a CatalogScan)", scanned,
             QStringLiteral("%1 (%2 x find, in cpu %3 x; under 2)")
                 .arg(verdict(ratio <= 2, cpuRatio <= 2))
                 .arg(ratio, 0, 'f', 2)
                 .arg(cpuRatio, 0, 'f', 2));
    qint64 scannedFiles = 0;
    for (const ScannedFolder& folder : scan.folders)
        scannedFiles += qint64(folder.files.size());
    if (scannedFiles != files || qint64(scan.folders.size()) != folders + 1)
        fail(QStringLiteral("the scan found %1 files in %2 folders").arg(scannedFiles).arg(scan.folders.size()));

    EmptyCatalog catalog;
    const Measured imported = measure(
        runs,
        [&] {
            if (!catalog.storage->addScanAsGroup(scan))
                fail(QStringLiteral("addScanAsGroup failed"));
        },
        [&] { catalog = emptyCatalog(path); });
    printRow("import into a new catalog (addScanAsGroup)", imported);

    qint64 memberBytes = 0;
    const Measured text = measure(runs, [&] { memberBytes = catalog.storage->catalog()->storedForm().size(); });
    printRow("  the member's text (storedForm)", text);
    const Measured stored = measure(runs, [&] {
        TNodeData item = catalog.item;
        if (const Outcome written = catalog.storage->StoreItem(item); !written.ok)
            fail(written.error);
    });
    printRow("StoreItem into the package", stored,
             QStringLiteral("%1 (under 500)").arg(verdict(stored.wall.median <= 500, stored.cpu.median <= 500)));
    {
        TNodeData item = catalog.item;
        nw::bench::requireOk(catalog.storage->StoreItem(item));
        if (!WriteItemRecord(catalog.package->mainList(), item, parentFromData).ok ||
            !catalog.package->SavePackage(withoutExtension(path)).ok)
            fail(QStringLiteral("%1: the package cannot be saved").arg(path));
        catalog.item = item;
    }

    std::unique_ptr<Package> reopened;
    std::unique_ptr<CatalogStorage> loaded;
    const Measured load = measure(
        runs,
        [&] {
            if (const Outcome read = loaded->LoadCatalog(catalog.item); !read.ok)
                fail(read.error);
        },
        [&] {
            loaded.reset();
            reopened = std::make_unique<Package>(benchOptions());
            if (!reopened->OpenPackage(path).ok)
                fail(QStringLiteral("%1 cannot be opened").arg(path));
            loaded = std::make_unique<CatalogStorage>(*reopened);
        });
    printRow("LoadCatalog on a freshly opened package", load);

    qint64 visited = 0;
    const Measured walk = measure(runs, [&] {
        visited = 0;
        walkCatalog(*loaded->catalog(), [&](const rCatalogSub&, int) { ++visited; });
    });
    printRow("walkCatalog over every record", walk);
    if (visited != 1 + folders + 1 + files)
        fail(QStringLiteral("the walk met %1 records").arg(visited));

    qint64 lines = 0;
    const Measured shown = measure(runs, [&] {
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        if (cli::runNwtool({QStringLiteral("show"), path, QString::number(catalog.item.ItemID)},
                           cli::CommandIo{out, err}) != 0)
            fail(QStringLiteral("nwtool show failed: %1").arg(QString::fromUtf8(err.data())));
        lines = out.data().count('\n');
    });
    printRow("nwtool show (open, load, print every line)", shown);
    if (lines != visited)
        fail(QStringLiteral("nwtool show printed %1 lines").arg(lines));

    std::printf("\ncatalog member %.1f MiB (marker %d), package file %.1f MiB, resident set %.0f MiB\n",
                memberBytes / 1048576.0, catalog.item.Encoded, QFileInfo(path).size() / 1048576.0,
                bench::mib(bench::statusKiB("VmRSS")));
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int folders = 10000;
    int files = 100000;
    int runs = 3;
    const char* usage = "bench_catalog [--folders N] [--files N] [--runs R] [--folder DIR]";
    const QStringList arguments = app.arguments();
    QString parent = QDir::currentPath();
    const qsizetype folderAt = arguments.indexOf(QStringLiteral("--folder"));
    if (folderAt > 0 && folderAt + 1 < arguments.size())
        parent = arguments.at(folderAt + 1);
    if (!nw::bench::readCounts(arguments, {{"--folders", &folders}, {"--files", &files}, {"--runs", &runs}}, usage))
        return 2;
    return nw::run(folders, files, runs, parent);
}
