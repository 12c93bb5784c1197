/*
 * Finds a table's column edge under a viewport point and, when a drag ends, turns the distance
 * moved into fixed column widths. begin records the table, the column and the start x. finish
 * measures every column as laid out, moves the dragged edge and writes all widths into the table
 * format as constraints. The table is held through a QPointer, so a table deleted during the drag
 * makes active() false and finish return false.
 */
#include "TableColumnDrag.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>

namespace nw::gui {

namespace {

constexpr int grip = 3;            // pixels on either side of an edge
constexpr double narrowest = 16.0; // pixels

// The cell's content box as laid out: its first paragraph spans the cell's text width.
QRectF contentRect(const QTextTableCell& cell, QAbstractTextDocumentLayout& layout)
{
    return layout.blockBoundingRect(cell.firstCursorPosition().block());
}

} // namespace

std::optional<TableColumnDrag::Edge> TableColumnDrag::edgeAt(QPoint point) const
{
    const QTextCursor cursor = editor_.cursorForPosition(point);
    QTextTable* table = cursor.currentTable();
    if (!table)
        return std::nullopt;
    QAbstractTextDocumentLayout& layout = *editor_.document()->documentLayout();
    // Viewport x plus the horizontal scroll gives the document x that the layout rectangles use.
    const double x = point.x() + editor_.horizontalScrollBar()->value();
    // Padding plus half the border lies between a cell's content and the edge line.
    const double padding = table->format().cellPadding() + table->format().border() / 2.0;
    const int row = table->cellAt(cursor).row();
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        // In this row, only the last column a cell spans has that cell's right edge, so spanned
        // columns are skipped.
        if (cell.column() + cell.columnSpan() - 1 != column)
            continue;
        const double edge = contentRect(cell, layout).right() + padding;
        if (std::abs(x - edge) <= grip)
            return Edge{table, column};
    }
    return std::nullopt;
}

bool TableColumnDrag::begin(QPoint point)
{
    const std::optional<Edge> edge = edgeAt(point);
    if (!edge)
        return false;
    table_ = edge->table;
    column_ = edge->column;
    startX_ = currentX_ = point.x();
    return true;
}

// Each column's width as laid out, from a cell of its own.
QList<double> TableColumnDrag::columnWidths(const QTextTable& table) const
{
    QAbstractTextDocumentLayout& layout = *editor_.document()->documentLayout();
    // Padding on both sides plus one border is added to the content width.
    const double padding = 2 * table.format().cellPadding() + table.format().border();
    const double whole = layout.frameBoundingRect(const_cast<QTextTable*>(&table)).width();
    QList<double> widths;
    for (int column = 0; column < table.columns(); ++column) {
        // A column with no single-span cell in any row falls back to an equal share of the table
        // width.
        double width = whole / table.columns();
        for (int row = 0; row < table.rows(); ++row) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.column() == column && cell.columnSpan() == 1) {
                width = contentRect(cell, layout).width() + padding;
                break;
            }
        }
        widths.append(width);
    }
    return widths;
}

bool TableColumnDrag::finish(QPoint point)
{
    if (!table_)
        return false;
    QTextTable& table = *table_;
    table_ = nullptr;
    const double moved = point.x() - startX_;
    if (moved == 0)
        return true;
    QList<double> widths = columnWidths(table);
    if (column_ + 1 < widths.size()) {
        const double pair = widths[column_] + widths[column_ + 1];
        // Example: widths 100 and 60 moved by +50 give a pair of 160; the left column clamps to
        // 144 and the right gets 16, so the pair's total never changes.
        widths[column_] = std::clamp(widths[column_] + moved, narrowest, pair - narrowest);
        widths[column_ + 1] = pair - widths[column_];
    } else {
        widths[column_] = std::max(narrowest, widths[column_] + moved);
    }
    QList<QTextLength> constraints;
    for (const double width : widths)
        constraints.append(QTextLength(QTextLength::FixedLength, width));
    QTextTableFormat format = table.format();
    format.setColumnWidthConstraints(constraints);
    // The table's own width property is removed, which leaves its width to the column constraints.
    format.clearProperty(QTextFormat::FrameWidth);
    table.setFormat(format);
    return true;
}

} // namespace nw::gui
