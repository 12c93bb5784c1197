#pragma once

#include <QString>
#include <QStringList>

namespace nw {

// What the formula evaluator reads of a spreadsheet: the cell texts, addressed by column and row
// with the fixed header row 0 and row-number column 0 included, and the grid's cell names. Both
// the stored sheet and the grid frame offer it, so formulas compute the same wherever they run.
class FormulaGrid
{
public:
    virtual ~FormulaGrid() = default;

    // Counts include the fixed row and column.
    virtual int columnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual QString cellText(int column, int row) const = 0;

    // Entries "name=reference", the reference in A1 form (such as "total=D12"). The list belongs
    // to the grid, not to the sheet.
    virtual QStringList cellNames() const { return {}; }
};

} // namespace nw
