// Times the spreadsheet frame of the program on a sheet of 1,000 rows by 26 columns whose last
// 10 columns are formulas: showing it (member read, recalculation, rows fitted, first paint) and
// storing it after an edit. Goals: showing under 200 ms, storing under 100 ms.
//
//   bench_sheetframe [--rows N] [--runs R]

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/spreadsheet/SheetModel.h"
#include "gui/frames/spreadsheet/SpreadFrame.h"

#include "store/Package.h"
#include "types/spreadsheet/SpreadStorage.h"

#include "BenchApplication.h"
#include "BenchSheet.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QApplication>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-40s %10.1f %10.1f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

int run(int rows, int runs)
{
    // A package with a folder and the sheet, to move the focus to and fro.
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    const QString path = program.path() + QStringLiteral("/sheet.zxx");
    {
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(path));
        test::addItem(package, QStringLiteral("A folder"), QStringLiteral("Folder/Directory"));
        const TNodeData sheet = test::addItem(package, QStringLiteral("B sheet"), QStringLiteral("Spreadsheet"));
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
        SpreadStorage storage(package);
        nw::bench::requireOk(storage.LoadPart());
        if (!storage.StoreItem(sheet, bench::makeSheet(rows)).ok) {
            std::fprintf(stderr, "bench_sheetframe: the sheet could not be stored\n");
            return 1;
        }
        nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    }
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path, QSize(1200, 800));
    gui::MainWindow& window = *shown;
    auto& tree = window.tree();
    const QModelIndex folder = window.model().index(0, 0);
    const QModelIndex sheet = window.model().index(1, 0);

    std::printf("bench_sheetframe: %d rows x %d columns, the last %d formulas; %d runs\n\n", rows, bench::columns,
                bench::formulaColumns, runs);
    std::printf("%-40s %10s %10s\n", "step", "best ms", "median ms");
    const Timing show = timeRuns(
        runs,
        [&] {
            tree.setCurrentIndex(sheet);
            QCoreApplication::processEvents();
        },
        [&] {
            tree.setCurrentIndex(folder);
            QCoreApplication::processEvents();
        });
    printRow("show in the grid (load, recalc, paint)", show, 200);
    auto* frame = window.findChild<gui::SpreadFrame*>(); // made with the first sheet shown
    if (!frame || frame->model().rowCount() != rows + 1) {
        std::fprintf(stderr, "bench_sheetframe: the sheet was not shown\n");
        return 1;
    }

    int edits = 0;
    const Timing store = timeRuns(
        runs, [&] { frame->StoreItem(); }, [&] { frame->model().setCellText(1, 1, QString::number(++edits)); });
    printRow("store after an edit (member written)", store, 100);

    const Timing edit = timeRuns(runs, [&] {
        frame->model().setCellText(2, 1, QString::number(++edits));
        QCoreApplication::processEvents();
    });
    printRow("edit a cell (recalc, repaint)", edit, 100);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    return nw::bench::sizedBenchMain(argc, argv, "--rows", 1000, 5, "bench_sheetframe [--rows N] [--runs R]", nw::run);
}
