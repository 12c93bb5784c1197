#pragma once

#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/FormulaValues.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SheetHistory.h"
#include "types/spreadsheet/SheetLayout.h"

#include <QColor>

#include <QAbstractTableModel>

namespace nw::gui {

// The grid of one spreadsheet as the table view shows it: model row and column are the sheet's
// row and column, the fixed header row 0 and row-number column 0 included (both read-only here).
// Formula cells and numbers show their value in the grid's number format; the edit role gives the
// stored text, formulas as written.
//
// Every change the user makes (cell texts, rows and columns added or removed) recalculates and
// emits sheetEdited(); loading and clearing go through resetSheet() and emit nothing of the kind.
class SheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SheetModel(QObject* parent = nullptr);

    const SheetCells& cells() const { return cells_; }
    const FormulaValues& values() const { return values_; }

    // Replaces the sheet wholesale (load, clear): no sheetEdited(), no recalculation, and the
    // steps to undo belong to the sheet that was there.
    template <typename Change> void resetSheet(Change&& change)
    {
        history_.clear();
        reportedErrors_.clear();
        replaceCells(std::forward<Change>(change));
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A change the user makes to many cells at once (paste, cut, delete, import): the sheet is
    // replaced in one step, then recalculated, and counts as edited.
    template <typename Change> void editSheet(Change&& change)
    {
        history_.record(cells_);
        replaceCells(std::forward<Change>(change));
        emit sheetEdited();
        recalculate();
    }

    // Every change the user makes can be undone, the last 50 of them; false when there is
    // nothing to undo or redo.
    bool undo();
    bool redo();

    // The look of the grid (bands, number display) and its cell names, which formulas resolve.
    // Kept across the sheets shown, as the grid keeps them; a CSV import's layout file sets them.
    // The caller recalculates, as new cell names may change every formula.
    const SheetLayout& layout() const { return layout_; }
    void setLayout(const SheetLayout& layout);

    // Sets a cell's stored text as the user typed it (the formula box, the editor in the cell).
    void setCellText(int row, int column, const QString& text);

    // Structural commands; each recalculates. Removing refuses below 3 rows or columns, as the
    // fixed row or column and one more always stay; inserting at the fixed row or column inserts
    // after it, and refuses beyond the sheet's limits (SheetCells).
    bool insertSheetRow(int row);
    bool removeSheetRow(int row);
    bool insertSheetColumn(int column);
    bool removeSheetColumn(int column);
    // A row or column dragged to another place by the mouse; the fixed ones stay where they are.
    bool moveSheetRow(int from, int to);
    bool moveSheetColumn(int from, int to);
    bool appendSheetRow() { return insertSheetRow(cells_.rowCount()); }
    bool appendSheetColumn() { return insertSheetColumn(cells_.columnCount()); }

    // Keeps the sheet's widths in step with the view's (widths changed by the mouse are stored
    // with the sheet but do not count as a change).
    void setColumnWidthQuietly(int column, int width) { cells_.setColumnWidth(column, width); }
    void setRowHeightQuietly(int row, int height) { cells_.setRowHeight(row, height); }
    void setDefaultRowHeight(int height) { cells_.setDefaultRowHeight(height); }

    // Recalculates every formula and refreshes the shown values. On a syntax error the evaluation
    // stops there and recalculationFailed() tells where.
    Recalculation recalculate();

    // A cell as the XML and HTML exports write it: a formula's value in the general number form
    // (show values is on), any other cell its text.
    QString exportedValue(int row, int column) const;
    // What the grid shows in a cell: values of formulas and numbers in the number format; in
    // column 0, which the row header stands for, its text or the row number.
    QString shownText(int row, int column) const;

    QString decimalPoint() const { return evaluator_.decimalPoint(); }
    static bool isLinkText(const QString& text);

signals:
    void sheetEdited();
    void recalculationFailed(const nw::Recalculation& result);

private:
    template <typename Change> void replaceCells(Change&& change)
    {
        beginResetModel();
        change(cells_);
        values_.reset(cells_.columnCount(), cells_.rowCount());
        endResetModel();
    }
    void restore(SheetCells cells);
    QString displayText(int row, int column) const;
    QString rowHeaderText(int row) const;
    QString cellHint(int row, int column) const;
    bool isBanded(int row) const;

    SheetCells cells_;
    SheetHistory history_;
    FormulaValues values_;
    FormulaEvaluator evaluator_;
    KnownFormulaErrors reportedErrors_; // each syntax error is reported once per shown sheet
    SheetLayout layout_;
    QColor bandColor_;
    int decimals_ = 2;
};

} // namespace nw::gui
