#pragma once

class QFontMetrics;

namespace nw::gui {

class SheetModel;
class SheetView;

// Sizes of the grid fitted to the texts it shows. Sizes set here are the sheet's own (stored
// with it) but never count as a change the user made.
class SheetFitting
{
public:
    SheetFitting(SheetView& view, SheetModel& model) : view_(view), model_(model) {}

    // Every column from column 1 as wide as its longest shown text, at least the default width;
    // column 0 at its fixed width.
    void fitColumnWidths();
    // A row as high as its wrapped texts need, at least the default height.
    void fitRowHeight(int row);
    void fitRowHeights();

private:
    // Whether any text of the row may need more than one line; most rows of a sheet are numbers
    // that plainly fit, and asking the view for their wrapped height is what takes the time.
    bool mayWrap(int row, const QFontMetrics& metrics, const QFontMetrics& boldMetrics) const;
    void setRowHeight(int row, int height);

    SheetView& view_;
    SheetModel& model_;
};

} // namespace nw::gui
