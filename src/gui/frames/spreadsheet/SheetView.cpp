#include "SheetView.h"

namespace nw::gui {

SheetView::SheetView(QWidget* parent) : QTableView(parent) {}

void SheetView::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    int row = current.row();
    int column = current.column() + 1;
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
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit enterCommitted();
    moveToNextCell();
}

} // namespace nw::gui
