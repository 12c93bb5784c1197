/*
 * Keeps the sheet's cells, its layout and the computed formula values behind a Qt table model. Row
 * 0 and column 0 hold the fixed header texts and are never editable; any other cell shows a
 * formula's value or a reformatted number. Each row or column change first records the cells in
 * history_, changes them inside the matching begin/end notifications, resizes values_, then emits
 * sheetEdited and recalculates. Undo and redo put whole SheetCells snapshots back the same way.
 * recalculate() refreshes every cell and reports a failure through recalculationFailed.
 */
#include "SheetModel.h"

#include "types/common/DelphiColor.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaReference.h"
#include "types/spreadsheet/SheetCellNames.h"
#include "types/spreadsheet/SheetFormulaGrid.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace nw::gui {

namespace {

// With fewer rows or columns than this, removing is refused, so the header and at least one more
// stay.
constexpr int minimumKeptCount = 3;
// The band colour of every second row unless a layout says otherwise (Windows colour 15654348).
const QColor defaultBandColor(0xCC, 0xDD, 0xEE);

} // namespace

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent)
{
    values_.reset(cells_.columnCount(), cells_.rowCount());
    setLayout(SheetLayout());
}

void SheetModel::setLayout(const SheetLayout& layout)
{
    layout_ = layout;
    // defaultBandColor is the fallback handed to colorFromStored.
    bandColor_ = colorFromStored(layout.bandColour, defaultBandColor);
    decimals_ = decimalsOfNumberFormat(layout.numberFormat);
    // The layout changes how every cell is shown, so the whole grid is reported as changed; an
    // empty grid has no index to report.
    if (cells_.rowCount() > 0 && cells_.columnCount() > 0)
        emit dataChanged(index(0, 0), index(cells_.rowCount() - 1, cells_.columnCount() - 1));
}

bool SheetModel::isBanded(int row) const
{
    // An interval of 0 or less never bands, which avoids a remainder by zero; with an interval of
    // 2, rows 2, 4, 6 and on are banded.
    return layout_.bandsShown && layout_.bandInterval > 0 && row % layout_.bandInterval == 0;
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cells_.rowCount();
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cells_.columnCount();
}

