/*
 * Fits rows and columns onto pages greedily. bands packs lines in order until the next one would
 * overflow the room. pages pairs every column band with every row band, with column bands
 * outermost so pages run down first.
 */
#include "types/spreadsheet/SheetPagination.h"

namespace nw {

std::vector<std::vector<int>> SheetPagination::bands(const std::vector<Line>& lines, double room)
{
    std::vector<std::vector<int>> result;
    std::vector<int> current;
    double used = 0;
    for (const Line& line : lines) {
        // A run is closed only when it already holds a line. An oversized line therefore starts a
        // run of its own, and the next line starts another.
        if (!current.empty() && used + line.size > room) {
            result.push_back(std::move(current));
            current.clear();
            used = 0;
        }
        current.push_back(line.index);
        used += line.size;
    }
    if (!current.empty() || result.empty())
        result.push_back(std::move(current));
    return result;
}

std::vector<SheetPagination::Page> SheetPagination::pages(const std::vector<Line>& rows,
                                                          const std::vector<Line>& columns, double width, double height,
                                                          double fixedWidth, double fixedHeight)
{
    // The room is what the repeated header row and number column leave on each page.
    const std::vector<std::vector<int>> rowBands = bands(rows, height - fixedHeight);
    const std::vector<std::vector<int>> columnBands = bands(columns, width - fixedWidth);
    std::vector<Page> result;
    result.reserve(rowBands.size() * columnBands.size());
    for (const std::vector<int>& columnBand : columnBands) {
        for (const std::vector<int>& rowBand : rowBands)
            result.push_back({rowBand, columnBand});
    }
    return result;
}

} // namespace nw
