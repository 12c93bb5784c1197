// Times the catalog frame of the program on a catalog of 100,000 files in 10,000 folders (the
// tree bench_catalog scans): showing the item (member read and parsed, groups listed, first
// paint), opening the scan's root folder with its files, and the search box over every file.
// Goal: showing under 200 ms.
//
//   bench_catalogframe [--files N] [--runs R]      (folders: a tenth of the files)

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/catalog/CatalogFrame.h"
#include "gui/frames/catalog/CatalogSearchPanel.h"
#include "gui/frames/catalog/CatalogTreeModel.h"

#include "store/Package.h"

#include "BenchApplication.h"
#include "BenchCatalog.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// Prints the best and median of one step. A goal of zero or less leaves the verdict empty;
// otherwise a median of 180 against 200 gives PASS and 210 gives OVER.
void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-46s %10.1f %10.1f   %s\n", step, t.best, t.median,
                goal <= 0 ? "" : (t.median <= goal ? "PASS" : "OVER"));
}

// Folders are files / 10 by integer division, so the default 100,000 files gives 10,000 folders
// and fewer than 10 files gives none. Any build failure returns 1 before a window opens.
int run(int files, int runs)
{
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    QTemporaryDir scratch;
    const QString tree = scratch.filePath(QStringLiteral("tree"));
    QDir().mkpath(tree);
    if (const QString problem = bench::buildCatalogTree(tree, files / 10, files); !problem.isEmpty()) {
        std::fprintf(stderr, "bench_catalogframe: %s\n", qPrintable(problem));
        return 1;
    }
    const QString path = program.path() + QStringLiteral("/catalog.zxx");
    {
        // The Package lives only in this block, so the window opens the file as SavePackage left
        // it.
        Package package(test::packageOptions());
        QString problem;
        // An ItemID of 0 is taken as failure, with the reason left in problem.
        if (bench::buildCatalogPackage(package, path, tree, problem).ItemID == 0) {
            std::fprintf(stderr, "bench_catalogframe: %s\n", qPrintable(problem));
            return 1;
        }
        // A second top-level item gives the timed show something to leave between runs, so each
        // run switches to the catalog instead of reselecting it.
        test::addItem(package, QStringLiteral("A folder"), QStringLiteral("Folder/Directory"));
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    }
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path, QSize(1200, 800));
    gui::MainWindow& window = *shown;
    auto& items = window.tree();
    QModelIndex catalog;
    QModelIndex folder;
    // Every top-level row other than "A folder" is taken as the catalog; with only the two items
    // made above, that is the catalog item.
    for (int row = 0; row < window.model().rowCount(); ++row) {
        const QModelIndex index = window.model().index(row, 0);
        (index.data().toString() == QLatin1String("A folder") ? folder : catalog) = index;
    }

    std::printf("bench_catalogframe: %d files in %d folders; %d runs\n\n", files, files / 10, runs);
    std::printf("%-46s %10s %10s\n", "step", "best ms", "median ms");
    // The second lambda runs before each timed step and selects the folder, so every step shows
    // the catalog frame coming from another item. processEvents keeps the queued loading and
    // painting inside the timed span.
    const Timing show = timeRuns(
        runs,
        [&] {
            items.setCurrentIndex(catalog);
            QCoreApplication::processEvents();
        },
        [&] {
            items.setCurrentIndex(folder);
            QCoreApplication::processEvents();
        });
    printRow("show the catalog (read, parse, groups, paint)", show, 200);

    // The catalog is selected once more, outside the timing, so the frame can be checked. No frame
    // or an empty tree model means nothing was shown and ends the run with 1.
    items.setCurrentIndex(catalog);
    QCoreApplication::processEvents();
    auto* frame = window.findChild<gui::CatalogFrame*>();
    if (!frame || frame->treeModel().rowCount() == 0) {
        std::fprintf(stderr, "bench_catalogframe: the catalog was not shown\n");
        return 1;
    }
    const QModelIndex group = frame->treeModel().index(0, 0);
    // Before each run the tree is collapsed and the group selected, so each step opens the group
    // and its first child, the scan's root folder, from closed.
    const Timing expand = timeRuns(
        runs,
        [&] {
            frame->tree().expand(group);
            const QModelIndex rootDir = frame->treeModel().index(0, 0, group);
            frame->tree().expand(rootDir);
            frame->tree().setCurrentIndex(rootDir);
            QCoreApplication::processEvents();
        },
        [&] {
            frame->tree().collapseAll();
            frame->tree().setCurrentIndex(group);
            QCoreApplication::processEvents();
        });
    printRow("open the root folder and list its files", expand, 0);

    gui::CatalogSearchPanel& search = frame->searchPanel();
    // The query is set once, and each timed run repeats the search over every file name with it.
    search.findChild<QLineEdit*>(QStringLiteral("edtCatSearch"))->setText(QStringLiteral("e"));
    const Timing find = timeRuns(runs, [&] {
        search.find();
        QCoreApplication::processEvents();
    });
    std::printf("(the search matched %zu files)\n", search.results().size());
    printRow("search box: every name holding \"e\"", find, 0);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    return nw::bench::sizedBenchMain(argc, argv, "--files", 100000, 5, "bench_catalogframe [--files N] [--runs R]",
                                     nw::run);
}
