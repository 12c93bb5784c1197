// Times a sheet of 1,000 rows by 26 columns whose last 10 columns are formulas over the others:
// loading it from its package member, recalculating every formula, and storing it again.
// Goals: recalculation under 50 ms, load and store each under 100 ms.
//
//   bench_sheet [--rows N] [--runs R]

#include "BenchOutcome.h"
#include "TestPackages.h"

#include "store/Package.h"
#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaValues.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SheetFormulaGrid.h"
#include "types/spreadsheet/SpreadStorage.h"

#include "BenchSheet.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace nw {
namespace {

using bench::columns;
using bench::formulaColumns;
using bench::makeSheet;
using bench::timeRuns;
using bench::Timing;

// Prints a step's best and median in ms; the verdict compares the median, not the best, with the
// goal, so one fast run cannot pass a step: best 40, median 60 against a goal of 50 prints OVER.
void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-36s %10.1f %10.1f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

int run(int rows, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.zxx"));
    Package package(test::packageOptions());
    nw::bench::requireOk(package.OpenPackage(path));
    // The item is added and the package saved before the storage loads its part and stores the
    // generated sheet into that item.
    const TNodeData sheet = test::addItem(package, QStringLiteral("sheet"), QStringLiteral("Spreadsheet"));
    nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    const SheetCells cells = makeSheet(rows);
    SpreadStorage storage(package);
    nw::bench::requireOk(storage.LoadPart());
    if (!storage.StoreItem(sheet, cells).ok) {
        std::fprintf(stderr, "bench_sheet: the sheet could not be stored\n");
        return 1;
    }
    std::printf("bench_sheet: %d rows x %d columns, the last %d formulas; %d runs\n\n", rows, columns, formulaColumns,
                runs);
    std::printf("%-36s %10s %10s\n", "step", "best ms", "median ms");

    SheetCells loaded;
    // Every run reads the member into the same `loaded`, so recalculation and storing below work
    // on the sheet as read back, not on `cells`.
    const Timing load = timeRuns(runs, [&] { storage.ShowItem(sheet, loaded); });
    printRow("load (ShowItem)", load, 100);

    FormulaValues values;
    FormulaEvaluator evaluator;
    bool ok = true;
    // The grid view is built inside the timed call, so its construction counts toward
    // recalculation; `ok` keeps only the last run's outcome.
    const Timing recalc = timeRuns(runs, [&] { ok = evaluator.recalculate(SheetFormulaGrid(loaded), values).ok; });
    printRow("recalculate", recalc, 50);
    // A failed recalculation is only reported: the row is printed and the exit code stays 0.
    if (!ok)
        std::printf("  (the recalculation stopped at a syntax error)\n");

    // `loaded` is not changed between runs, so each store writes the same sheet.
    const Timing store = timeRuns(runs, [&] { nw::bench::requireOk(storage.StoreItem(sheet, loaded)); });
    printRow("store (StoreItem, member written)", store, 100);
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1000;
    int runs = 5;
    // Unreadable arguments end with 2, apart from the 1 that `run` returns when the sheet cannot
    // be stored.
    if (!nw::bench::readCounts(app.arguments(), {{"--rows", &rows}, {"--runs", &runs}},
                               "bench_sheet [--rows N] [--runs R]"))
        return 2;
    return nw::run(rows, runs);
}
