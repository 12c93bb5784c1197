#include "RtfTableBuilder.h"

#include "RichFormat.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace nw {

namespace {

constexpr int maxColumns = 64;
constexpr int maxRows = 20000;
constexpr int rowsAhead = 64;

QTextFrameFormat::BorderStyle borderStyle(int style)
{
    switch (style) {
    case RtfBorder::Double:
        return QTextFrameFormat::BorderStyle_Double;
    case RtfBorder::Dotted:
        return QTextFrameFormat::BorderStyle_Dotted;
    case RtfBorder::Dashed:
        return QTextFrameFormat::BorderStyle_Dashed;
    default:
        return QTextFrameFormat::BorderStyle_Solid;
    }
}

bool isEmptyCell(const QTextTableCell& cell)
{
    return cell.firstCursorPosition().position() == cell.lastCursorPosition().position();
}

// Qt drops the paragraph of an empty first cell when it merges, and with it the paragraph's
// formats and list: a blank holds it while the cells merge.
void mergeCells(QTextTable& table, int row, int column, int rows, int columns)
{
    const bool empty = isEmptyCell(table.cellAt(row, column));
    if (empty)
        table.cellAt(row, column).firstCursorPosition().insertText(QStringLiteral(" "));
    table.mergeCells(row, column, rows, columns);
    if (empty)
        table.cellAt(row, column).firstCursorPosition().deleteChar();
}

} // namespace

RtfTableBuilder::RtfTableBuilder(QTextCursor* cursor, QString** text, const std::vector<QColor>& colors,
                                 const std::vector<RtfRowDef>& definitions, std::vector<char>& fresh)
    : cursor_(cursor), text_(text), colors_(colors), definitions_(definitions), fresh_(fresh)
{
}

bool RtfTableBuilder::rowOpen(int depth) const
{
    return depth >= 1 && depth <= int(levels_.size()) && !levels_[std::size_t(depth - 1)].rowEnded;
}

bool RtfTableBuilder::cellOpen(int depth) const
{
    if (depth < 1 || depth > int(levels_.size()))
        return false;
    const Level& level = levels_[std::size_t(depth - 1)];
    return !level.rowEnded && !level.cellEnded;
}

bool RtfTableBuilder::settled(int depth) const
{
    if (depth != int(levels_.size()))
        return false;
    return depth == 0 || (!levels_.back().rowEnded && !levels_.back().cellEnded);
}

void RtfTableBuilder::enter(int depth, bool separate)
{
    while (int(levels_.size()) > depth)
        close();
    bool first = true;
    while (true) {
        if (!levels_.empty()) {
            // The cell that text or a deeper table goes into.
            Level& level = levels_.back();
            if (level.rowEnded)
                beginRow(true);
            if (level.cellEnded)
                advanceCell(level);
        }
        if (int(levels_.size()) >= depth)
            return;
        open(separate && first);
        first = false;
    }
}

void RtfTableBuilder::open(bool separate)
{
    Level level;
    if (cursor_) {
        QTextCursor& cursor = *cursor_;
        // The paragraph mark before an empty paragraph is the table's start: the table follows the
        // paragraph before it, as in the RTF, instead of an empty paragraph Qt would keep above it.
        const QTextBlock block = cursor.block();
        if (block.length() == 1 && block.position() > 0 &&
            cursor.document()->characterAt(block.position() - 1) == QChar::ParagraphSeparator) {
            // Joined, the paragraph keeps the formats (and the list) of the one before.
            const QTextBlock before = block.previous();
            cursor.setBlockFormat(before.blockFormat());
            cursor.setBlockCharFormat(before.charFormat());
            cursor.deletePreviousChar();
        }
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setBorder(0);
        level.table = cursor.insertTable(1, 1, format);
    } else {
        QString* outer = *text_;
        if (separate)
            outer->append(levels_.empty() ? QLatin1Char('\n') : QLatin1Char(' '));
        level.outer = outer;
        level.rows.emplace_back();
    }
    levels_.push_back(std::move(level));
    beginRow(false);
}

