#pragma once

#include <QString>

#include <vector>

namespace nw {

// The cells of one spreadsheet in memory: the texts as typed (formulas as written), the column
// widths and the row heights. Row 0 is the header row and column 0 the row-number column; both
// hold texts like any other cell. The grid on screen sits on this and every storage and
// exchange step reads and writes it.
class SheetCells
{
public:
    static constexpr int initialRows = 6;
    static constexpr int initialColumns = 6;
    static constexpr int defaultColumnWidth = 64;
    static constexpr int rowNumberColumnWidth = 20;
    static constexpr int initialRowHeight = 22;
    // How large a sheet may grow, so that no package, paste or import can make the program
    // allocate without end: the row-number column and A to ZZ (as far as formulas reach), and a
    // bound on all cells together.
    static constexpr int maxColumns = 1 + 26 + 26 * 26;
    static constexpr int maxRows = 1'000'000;
    static constexpr qint64 maxCells = 2'000'000;
    static bool fits(qint64 rows, qint64 columns);
    // "A sheet holds at most ...", for messages.
    static QString limitText();

    SheetCells();

    // 6 rows by 6 columns, every cell empty, default widths and heights.
    void reset();

    int rowCount() const { return static_cast<int>(texts_.size()); }
    int columnCount() const { return columnCount_; }
    // Counts below 1 become 1, and counts beyond what fits the limits are cut to fit. New cells
    // are empty, new columns and rows get the default size.
    void setRowCount(int rows);
    void setColumnCount(int columns);

    // Empty outside the grid.
    QString text(int row, int column) const;
    // Grows the grid when the cell lies outside it. False (and nothing changes) for a negative
    // position or one the grid cannot grow to within its limits.
    bool setText(int row, int column, const QString& text);

    // Moves a row (with its height) or a column (with its width) so that it ends at `to`; the
    // ones between shift by one. Positions outside the grid are ignored.
    void moveRow(int from, int to);
    void moveColumn(int from, int to);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    const std::vector<int>& columnWidths() const { return columnWidths_; }
    static int defaultWidthOf(int column) { return column == 0 ? rowNumberColumnWidth : defaultColumnWidth; }

    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultRowHeight() const { return defaultRowHeight_; }
    // Applies to rows added later and to every row at the next reset.
    void setDefaultRowHeight(int height) { defaultRowHeight_ = height; }

    // The A1-style letters of a column: column 1 is "A", 26 "Z", 27 "AA"; column 0 has none.
    static QString columnLetters(int column);

    friend bool operator==(const SheetCells&, const SheetCells&) = default;

private:
    std::vector<std::vector<QString>> texts_; // rows, each columnCount_ long
    int columnCount_ = 0;
    std::vector<int> columnWidths_;
    std::vector<int> rowHeights_;
    int defaultRowHeight_ = initialRowHeight;
};

} // namespace nw