bool SheetModel::isLinkText(const QString& text)
{
    return text.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

QString SheetModel::displayText(int row, int column) const
{
    const QString text = cells_.text(row, column);
    // Header cells show their stored text.
    if (row == 0 || column == 0)
        return text;
    // With showValues on, a formula shows its computed value with the layout's decimals, otherwise
    // its own text. A cell that reads as a number is reformatted the same way, and any other text
    // is shown as typed.
    if (isFormulaText(text))
        return layout_.showValues ? formatValue(values_.value(column, row), evaluator_.decimalPoint(), decimals_)
                                  : text;
    if (const std::optional<long double> number = parseCellNumber(text, evaluator_.decimalPoint()))
        return formatValue(*number, evaluator_.decimalPoint(), decimals_);
    return text;
}

QString SheetModel::exportedValue(int row, int column) const
{
    const QString text = cells_.text(row, column);
    // Export gives a formula's value in general format, without the layout's decimals; numbers and
    // headers go out exactly as typed.
    if (row > 0 && column > 0 && isFormulaText(text))
        return formatGeneralValue(values_.value(column, row), evaluator_.decimalPoint());
    return text;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // Row 0 and column 0 are header cells: no tooltip, no colour, no alignment, and a grey
    // background.
    const bool fixed = row == 0 || column == 0;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case Qt::EditRole:
        return cells_.text(row, column);
    case Qt::ToolTipRole:
        return fixed ? QVariant() : QVariant(cellHint(row, column));
    case Qt::FontRole: {
        const QString text = cells_.text(row, column);
        // Row 0 is bold, and a link text in an inner cell is underlined; column 0 below row 0 gets
        // neither.
        if (row == 0 || (!fixed && isLinkText(text))) {
            QFont font;
            font.setBold(row == 0);
            font.setUnderline(row != 0);
            return font;
        }
        return {};
    }
    case Qt::ForegroundRole: {
        if (fixed)
            return {};
        const QString text = cells_.text(row, column);
        // Formulas are checked before links, so a formula is never blue.
        if (isFormulaText(text))
            return QBrush(Qt::red);
        if (isLinkText(text))
            return QBrush(Qt::blue);
        return {};
    }
    case Qt::BackgroundRole:
        if (fixed)
            return QBrush(QColor(0xF0, 0xF0, 0xF0));
        return isBanded(row) ? QVariant(QBrush(bandColor_)) : QVariant();
    case Qt::TextAlignmentRole: {
        if (fixed)
            return {};
        const QString text = cells_.text(row, column);
        // With numbersRightAligned on, formulas and texts that parse as numbers go to the right;
        // other texts keep the view's default.
        if (layout_.numbersRightAligned && (isFormulaText(text) || parseCellNumber(text, evaluator_.decimalPoint())))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return SheetCells::columnLetters(section);
    return rowHeaderText(section);
}

// The row header stands for column 0 (the grid hides that column): its text, or the row number.
// Numbered when shown, not in the cells, whose texts keep their rows when rows move.
QString SheetModel::rowHeaderText(int row) const
{
    const QString text = cells_.text(row, 0);
    // Row 0 with empty text stays empty; row 5 with an empty column-0 text shows "5".
    return text.isEmpty() && row > 0 ? QString::number(row) : text;
}

QString SheetModel::shownText(int row, int column) const
{
    // Column 0 gives the row header text, since the grid shows that column in the row header.
    return column == 0 ? rowHeaderText(row) : displayText(row, column);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only inner cells are editable, and setData relies on this to refuse header cells.
    if (index.row() > 0 && index.column() > 0)
        result |= Qt::ItemIsEditable;
    return result;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    setCellText(index.row(), index.column(), value.toString());
    return true;
}

void SheetModel::setCellText(int row, int column, const QString& text)
{
    if (row < 0 || column < 0 || row >= cells_.rowCount() || column >= cells_.columnCount())
        return;
    // Only a real change goes into the history, but the signals and the recalculation run either
    // way.
    if (cells_.text(row, column) != text)
        history_.record(cells_);
    cells_.setText(row, column, text);
    emit dataChanged(index(row, column), index(row, column));
    emit sheetEdited();
    recalculate();
}

bool SheetModel::insertSheetRow(int row)
{
    // Inserting at 0 lands at 1, so the header row stays first, and rowCount appends. With 5 rows
    // and an insert at 2, the count grows to 6, rows 4 to 2 move down to 5 to 3 with their
    // heights, and row 2 is cleared at the default height.
    row = std::clamp(row, 1, cells_.rowCount());
    const int rows = cells_.rowCount();
    // Widened to qint64 so one more row cannot overflow int before fits() judges the size.
    if (!SheetCells::fits(qint64(rows) + 1, cells_.columnCount()))
        return false;
    history_.record(cells_);
    beginInsertRows({}, row, row);
    cells_.setRowCount(rows + 1);
    for (int moved = rows; moved > row; --moved) {
        for (int column = 0; column < cells_.columnCount(); ++column)
            cells_.setText(moved, column, cells_.text(moved - 1, column));
        cells_.setRowHeight(moved, cells_.rowHeight(moved - 1));
    }
    for (int column = 0; column < cells_.columnCount(); ++column)
        cells_.setText(row, column, QString());
    cells_.setRowHeight(row, cells_.defaultRowHeight());
    // values_ takes the new shape before the views hear of the insertion, and recalculate() fills
    // it.
    values_.reset(cells_.columnCount(), cells_.rowCount());
    endInsertRows();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::removeSheetRow(int row)
{
    const int rows = cells_.rowCount();
    // Refused for row 0, for a row past the end, and for a sheet of fewer than 3 rows.
    if (rows < minimumKeptCount || row < 1 || row >= rows)
        return false;
    history_.record(cells_);
    beginRemoveRows({}, row, row);
    // The rows below move up one with their heights, then the last row is cut off.
    for (int moved = row; moved + 1 < rows; ++moved) {
        for (int column = 0; column < cells_.columnCount(); ++column)
            cells_.setText(moved, column, cells_.text(moved + 1, column));
        cells_.setRowHeight(moved, cells_.rowHeight(moved + 1));
    }
    cells_.setRowCount(rows - 1);
    values_.reset(cells_.columnCount(), cells_.rowCount());
    endRemoveRows();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::insertSheetColumn(int column)
{
    column = std::clamp(column, 1, cells_.columnCount());
    const int columns = cells_.columnCount();
    if (!SheetCells::fits(cells_.rowCount(), qint64(columns) + 1))
        return false;
    history_.record(cells_);
    beginInsertColumns({}, column, column);
    cells_.setColumnCount(columns + 1);
    for (int moved = columns; moved > column; --moved) {
        for (int row = 0; row < cells_.rowCount(); ++row)
            cells_.setText(row, moved, cells_.text(row, moved - 1));
        cells_.setColumnWidth(moved, cells_.columnWidth(moved - 1));
    }
    for (int row = 0; row < cells_.rowCount(); ++row)
        cells_.setText(row, column, QString());
    cells_.setColumnWidth(column, SheetCells::defaultWidthOf(column));
    values_.reset(cells_.columnCount(), cells_.rowCount());
    endInsertColumns();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::removeSheetColumn(int column)
{
    const int columns = cells_.columnCount();
    if (columns < minimumKeptCount || column < 1 || column >= columns)
        return false;
    history_.record(cells_);
    beginRemoveColumns({}, column, column);
    for (int moved = column; moved + 1 < columns; ++moved) {
        for (int row = 0; row < cells_.rowCount(); ++row)
            cells_.setText(row, moved, cells_.text(row, moved + 1));
        cells_.setColumnWidth(moved, cells_.columnWidth(moved + 1));
    }
    cells_.setColumnCount(columns - 1);
    values_.reset(cells_.columnCount(), cells_.rowCount());
    endRemoveColumns();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::moveSheetRow(int from, int to)
{
    const int rows = cells_.rowCount();
    if (from < 1 || to < 1 || from >= rows || to >= rows || from == to)
        return false;
    history_.record(cells_);
    // Qt's destination is the position in the old order before which the row lands, so moving row
    // 2 to row 4 passes 5.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    cells_.moveRow(from, to);
    endMoveRows();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::moveSheetColumn(int from, int to)
{
    const int columns = cells_.columnCount();
    if (from < 1 || to < 1 || from >= columns || to >= columns || from == to)
        return false;
    history_.record(cells_);
    beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to);
    cells_.moveColumn(from, to);
    endMoveColumns();
    emit sheetEdited();
    recalculate();
    return true;
}

bool SheetModel::undo()
{
    // Hands the current cells to history_ and gets back the snapshot to restore, or nothing when
    // there is none.
    std::optional<SheetCells> previous = history_.undo(cells_);
    if (!previous)
        return false;
    restore(std::move(*previous));
    return true;
}

bool SheetModel::redo()
{
    std::optional<SheetCells> next = history_.redo(cells_);
    if (!next)
        return false;
    restore(std::move(*next));
    return true;
}

void SheetModel::restore(SheetCells cells)
{
    // The snapshot is moved into the shown cells inside replaceCells, and then the change is
    // announced and recalculated as after any edit.
    replaceCells([&](SheetCells& shown) { shown = std::move(cells); });
    emit sheetEdited();
    recalculate();
}

// What pointing at a cell shows: the names that stand for it, then a formula's text; empty (no
// hint) for a plain cell without a name.
QString SheetModel::cellHint(int row, int column) const
{
    QStringList lines;
    // Each name whose reference parses to this cell is listed; entries with an empty name are
    // skipped.
    for (const QString& entry : layout_.cellNames) {
        const SheetCellNames::Entry named = SheetCellNames::split(entry);
        const std::optional<CellReference> reference = parseA1Reference(named.reference);
        if (!named.name.isEmpty() && reference && reference->column == column && reference->row == row)
            lines << named.name;
    }
    const QString text = cells_.text(row, column);
    if (isFormulaText(text))
        lines << text;
    return lines.join(QLatin1Char('\n'));
}

Recalculation SheetModel::recalculate()
{
    // The formula grid is built on each call from the current cells and the layout's cell names.
    const SheetFormulaGrid grid(cells_, layout_.cellNames);
    const Recalculation result = evaluator_.recalculate(grid, values_, reportedErrors_);
    // Any cell's shown value may have changed, so the whole grid is refreshed.
    if (cells_.rowCount() > 0 && cells_.columnCount() > 0)
        emit dataChanged(index(0, 0), index(cells_.rowCount() - 1, cells_.columnCount() - 1));
    if (!result.ok) {
        // The failing cell is added to reportedErrors_ together with its text, and the evaluator
        // receives that set on the next run.
        reportedErrors_.emplace(result.errorColumn, result.errorRow, cells_.text(result.errorRow, result.errorColumn));
        emit recalculationFailed(result);
    }
    return result;
}

} // namespace nw::gui
