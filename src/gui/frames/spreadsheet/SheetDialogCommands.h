#pragma once

#include "types/spreadsheet/SheetRowFilter.h"

class QWidget;

namespace nw::gui {

class SheetModel;
class SheetView;

// The grid's own dialogs behind its keys: print preview, the row filter, the formula of the
// current cell and the cell names. The row filter belongs to the sheet shown; showing another
// sheet shows every row again.
class SheetDialogCommands
{
public:
    SheetDialogCommands(QWidget& parent, SheetView& view, SheetModel& model)
        : parent_(parent), view_(view), model_(model)
    {
    }

    void printPreview();
    void query();
    void editFormula();
    void editCellNames();

    const SheetRowFilter& filter() const { return filter_; }
    void clearFilter();
    void reapplyFilter();

private:
    SheetDisplayText shownText() const;

    QWidget& parent_;
    SheetView& view_;
    SheetModel& model_;
    SheetRowFilter filter_;
};

} // namespace nw::gui
