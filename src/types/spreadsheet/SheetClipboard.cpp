/*
 * Turns blocks of cells into clipboard text and back. paste splits the lines while respecting
 * quotes and checks the enlarged size against the limits before touching the sheet. It then grows
 * the sheet once and writes the cells.
 */
#include "SheetClipboard.h"

#include "SheetCells.h"

#include "types/common/CommaText.h"

#include <QStringList>

namespace nw {

namespace {

// Lines end at line feeds outside double quotes, so a quoted value keeps a line break of its own.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // Each quote flips the state, so a doubled quote inside a quoted value flips twice and the
        // value stays quoted.
        if (text[at] == u'"')
            quoted = !quoted;
        else if (text[at] == u'\n' && !quoted) {
            lines << text.sliced(start, at - start);
            start = at + 1;
        }
    }
    // The text after the last line feed always forms a line, so empty text gives one empty line.
    lines << text.sliced(start);
    return lines;
}

} // namespace

QString SheetClipboard::copyText(const SheetCells& cells, const CellRange& range)
{
    QStringList lines;
    for (int row = range.top; row <= range.bottom; ++row) {
        QStringList values;
        for (int column = range.left; column <= range.right; ++column)
            values << cells.text(row, column);
        lines << commaText(values);
    }
    return lines.join(QStringLiteral("\r\n"));
}

SheetClipboard::Pasted SheetClipboard::paste(SheetCells& cells, int row, int column, QStringView text)
{
    QList<QStringView> lines = splitLines(text);
    // A final line break ends the last line; it does not start an empty one.
    if (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    Pasted pasted;
    if (lines.isEmpty())
        return pasted;
    const QStringList first = splitCommaText(lines.first());
    if (first.isEmpty())
        return pasted;
    // The check uses the size the paste would need, computed in 64 bits. When it fails, the sheet
    // is left untouched.
    if (!SheetCells::fits(std::max<qint64>(row + lines.size(), cells.rowCount()),
                          std::max<qint64>(column + first.size(), cells.columnCount()))) {
        pasted.tooLarge = true;
        return pasted;
    }
    pasted.rows = static_cast<int>(lines.size());
    pasted.columns = static_cast<int>(first.size());

    if (cells.columnCount() < column + pasted.columns)
        cells.setColumnCount(column + pasted.columns);
    if (cells.rowCount() < row + pasted.rows)
        cells.setRowCount(row + pasted.rows);
    for (int line = 0; line < pasted.rows; ++line) {
        // The first line, already split for the width check, is reused. Later lines longer than it
        // are cut to its width, and values.value gives empty text past a shorter line's end.
        const QStringList values = line == 0 ? first : splitCommaText(lines[line]);
        for (int value = 0; value < pasted.columns; ++value)
            cells.setText(row + line, column + value, values.value(value));
    }
    return pasted;
}

void SheetClipboard::clear(SheetCells& cells, const CellRange& range)
{
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            // Cells outside the grid are skipped, so clearing never makes setText grow the sheet.
            if (row < cells.rowCount() && column < cells.columnCount())
                cells.setText(row, column, QString());
        }
    }
}

void SheetClipboard::copyRowToHeader(SheetCells& cells, int row)
{
    // Row 0 is the header itself, so only rows below it are copied; column 0 keeps its text.
    if (row <= 0 || row >= cells.rowCount())
        return;
    for (int column = 1; column < cells.columnCount(); ++column)
        cells.setText(0, column, cells.text(row, column));
}

} // namespace nw
