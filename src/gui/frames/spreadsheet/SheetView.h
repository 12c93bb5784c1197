#pragma once

#include <QTableView>

namespace nw {
class SheetCells;
}

namespace nw::gui {

// The grid's table view. The sheet's column 0 is shown by the row header (its text, or the row
// number), so rows can be dragged there like columns by the column header; a drag leaves the
// view's order alone and asks for the move in the sheet, so the stored order is what the user
// sees. Enter in a cell editor stores the text and moves on as Enter on the grid does.
class SheetView : public QTableView
{
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);

    // Column widths and row heights as the sheet holds them.
    void showSizesOf(const SheetCells& cells);

    // The cell after the current one in reading order: one to the right, from the last column to
    // column 1 of the next row; the last cell stays.
    void moveToNextCell();
    bool isEditing() const { return state() == EditingState; }
    // The height the row's texts need, wrapped at their column widths.
    int wrappedRowHeight(int row) const { return sizeHintForRow(row); }

signals:
    // Enter ended an edit; the frame recalculates before the move.
    void enterCommitted();
    void rowDragged(int from, int to);
    void columnDragged(int from, int to);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void sectionDropped(QHeaderView* header, int fromVisual, int toVisual);
};

} // namespace nw::gui
