#pragma once

#include "FormulaGrid.h"
#include "FormulaReference.h"
#include "FormulaValues.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <set>
#include <tuple>

namespace nw {

// How one formula ended.
struct FormulaResult
{
    enum Outcome
    {
        Value,       // accepted; `value` holds the result
        MathError,   // a computation out of range (or "!"); the value is 0 and nobody is told
        SyntaxError, // the formula cannot be read; `errorCode` says why and the value is 0
    };

    // Syntax error codes, as the user reads them in reports.
    enum ErrorCode
    {
        NoError = 0,
        TooDeep = 1, // more nesting than the parser stack holds
        OperandExpected = 3,
        OperatorOrEndExpected = 4,
        OpenExpected = 5, // "(" after a function name
        OperatorOrCloseExpected = 6,
        BadNumber = 7,
    };

    Outcome outcome = Value;
    long double value = 0;
    int errorCode = NoError;
};

// How a recalculation of the whole grid ended. On a syntax error it stopped at that cell.
struct Recalculation
{
    bool ok = true;
    int errorColumn = -1;
    int errorRow = -1;
    int errorCode = FormulaResult::NoError;
    QString message; // "Error in: " followed by the formula without its "="
};

// Formulas whose syntax error was reported already, as column, row and the cell's text: a
// recalculation passes over them (their value is 0) instead of stopping there again, so it reaches
// the formulas after them and reports the next error, once.
using KnownFormulaErrors = std::set<std::tuple<int, int, QString>>;

// Computes spreadsheet formulas with a table-driven LR parser that computes while it parses
// (no formula tree, no dependency tracking). Each formula is evaluated once per recalculation,
// row by row and left to right within a row, so it sees the final values of the formulas above
// and to its left and 0 for those still to come.
class FormulaEvaluator
{
public:
    // The decimal separator for cell texts that are numbers; formulas always write ".".
    FormulaEvaluator();
    explicit FormulaEvaluator(QString decimalPoint);

    // Rebuilds `values` for the grid: every cell's number (0 for texts that are not numbers and
    // for formulas), then every formula of rows and columns 1 onward in reading order.
    // Stops at the first syntax error that is not among the known ones.
    Recalculation recalculate(const FormulaGrid& grid, FormulaValues& values, const KnownFormulaErrors& known = {});

    // The cell names used to resolve names; recalculate() takes them from the grid. Entries
    // "name=A1 reference"; entries without a valid reference are ignored, the first of equal
    // names wins.
    void setCellNames(const QStringList& entries);

    // Evaluates one formula (the text after "=") as the cell at `column`, `row` (which the
    // aggregates need), reading references from `values`.
    FormulaResult evaluate(QStringView expression, int column, int row, const FormulaValues& values) const;

    const QString& decimalPoint() const { return decimalPoint_; }

private:
    QString decimalPoint_;
    QHash<QString, CellReference> names_; // keys lower-cased
};

} // namespace nw
