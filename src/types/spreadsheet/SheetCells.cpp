/*
 * Holds the sheet as rows of texts plus column-width and row-height vectors kept the same size as
 * the grid. The resize functions clamp to the row, column and total-cell limits. setText asks fits
 * before it grows anything.
 */
#include "SheetCells.h"

#include <algorithm>

namespace nw {

SheetCells::SheetCells()
{
    reset();
}

void SheetCells::reset()
{
    // columnCount_ is zeroed along with the texts, so setColumnCount pushes a fresh default width
    // for every column, 20 for column 0.
    texts_.clear();
    columnCount_ = 0;
    columnWidths_.clear();
    rowHeights_.clear();
    setColumnCount(initialColumns);
    setRowCount(initialRows);
}

bool SheetCells::fits(qint64 rows, qint64 columns)
{
    return rows <= maxRows && columns <= maxColumns && rows * columns <= maxCells;
}

QString SheetCells::limitText()
{
    return QStringLiteral("A sheet holds at most %1 columns (A to ZZ), %2 rows and %3 cells in all.")
        .arg(maxColumns - 1)
        .arg(maxRows)
        .arg(maxCells);
}

void SheetCells::setRowCount(int rows)
{
    // The cell limit divided by the current width caps the rows: with 700 columns, 2,000,000 / 700
    // allows 2857 rows.
    rows = std::clamp(rows, 1, int(std::min<qint64>(maxRows, maxCells / std::max(columnCount_, 1))));
    // New rows are filled with empty texts at the current width; shrinking drops rows from the
    // bottom.
    texts_.resize(static_cast<size_t>(rows), std::vector<QString>(static_cast<size_t>(columnCount_)));
    rowHeights_.resize(static_cast<size_t>(rows), defaultRowHeight_);
}

void SheetCells::setColumnCount(int columns)
{
    // An empty grid counts as one row, so the cell cap still divides sensibly during reset.
    const qint64 rows = std::max<qint64>(rowCount(), 1);
    columns = std::clamp(columns, 1, int(std::min<qint64>(maxColumns, maxCells / rows)));
    for (std::vector<QString>& row : texts_)
        row.resize(static_cast<size_t>(columns));
    // Only columns beyond the old count get default widths; the resize below trims the surplus
    // when the count shrinks.
    for (int column = columnCount_; column < columns; ++column)
        columnWidths_.push_back(defaultWidthOf(column));
    columnWidths_.resize(static_cast<size_t>(columns));
    columnCount_ = columns;
}

QString SheetCells::text(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount_)
        return {};
    return texts_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool SheetCells::setText(int row, int column, const QString& text)
{
    // The check uses the size the grid would reach, so a write far outside the grid fails before
    // anything is allocated.
    if (row < 0 || column < 0 ||
        !fits(std::max(qint64(row) + 1, qint64(rowCount())), std::max(qint64(column) + 1, qint64(columnCount_))))
        return false;
    if (column >= columnCount_)
        setColumnCount(column + 1);
    if (row >= rowCount())
        setRowCount(row + 1);
    texts_[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
    return true;
}

namespace {

// Moves the element at `from` to `to`, shifting the ones between.
template <typename Vector> void moveElement(Vector& elements, int from, int to)
{
    // For example, moving from 1 to 3 on ABCDE gives ACDBE, and moving from 3 to 1 gives ADBCE.
    const auto first = elements.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
}

} // namespace

void SheetCells::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    moveElement(texts_, from, to);
    moveElement(rowHeights_, from, to);
}

void SheetCells::moveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= columnCount_ || to >= columnCount_)
        return;
    for (std::vector<QString>& row : texts_)
        moveElement(row, from, to);
    moveElement(columnWidths_, from, to);
}

int SheetCells::columnWidth(int column) const
{
    // Outside the grid, the default width for that index is returned.
    if (column < 0 || column >= columnCount_)
        return defaultWidthOf(column);
    return columnWidths_[static_cast<size_t>(column)];
}

void SheetCells::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < columnCount_)
        columnWidths_[static_cast<size_t>(column)] = width;
}

int SheetCells::rowHeight(int row) const
{
    if (row < 0 || row >= rowCount())
        return defaultRowHeight_;
    return rowHeights_[static_cast<size_t>(row)];
}

void SheetCells::setRowHeight(int row, int height)
{
    if (row >= 0 && row < rowCount())
        rowHeights_[static_cast<size_t>(row)] = height;
}

QString SheetCells::columnLetters(int column)
{
    QString letters;
    // This is bijective base 26: subtracting 1 at each step makes 26 "Z" and 27 "AA" instead of
    // "A0". For example, 52 gives "AZ".
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

} // namespace nw
