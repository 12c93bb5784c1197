#pragma once

#include <QByteArray>
#include <QString>

namespace nw {

class SheetCells;

// The byte form of a sheet's cells as its package member holds it: every row from the header row
// down, every cell of a row from column 0, each cell its Windows-1252 text, 0x00 between the
// cells of a row and 0x01 after every row. Nothing else: no header, no counts. A sheet holding a
// character Windows-1252 has not is written in UTF-8 after a UTF-8 byte-order mark instead.
class CellsMember
{
public:
    static constexpr char cellSeparator = '\x00';
    static constexpr char rowEnd = '\x01';

    // U+0000 and U+0001 are dropped from the texts: they would split a cell on reading.
    static QByteArray write(const SheetCells& cells);

    // Resets the sheet to 6 by 6 empty cells and fills it from the bytes. The sheet keeps as
    // many columns as the widest stored row, at least 6, and the stored rows, at least 5 (no
    // bytes give 5 empty rows). Bytes that describe a sheet beyond the limits of SheetCells are
    // refused before anything is made: the sheet stays reset and the problem is given; otherwise
    // an empty text.
    static QString read(QByteArrayView bytes, SheetCells& cells);

    static QString storableText(QString text);
};

} // namespace nw
