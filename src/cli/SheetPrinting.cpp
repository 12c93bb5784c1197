/*
 * Loads a spreadsheet item's cells, recalculates the formulas unless the stored texts were chosen,
 * and prints the grid as tab-separated lines. A load failure ends with ExitFailure before anything
 * is printed.
 */
#include "SheetPrinting.h"

#include "CommandOptions.h"

#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaValues.h"
#include "types/spreadsheet/SheetFormulaGrid.h"
#include "types/spreadsheet/SpreadStorage.h"

namespace nw::cli {

int printSheet(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io)
{
    SheetCells cells;
    const SpreadStorage::SheetRead loaded = SpreadStorage(package).ShowItem(item, cells);
    if (!loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    FormulaValues values;
    if (!choices.formulas) {
        FormulaEvaluator evaluator;
        const Recalculation result = evaluator.recalculate(SheetFormulaGrid(cells), values);
        if (!result.ok)
            io.error(result.message);
    }
    // Both loops start at 1, so row 0 and column 0 of the cells are never printed. With formulas
    // chosen, values stays empty and is never read.
    for (int row = 1; row < cells.rowCount(); ++row) {
        QStringList line;
        for (int column = 1; column < cells.columnCount(); ++column) {
            const QString text = cells.text(row, column);
            const bool asValue = !choices.formulas && isFormulaText(text);
            line << escapeTsv(asValue ? formatValue(values.value(column, row)) : text);
        }
        io.printLine(line.join(QLatin1Char('\t')));
    }
    return ExitOk;
}

} // namespace nw::cli