void RtfTableBuilder::close()
{
    Level& level = levels_.back();
    if (!level.rowEnded)
        level.coverage.push_back(level.nextColumn);
    if (cursor_) {
        if (level.allocatedRows > level.row + 1)
            level.table->removeRows(level.row + 1, level.allocatedRows - level.row - 1);
        finishTable(level);
        *cursor_ = level.table->lastCursorPosition();
        cursor_->movePosition(QTextCursor::NextBlock);
    } else {
        level.outer->append(renderText(level, levels_.size() > 1));
        *text_ = level.outer;
    }
    levels_.pop_back();
}

// A row begins: its cells are placed by its definition when that came before it.
void RtfTableBuilder::beginRow(bool appendRow)
{
    Level& level = levels_.back();
    level.rowEnded = false;
    level.cellEnded = false;
    level.cell = 0;
    // Splitting columns inserts cells where the cursor is: a cursor on the character before it keeps
    // the place (the end of the last cell read).
    QTextCursor before;
    if (cursor_ && cursor_->position() > 0) {
        before = *cursor_;
        before.setPosition(cursor_->position() - 1);
    }
    mapRow(level); // the previous row's origins and last column follow a split
    bool moved = false;
    if (appendRow && level.row + 1 < maxRows) { // beyond, more rows share the last one
        ++level.row;
        if (cursor_) {
            if (level.row >= level.allocatedRows) {
                const int more = std::min(rowsAhead, maxRows - level.allocatedRows);
                level.table->appendRows(more);
                level.allocatedRows += more;
            }
            if (!before.isNull())
                cursor_->setPosition(before.position() + 1);
            int rest = 0;
            for (std::size_t column = std::size_t(level.column) + 1; column < level.origins.size(); ++column)
                rest += level.origins[column];
            skipCells(rest);
            moved = true;
        } else {
            level.rows.emplace_back();
            level.rows.back().emplace_back();
        }
    }
    level.column = 0;
    level.nextColumn = level.spanOf.empty() ? 1 : level.spanOf.front();
    growColumns(level, level.nextColumn);
    level.origins.assign(std::size_t(level.columns), 1);
    if (!moved)
        pointAtCell();
}

void RtfTableBuilder::advanceCell(Level& level)
{
    level.cellEnded = false;
    ++level.cell;
    const bool mapped = level.cell < int(level.columnOf.size());
    const int column = mapped ? level.columnOf[std::size_t(level.cell)] : level.nextColumn;
    if (column >= maxColumns)
        return; // more cells share the last one
    const int previous = level.column;
    level.column = column;
    level.nextColumn = column + (mapped ? level.spanOf[std::size_t(level.cell)] : 1);
    if (!cursor_) {
        growColumns(level, level.nextColumn);
        pointAtCell();
        return;
    }
    // New columns put cells where the cursor is: a cursor on the character before keeps the place.
    QTextCursor before = *cursor_;
    before.setPosition(std::max(cursor_->position() - 1, 0));
    growColumns(level, level.nextColumn);
    if (cursor_->position() > 0)
        cursor_->setPosition(before.position() + 1);
    skipCells(column - previous - 1); // the row's cells are all its own until it ends
}

void RtfTableBuilder::skipCells(int cells)
{
    const int target = cursor_->position() + 1 + std::max(cells, 0);
    QTextDocument* document = cursor_->document();
    if (target < document->characterCount() && document->characterAt(target - 1) == QChar(0xFDD0))
        cursor_->setPosition(target);
    else
        pointAtCell(); // not where a cell begins: Qt's own lookup
}

void RtfTableBuilder::growColumns(Level& level, int columns)
{
    columns = std::min(columns, maxColumns);
    if (columns > level.columns) {
        if (cursor_)
            level.table->appendColumns(columns - level.columns);
        level.origins.resize(std::size_t(columns), 1);
        level.columns = columns;
    }
}

