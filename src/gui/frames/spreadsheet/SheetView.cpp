/*
 * Sets up the sheet's table view: Arial at a fixed size, wrapped text, contiguous selection and
 * editing started by typing. Both headers let sections be dragged, but each drop is undone at once
 * and reported as rowDragged or columnDragged in visual positions, so the sheet does the move.
 * showSizesOf copies widths and heights from SheetCells and hides column 0. Enter in a cell editor
 * closes it, emits enterCommitted and then steps to the next cell.
 */
#include "SheetView.h"

#include "types/spreadsheet/SheetCells.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace nw::gui {

namespace {

constexpr int cellFontPoints = 8;

} // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent)
{
    setFont(QFont(QStringLiteral("Arial"), cellFontPoints));
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsMovable(true);
        // Lets a user drag a row or column down to one pixel.
        header->setMinimumSectionSize(1);
        connect(header, &QHeaderView::sectionMoved, this,
                [this, header](int, int fromVisual, int toVisual) { sectionDropped(header, fromVisual, toVisual); });
    }
    verticalHeader()->setDefaultSectionSize(SheetCells::initialRowHeight);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void SheetView::showSizesOf(const SheetCells& cells)
{
    // Column 0 is skipped; it is hidden below anyway.
    for (int column = 1; column < cells.columnCount(); ++column)
        setColumnWidth(column, cells.columnWidth(column));
    for (int row = 0; row < cells.rowCount(); ++row)
        setRowHeight(row, cells.rowHeight(row));
    // The row header shows column 0; a model reset shows every section again.
    setColumnHidden(0, true);
}

void SheetView::sectionDropped(QHeaderView* header, int fromVisual, int toVisual)
{
    {
        // Back to the sheet's order at once; the sheet itself moves next.
        const QSignalBlocker blocker(header);
        // Signals are blocked so that moving the section back does not emit sectionMoved again and
        // re-enter this method.
        header->moveSection(toVisual, fromVisual);
    }
    if (header == horizontalHeader())
        emit columnDragged(fromVisual, toVisual);
    else
        emit rowDragged(fromVisual, toVisual);
}

void SheetView::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    int row = current.row();
    int column = current.column() + 1;
    // In a five-column model, (2, 4) moves to (3, 1); on the last row it returns and the current
    // cell stays.
    if (column >= model()->columnCount()) {
        if (row + 1 >= model()->rowCount())
            return;
        ++row;
        column = 1;
    }
    setCurrentIndex(model()->index(row, column));
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate asks to submit the model's cache on Enter alone; Tab, Escape and leaving the
    // editor give other hints.
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // NoHint makes the base class only close the editor; the recalculation through enterCommitted
    // then runs before moveToNextCell.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit enterCommitted();
    moveToNextCell();
}

} // namespace nw::gui
