#include "CellsMember.h"

#include "SheetCells.h"

#include "store/CodePage.h"

#include <algorithm>

namespace nw {

QString CellsMember::storableText(QString text)
{
    text.remove(QChar(u'\x0000'));
    text.remove(QChar(u'\x0001'));
    return text;
}

namespace {

bool everyTextFitsCodePage(const SheetCells& cells)
{
    for (int row = 0; row < cells.rowCount(); ++row) {
        for (int column = 0; column < cells.columnCount(); ++column) {
            if (!fitsCodePage(cells.text(row, column)))
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray CellsMember::write(const SheetCells& cells)
{
    // Windows-1252 as every reader of the format expects, unless that would lose a character:
    // then UTF-8, marked. The mark lands in the corner cell, which no reader shows.
    // A corner cell whose Windows-1252 bytes would read as the mark goes in UTF-8 as well.
    const bool utf8 =
        !everyTextFitsCodePage(cells) || (cells.rowCount() > 0 && cells.columnCount() > 0 &&
                                          toCodePage(storableText(cells.text(0, 0))).startsWith(utf8Mark));
    QByteArray bytes;
    if (utf8)
        bytes.append(utf8Mark);
    for (int row = 0; row < cells.rowCount(); ++row) {
        for (int column = 0; column < cells.columnCount(); ++column) {
            if (column > 0)
                bytes.append(cellSeparator);
            const QString text = storableText(cells.text(row, column));
            bytes.append(utf8 ? text.toUtf8() : toCodePage(text));
        }
        bytes.append(rowEnd);
    }
    return bytes;
}

QString CellsMember::read(QByteArrayView bytes, SheetCells& cells)
{
    cells.reset();
    const bool utf8 = bytes.startsWith(utf8Mark);
    if (utf8)
        bytes = bytes.sliced(utf8Mark.size());
    // The size first, from the separators alone: a few kilobytes of them can describe a grid of
    // millions of cells, which must be refused before anything is made for it.
    qint64 rows = 0;
    qint64 widest = 0;
    qint64 column = 0;
    for (const char byte : bytes) {
        if (byte == cellSeparator) {
            ++column;
        } else if (byte == rowEnd) {
            widest = std::max(widest, column + 1);
            column = 0;
            ++rows;
        }
    }
    // The cells of a row without its end are dropped, but they still widened the sheet.
    widest = std::max(widest, column);
    const qint64 columns = std::max<qint64>(widest, SheetCells::initialColumns);
    const qint64 keptRows = std::max<qint64>(rows, SheetCells::initialRows - 1);
    if (!SheetCells::fits(keptRows, columns)) {
        return QStringLiteral("The sheet's cells describe %1 rows and %2 columns. %3")
            .arg(keptRows)
            .arg(columns)
            .arg(SheetCells::limitText());
    }
    cells.setColumnCount(int(columns));
    cells.setRowCount(int(keptRows));

    int row = 0;
    int cell = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at < bytes.size() && row < rows; ++at) {
        const char byte = bytes[at];
        if (byte != cellSeparator && byte != rowEnd)
            continue;
        const QByteArrayView text = bytes.sliced(start, at - start);
        cells.setText(row, cell, utf8 ? fromUtf8Exactly(text) : fromCodePage(text));
        start = at + 1;
        if (byte == cellSeparator) {
            ++cell;
        } else {
            cell = 0;
            ++row;
        }
    }
    return {};
}

} // namespace nw