// The columns of the coming row's cells by their right edges; the table's columns are split where
// the row has an edge the table has not.
void RtfTableBuilder::mapRow(Level& level)
{
    level.columnOf.clear();
    level.spanOf.clear();
    level.startDefinition.reset();
    const std::size_t depth = levels_.size();
    if (depth >= fresh_.size() || !fresh_[depth] || depth >= definitions_.size())
        return;
    level.startDefinition = definitions_[depth];
    const std::vector<RtfCellDef>& cells = definitions_[depth].cells;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].right <= cells[i - 1].right)
            return; // edges out of order: the cells are placed one after the other
    }
    if (cells.empty())
        return;
    if (level.edges.empty() && level.row == 0) {
        for (const RtfCellDef& cell : cells)
            level.edges.push_back(cell.right);
        level.left = definitions_[depth].left;
    }
    int start = 0;
    for (const RtfCellDef& cell : cells) {
        auto at = std::lower_bound(level.edges.begin(), level.edges.end(), cell.right);
        int column = int(at - level.edges.begin());
        if (at == level.edges.end() || *at != cell.right) {
            if (!splitColumn(level, column, cell.right)) {
                level.columnOf.clear();
                level.spanOf.clear();
                return;
            }
        }
        level.columnOf.push_back(start);
        level.spanOf.push_back(column - start + 1);
        start = column + 1;
    }
}

// A new edge inside column `column` (or after the last): the column is split in two, and the
// rows read so far keep their cells across both halves.
bool RtfTableBuilder::splitColumn(Level& level, int column, int edge)
{
    if (int(level.edges.size()) >= maxColumns)
        return false;
    level.edges.insert(level.edges.begin() + column, edge);
    if (column >= level.columns)
        return true; // beyond the columns so far: they grow when a cell needs it
    if (cursor_) {
        QTextTable& table = *level.table;
        table.insertColumns(column + 1, 1);
        // The formats waiting for the table's end name cells by the columns before this one.
        for (Level::PendingFormat& pending : level.formats) {
            if (pending.column > column)
                ++pending.column;
        }
        bool lastRowMerged = false;
        for (int row = 0; row < table.rows() && row < int(level.coverage.size()); ++row) {
            const QTextTableCell left = table.cellAt(row, column);
            const QTextTableCell added = table.cellAt(row, column + 1);
            if (column >= level.coverage[std::size_t(row)] || left.row() != row || added.column() != column + 1)
                continue;
            mergeCells(table, row, left.column(), left.rowSpan(), left.columnSpan() + 1);
            lastRowMerged = lastRowMerged || row == level.row;
        }
        // The row read last: where its cells begin, and the column of its last cell.
        if (std::size_t(column) + 1 <= level.origins.size())
            level.origins.insert(level.origins.begin() + column + 1, lastRowMerged ? 0 : 1);
        if (column + 1 <= level.column)
            ++level.column;
    } else {
        for (auto& row : level.rows) {
            if (int(row.size()) > column + 1)
                row.insert(row.begin() + column + 1, QString());
        }
    }
    ++level.columns;
    for (int& covered : level.coverage) {
        if (covered > column)
            ++covered;
    }
    return true;
}

void RtfTableBuilder::pointAtCell()
{
    Level& level = levels_.back();
    if (cursor_) {
        *cursor_ = level.table->cellAt(level.row, level.column).lastCursorPosition();
    } else {
        auto& row = level.rows.back();
        if (int(row.size()) <= level.column)
            row.resize(std::size_t(level.column) + 1);
        *text_ = &row[std::size_t(level.column)];
    }
}

void RtfTableBuilder::endCell()
{
    if (!levels_.empty())
        levels_.back().cellEnded = true;
}

