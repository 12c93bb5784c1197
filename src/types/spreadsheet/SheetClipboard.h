#pragma once

#include <QString>
#include <QStringView>

namespace nw {

class SheetCells;

// A rectangle of cells, both corners included.
struct CellRange
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
};

// The text form of a block of cells on the clipboard and the grid edits built on it: one line
// per row, lines separated by CR LF, each line the comma text of the row's stored texts
// (formulas as written).
class SheetClipboard
{
public:
    static QString copyText(const SheetCells& cells, const CellRange& range);

    struct Pasted
    {
        int rows = 0;
        int columns = 0;       // the first line's value count: the width of the block
        bool tooLarge = false; // the sheet cannot grow to hold the block; nothing was pasted
    };
    // Writes the block with its top left corner at the cell, growing the sheet to hold it. Every
    // row gets the block's width of values; a shorter line leaves the rest of its row empty.
    // Text whose first line holds no value pastes nothing, and neither does a block the sheet
    // cannot grow to hold (see SheetCells' limits).
    static Pasted paste(SheetCells& cells, int row, int column, QStringView text);

    static void clear(SheetCells& cells, const CellRange& range);

    // The cells of the row from column 1 on become the header row's texts.
    static void copyRowToHeader(SheetCells& cells, int row);
};

} // namespace nw
