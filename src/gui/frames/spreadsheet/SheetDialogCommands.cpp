/*
 * Runs the grid's dialogs on the model and view it was given and keeps the row filter, which it
 * applies by hiding rows in the view. Dialog results come back as a new filter, a cell's formula
 * text or a new list of cell names; a dialog that returns nothing changes nothing.
 */
#include "SheetDialogCommands.h"

#include "SheetFormulaDialog.h"
#include "SheetModel.h"
#include "SheetNamesDialog.h"
#include "SheetPrinter.h"
#include "SheetQueryDialog.h"
#include "SheetView.h"

namespace nw::gui {

SheetDisplayText SheetDialogCommands::shownText() const
{
    // The lambda captures the model's address, so the text function reads the model as it is at
    // the time of each call.
    const SheetModel* model = &model_;
    return [model](int row, int column) { return model->shownText(row, column); };
}

void SheetDialogCommands::printPreview()
{
    SheetPrinter printer(model_.cells(), model_.layout(), shownText());
    // The preview prints only the rows the filter lets through, computed afresh rather than read
    // from the view.
    printer.setVisibleRows(filter_.visibleRows(model_.rowCount(), shownText()));
    printer.preview(&parent_);
}

void SheetDialogCommands::query()
{
    // The query opens on the current column, or on column 1 when the cursor is in column 0 or
    // there is none.
    const int column = std::max(view_.currentIndex().column(), 1);
    const std::optional<SheetRowFilter> chosen =
        SheetQueryDialog::ask(&parent_, model_.cells(), shownText(), filter_, column, model_.decimalPoint());
    if (!chosen)
        return;
    if (chosen->isActive()) {
        filter_ = *chosen;
        reapplyFilter();
    } else {
        clearFilter(); // "Show All"
    }
}

void SheetDialogCommands::reapplyFilter()
{
    // Without a filter no row is hidden, and a sheet replaced keeps it that way.
    if (!filter_.isActive())
        return;
    const std::vector<bool> visible = filter_.visibleRows(model_.rowCount(), shownText());
    for (int row = 0; row < model_.rowCount(); ++row)
        view_.setRowHidden(row, !visible[size_t(row)]);
    // The current cell must stay on a row the user can see.
    const QModelIndex current = view_.currentIndex();
    if (current.isValid() && view_.isRowHidden(current.row()))
        view_.setCurrentIndex(model_.index(0, current.column()));
}

void SheetDialogCommands::clearFilter()
{
    filter_ = SheetRowFilter();
    for (int row = 0; row < model_.rowCount(); ++row)
        view_.setRowHidden(row, false);
}

void SheetDialogCommands::editFormula()
{
    const QModelIndex current = view_.currentIndex();
    // Only cells from row 1 and column 1 onward open the formula dialog.
    if (!current.isValid() || current.row() < 1 || current.column() < 1)
        return;
    const std::optional<QString> formula = SheetFormulaDialog::edit(
        &parent_, current.row(), current.column(), model_.cells().text(current.row(), current.column()),
        model_.values(), model_.layout().cellNames, model_.decimalPoint());
    if (formula)
        model_.setCellText(current.row(), current.column(), *formula);
}

void SheetDialogCommands::editCellNames()
{
    const std::optional<QStringList> names = SheetNamesDialog::edit(&parent_, model_.layout().cellNames);
    if (!names)
        return;
    // The layout is copied, changed and stored whole, and the sheet is then recalculated with the
    // new names.
    SheetLayout layout = model_.layout();
    layout.cellNames = *names;
    model_.setLayout(layout);
    model_.recalculate();
}

} // namespace nw::gui