void RtfTableBuilder::endRow(int depth, const RtfRowDef& definition)
{
    while (int(levels_.size()) > depth)
        close();
    if (std::size_t(depth) < fresh_.size())
        fresh_[std::size_t(depth)] = false;
    if (levels_.empty() || levels_.back().rowEnded)
        return;
    Level& level = levels_.back();
    const int cells = level.cell + 1;
    level.coverage.push_back(level.nextColumn);
    level.rowEnded = true;
    level.cellEnded = false;
    if (level.edges.empty() && level.row == 0 && int(definition.cells.size()) == cells && cells == level.columns) {
        for (const RtfCellDef& cell : definition.cells)
            level.edges.push_back(cell.right);
        level.left = definition.left;
    }
    if (cursor_) {
        mergeSpans(level, cells);
        // Writers that give the definition before the row and again at its end may give less the
        // second time: the first one's borders and shading stand where the second gives none.
        if (level.startDefinition)
            applyDefinition(level, *level.startDefinition, cells);
        applyDefinition(level, definition, cells);
    }
}

// The cells the row's definition places across several columns.
void RtfTableBuilder::mergeSpans(Level& level, int cells)
{
    for (int i = 0; i < cells && i < int(level.columnOf.size()); ++i) {
        const int span = level.spanOf[std::size_t(i)];
        const int column = level.columnOf[std::size_t(i)];
        if (span > 1 && column + span <= level.columns) {
            mergeCells(*level.table, level.row, column, 1, span);
            std::fill(level.origins.begin() + column + 1, level.origins.begin() + column + span, 0);
        }
    }
}

// Borders, shading and merged cells of the row just ended; the table's own format by its first row.
void RtfTableBuilder::applyDefinition(Level& level, const RtfRowDef& definition, int cells)
{
    QTextTable& table = *level.table;
    const int row = level.row;
    if (row == 0) {
        QTextTableFormat format = table.format();
        format.setCellPadding(unitsFromTwips(definition.gap));
        if (definition.left > 0)
            format.setLeftMargin(unitsFromTwips(definition.left));
        if (definition.alignment == 1)
            format.setAlignment(Qt::AlignHCenter);
        else if (definition.alignment == 2)
            format.setAlignment(Qt::AlignRight);
        table.setFormat(format);
    }
    const auto columnOf = [&level](int cell) {
        return cell < int(level.columnOf.size()) ? level.columnOf[std::size_t(cell)] : cell;
    };
    const auto color = [this](int index) {
        return index > 0 && index < int(colors_.size()) && colors_[std::size_t(index)].isValid()
                   ? colors_[std::size_t(index)]
                   : QColor(Qt::black);
    };
    const int described = std::min<int>(cells, int(definition.cells.size()));
    for (int i = 0; i < described; ++i) {
        const RtfCellDef& def = definition.cells[std::size_t(i)];
        if (columnOf(i) >= level.columns)
            break;
        QTextTableCellFormat format;
        if (def.shading > 0 && def.shading < int(colors_.size()) && colors_[std::size_t(def.shading)].isValid())
            format.setBackground(colors_[std::size_t(def.shading)]);
        for (int side = 0; side < 4; ++side) {
            const RtfBorder& border = def.borders[std::size_t(side)];
            if (border.style == RtfBorder::None)
                continue;
            const double width = unitsFromTwips(border.width > 0 ? border.width : 15);
            const QBrush brush(color(border.color));
            switch (side) {
            case 0:
                format.setTopBorder(width);
                format.setTopBorderStyle(borderStyle(border.style));
                format.setTopBorderBrush(brush);
                break;
            case 1:
                format.setLeftBorder(width);
                format.setLeftBorderStyle(borderStyle(border.style));
                format.setLeftBorderBrush(brush);
                break;
            case 2:
                format.setBottomBorder(width);
                format.setBottomBorderStyle(borderStyle(border.style));
                format.setBottomBorderBrush(brush);
                break;
            default:
                format.setRightBorder(width);
                format.setRightBorderStyle(borderStyle(border.style));
                format.setRightBorderBrush(brush);
                break;
            }
        }
        if (def.vAlign == 1)
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (def.vAlign == 2)
            format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        if (!format.properties().isEmpty())
            level.formats.push_back({row, columnOf(i), format});
    }
    // Older merged cells ("\clmrg") hold nothing of their own: a cell that does keeps it, unmerged.
    for (int i = 1; i < described; ++i) {
        const int column = columnOf(i);
        if (!definition.cells[std::size_t(i)].merged || column >= level.columns)
            continue;
        const QTextTableCell merged = table.cellAt(row, column);
        const QTextTableCell first = table.cellAt(row, columnOf(i - 1));
        if (merged.column() != column || merged.row() != row || merged.rowSpan() != 1 || !isEmptyCell(merged) ||
            first.row() != row || first.rowSpan() != 1)
            continue;
        mergeCells(table, row, first.column(), 1, column + merged.columnSpan() - first.column());
        std::fill(level.origins.begin() + first.column() + 1, level.origins.begin() + column + merged.columnSpan(), 0);
    }
    for (int i = 0; i < described && row > 0; ++i) {
        const int column = columnOf(i);
        if (column >= level.columns)
            break;
        if (!definition.cells[std::size_t(i)].vMerged)
            continue;
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.column() != column || !isEmptyCell(cell))
            continue;
        const QTextTableCell above = table.cellAt(row - 1, column);
        if (above.column() == column && above.columnSpan() == cell.columnSpan()) {
            mergeCells(table, above.row(), column, row - above.row() + 1, above.columnSpan());
            std::fill(level.origins.begin() + column, level.origins.begin() + column + cell.columnSpan(), 0);
        }
    }
}

