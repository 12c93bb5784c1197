#pragma once

#include "FormulaGrid.h"
#include "SheetCells.h"

namespace nw {

// A stored sheet as the formula evaluator reads it.
class SheetFormulaGrid : public FormulaGrid
{
public:
    explicit SheetFormulaGrid(const SheetCells& cells, QStringList cellNames = {})
        : cells_(cells), cellNames_(std::move(cellNames))
    {
    }
    int columnCount() const override { return cells_.columnCount(); }
    int rowCount() const override { return cells_.rowCount(); }
    QString cellText(int column, int row) const override { return cells_.text(row, column); }
    QStringList cellNames() const override { return cellNames_; }

private:
    const SheetCells& cells_;
    QStringList cellNames_;
};

// A formula cell's text begins with "=".
inline bool isFormulaText(const QString& text)
{
    return text.startsWith(QLatin1Char('='));
}

} // namespace nw
