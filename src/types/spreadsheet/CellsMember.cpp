#include "CellsMember.h"

#include "SheetCells.h"

#include "store/CodePage.h"

namespace nw {

QString CellsMember::storableText(QString text)
{
    text.remove(QChar(u'\x0000'));
    text.remove(QChar(u'\x0001'));
    return text;
}

QByteArray CellsMember::write(const SheetCells& cells)
{
    QByteArray bytes;
    for (int row = 0; row < cells.rowCount(); ++row) {
        for (int column = 0; column < cells.columnCount(); ++column) {
            if (column > 0)
                bytes.append(cellSeparator);
            bytes.append(toCodePage(storableText(cells.text(row, column))));
        }
        bytes.append(rowEnd);
    }
    return bytes;
}

void CellsMember::read(QByteArrayView bytes, SheetCells& cells)
{
    cells.reset();
    int row = 0;
    int column = 0;
    QByteArray current;
    for (const char byte : bytes) {
        if (byte != cellSeparator && byte != rowEnd) {
            current.append(byte);
            continue;
        }
        // setText adds the column when the row is wider than the sheet.
        cells.setText(row, column, fromCodePage(current));
        current.clear();
        if (byte == cellSeparator) {
            ++column;
        } else {
            column = 0;
            ++row;
            if (row >= cells.rowCount())
                cells.setRowCount(row + 1);
        }
    }
    // Bytes after the last row end belong to no stored row and are dropped with it.
    cells.setRowCount(cells.rowCount() - 1);
}

} // namespace nw
