#pragma once

#include <vector>

namespace nw {

// Which rows and columns of a sheet go on which printed page. Pages run down the sheet first,
// then across: all rows of the first columns, then all rows of the next columns. The header row
// and the row-number column are repeated on every page, so each page can be read on its own.
class SheetPagination
{
public:
    // A printed row or column: its index in the sheet and its printed size.
    struct Line
    {
        int index = 0;
        double size = 0;
    };

    struct Page
    {
        std::vector<int> rows;    // sheet rows below the header row, top to bottom
        std::vector<int> columns; // sheet columns right of the number column, left to right
    };

    // Splits `lines` into runs that each fit into `room`. A line larger than `room` on its own
    // gets a run of its own (and is cut off when printed). No lines give one empty run, so the
    // header alone still prints.
    static std::vector<std::vector<int>> bands(const std::vector<Line>& lines, double room);

    // The pages for a body of `width` by `height`, of which the number column takes `fixedWidth`
    // and the header row `fixedHeight` on every page.
    static std::vector<Page> pages(const std::vector<Line>& rows, const std::vector<Line>& columns, double width,
                                   double height, double fixedWidth, double fixedHeight);
};

} // namespace nw
