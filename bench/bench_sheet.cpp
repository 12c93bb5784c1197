// Times a sheet of 1,000 rows by 26 columns whose last 10 columns are formulas over the others:
// loading it from its package member, recalculating every formula, and storing it again.
// Goals: recalculation under 50 ms, load and store each under 100 ms.
//
//   bench_sheet [--rows N] [--runs R]

#include "TestPackages.h"

#include "store/Package.h"
#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaReference.h"
#include "types/spreadsheet/FormulaValues.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SheetFormulaGrid.h"
#include "types/spreadsheet/SpreadStorage.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace nw {
namespace {

using bench::Timing;
using bench::timeRuns;

constexpr int columns = 26;
constexpr int formulaColumns = 10;

// Numbers in the first 16 columns; the last 10 columns compute over them and over each other.
SheetCells makeSheet(int rows)
{
    SheetCells cells;
    cells.setRowCount(rows + 1);
    cells.setColumnCount(columns + 1);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns - formulaColumns; ++column)
            cells.setText(row, column, QString::number((row * 31 + column * 7) % 1000 / 10.0));
        const QString r = QString::number(row);
        auto at = [&](int column) { return columnName(column) + r; };
        const QStringList formulas{
            QStringLiteral("=%1+%2*%3").arg(at(1), at(2), at(3)),
            QStringLiteral("=(%1-%2)/(%3+1)").arg(at(4), at(5), at(6)),
            QStringLiteral("=%1^2 MOD 7").arg(at(7)),
            QStringLiteral("=ROUND(%1*%2)").arg(at(8), at(9)),
            QStringLiteral("=SQRT(ABS(%1-%2))").arg(at(10), at(11)),
            QStringLiteral("=%1+%2").arg(at(17), at(18)),
            QStringLiteral("=%1*%2-%3").arg(at(19), at(12), at(13)),
            QStringLiteral("=-%1+%2/2").arg(at(14), at(15)),
            QStringLiteral("=%1+%2+%3").arg(at(16), at(20), at(21)),
            QStringLiteral("=TRUNC(%1)+%2").arg(at(22), at(23)),
        };
        for (int i = 0; i < formulaColumns; ++i)
            cells.setText(row, columns - formulaColumns + 1 + i, formulas[i]);
    }
    return cells;
}

void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-36s %10.1f %10.1f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

int run(int rows, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.zxx"));
    Package package(test::packageOptions());
    package.OpenPackage(path);
    const TNodeData sheet = test::addItem(package, QStringLiteral("sheet"), QStringLiteral("Spreadsheet"));
    package.SavePackage(withoutExtension(path));
    const SheetCells cells = makeSheet(rows);
    SpreadStorage storage(package);
    storage.LoadPart();
    if (!storage.StoreItem(sheet.ItemID, cells).stored) {
        std::fprintf(stderr, "bench_sheet: the sheet could not be stored\n");
        return 1;
    }
    std::printf("bench_sheet: %d rows x %d columns, the last %d formulas; %d runs\n\n", rows, columns,
                formulaColumns, runs);
    std::printf("%-36s %10s %10s\n", "step", "best ms", "median ms");

    SheetCells loaded;
    const Timing load = timeRuns(runs, [&] { storage.LoadItem(sheet.ItemID, loaded); });
    printRow("load (LoadItem)", load, 100);

    FormulaValues values;
    FormulaEvaluator evaluator;
    bool ok = true;
    const Timing recalc = timeRuns(runs, [&] { ok = evaluator.recalculate(SheetFormulaGrid(loaded), values).ok; });
    printRow("recalculate", recalc, 50);
    if (!ok)
        std::printf("  (the recalculation stopped at a syntax error)\n");

    const Timing store = timeRuns(runs, [&] { storage.StoreItem(sheet.ItemID, loaded); });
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
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--rows"))
            rows = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--runs"))
            runs = arguments[i + 1].toInt();
    }
    if (rows <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: bench_sheet [--rows N] [--runs R]\n");
        return 2;
    }
    return nw::run(rows, runs);
}
