#pragma once

#include <QTableView>

namespace nw::gui {

// The grid's table view. Enter in a cell editor stores the text and moves one cell to the right,
// and from the last column to column 1 of the next row, as Enter on the grid itself does.
class SheetView : public QTableView
{
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);

    // The cell after the current one in reading order; the last cell stays.
    void moveToNextCell();
    bool isEditing() const { return state() == EditingState; }
    // The height the row's texts need, wrapped at their column widths.
    int wrappedRowHeight(int row) const { return sizeHintForRow(row); }

signals:
    // Enter ended an edit; the frame recalculates before the move.
    void enterCommitted();

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

} // namespace nw::gui