// A row that ends before the table's last column has its last cell across the rest; the columns
// are as wide as the rows' edges say.
void RtfTableBuilder::finishTable(Level& level)
{
    QTextTable& table = *level.table;
    const int columns = table.columns();
    for (int row = 0; row < int(level.coverage.size()) && row < table.rows(); ++row) {
        const int covered = std::clamp(level.coverage[std::size_t(row)], 1, columns);
        if (covered == columns)
            continue;
        const QTextTableCell last = table.cellAt(row, covered - 1);
        if (last.row() != row || last.rowSpan() != 1)
            continue;
        bool empty = true;
        for (int column = covered; column < columns && empty; ++column) {
            const QTextTableCell rest = table.cellAt(row, column);
            empty = rest.row() == row && rest.rowSpan() == 1 && rest.column() == column && isEmptyCell(rest);
        }
        if (empty)
            mergeCells(table, row, last.column(), 1, columns - last.column());
    }
    for (const Level::PendingFormat& pending : level.formats) {
        QTextTableCell cell = table.cellAt(pending.row, pending.column);
        if (cell.row() != pending.row || cell.column() != pending.column)
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.merge(pending.format);
        cell.setFormat(format);
    }
    if (int(level.edges.size()) != columns)
        return;
    QList<QTextLength> widths;
    int left = level.left;
    for (const int right : level.edges) {
        widths.append(QTextLength(QTextLength::FixedLength, unitsFromTwips(std::max(right - left, 15))));
        left = right;
    }
    QTextTableFormat format = table.format();
    format.setColumnWidthConstraints(widths);
    table.setFormat(format);
}

// Each row a line of its cells, as many as the widest row has; in a cell, blanks in place of tabs
// and line ends.
QString RtfTableBuilder::renderText(const Level& level, bool nested) const
{
    // As many as the document's table has: a cell may span columns no cell of its own begins in.
    std::size_t columns = std::size_t(std::max(level.columns, 1));
    for (const auto& row : level.rows)
        columns = std::max(columns, row.size());
    const QChar between = nested ? QLatin1Char(' ') : QLatin1Char('\t');
    const QChar after = nested ? QLatin1Char(' ') : QLatin1Char('\n');
    QString text;
    for (const auto& row : level.rows) {
        for (std::size_t column = 0; column < columns; ++column) {
            if (column > 0)
                text.append(between);
            if (column < row.size())
                text.append(row[column]);
        }
        text.append(after);
    }
    return text;
}

} // namespace nw
