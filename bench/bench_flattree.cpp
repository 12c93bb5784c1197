// nwtool tree on packages of many items side by side at the top level, the shape whose listing
// once grew with the square of the items: 100,000, 200,000 and 400,000 items, so the growth shows.
#include "BenchNames.h"
#include "BenchOutcome.h"
#include "BenchTiming.h"

#include "cli/Nwtool.h"
#include "store/AppSettings.h"
#include "store/ItemCreation.h"
#include "store/Package.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace nw;

namespace {

// Builds a package of the given number of top-level Document items in the folder and returns its
// path. The count is part of the file name, so each size gets its own file. Any failing open,
// create or save ends the program.
QString buildFlatPackage(const QString& folder, int items)
{
    PackageOptions options;
    options.packagePassword = AppSettings::defaultPackagePassword();
    options.passPhrase = AppSettings::defaultPassPhrase();
    Package package(options);
    const QString path = folder + QStringLiteral("/flat%1.zxx").arg(items);
    nw::bench::requireOk(package.OpenPackage(path));
    // One fixed seed feeds itemName for every item, so the captions are the same on each run of
    // the program.
    quint32 random = 20261213;
    for (int i = 0; i < items; ++i) {
        NewItemRequest request;
        request.caption = bench::itemName(i, random);
        request.typeName = QStringLiteral("Document");
        nw::bench::requireOk(createItem(package, request));
    }
    // SavePackage takes the path without its extension, while OpenPackage and the returned path
    // keep it.
    if (!package.SavePackage(withoutExtension(path)).ok)
        qFatal("the package could not be saved");
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    // A false result means the arguments could not be read, and the program exits with 2 before
    // anything is built.
    if (!bench::readCounts(app.arguments().mid(1), {{"--runs", &runs}}, "usage: bench_flattree [--runs R]"))
        return 2;
    QTemporaryDir folder;
    std::printf("%-10s %12s %12s %12s\n", "items", "tree best", "median", "ms per 1000");
    // Each size doubles the last. With a listing that grows linearly, the "ms per 1000" column
    // stays level; with square growth it doubles from row to row.
    for (const int items : {100'000, 200'000, 400'000}) {
        const QString path = buildFlatPackage(folder.path(), items);
        qsizetype lines = 0;
        // Fresh buffers on each run keep the output of earlier runs out of the line count.
        const bench::Timing timing = bench::timeRuns(runs, [&] {
            QBuffer out;
            QBuffer err;
            out.open(QIODevice::WriteOnly);
            err.open(QIODevice::WriteOnly);
            cli::runNwtool({QStringLiteral("tree"), path}, cli::CommandIo{out, err});
            lines = out.data().count('\n');
        });
        // The tree prints one line per item, so any other count means the listing is wrong, and no
        // figure is printed for it.
        if (lines != items)
            qFatal("tree listed %lld of %d items", qlonglong(lines), items);
        // The last column is best × 1000 / items: 50 ms for 100,000 items prints 0.50.
        std::printf("%-10d %12.1f %12.1f %12.2f\n", items, timing.best, timing.median, timing.best * 1000 / items);
    }
    return 0;
}
