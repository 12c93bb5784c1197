/*
 * Fills a SheetCells grid the same way on every call, for spreadsheet benchmarks. Each row holds
 * plain numbers on the left and, in its last formulaColumns cells, formulas over cells of that
 * same row.
 */
#include "BenchSheet.h"

#include "types/spreadsheet/FormulaReference.h"

#include <QStringList>

namespace nw::bench {

SheetCells makeSheet(int rows)
{
    SheetCells cells;
    // Row 0 and column 0 stay unused, so both counts are one more than the cells filled.
    cells.setRowCount(rows + 1);
    cells.setColumnCount(columns + 1);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns - formulaColumns; ++column)
            cells.setText(row, column, QString::number((row * 31 + column * 7) % 1000 / 10.0));
        const QString r = QString::number(row);
        auto at = [&](int column) { return columnName(column) + r; };
        // Formula i goes to column 17 + i. Most formulas read the numeric columns 1 to 16, but
        // three read formula columns 17 to 23, giving chains such as 26 → 22 → 17. Each formula
        // refers only to columns left of its own, so there are no cycles.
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
        // The list has exactly formulaColumns (10) entries.
        for (int i = 0; i < formulaColumns; ++i)
            cells.setText(row, columns - formulaColumns + 1 + i, formulas[i]);
    }
    return cells;
}

} // namespace nw::bench
