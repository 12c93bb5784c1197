/*
 * Tests CellsMember, which turns a SheetCells grid into a byte form and back. As the expected
 * bytes show, a zero byte separates cells within a row and a 0x01 byte ends each row. Text is
 * written in the code page unless some character needs UTF-8, in which case the whole member is
 * UTF-8 after a mark. Reading resets the target sheet, pads it to at least five rows by six
 * columns, and refuses members beyond the SheetCells limits, returning a message and leaving an
 * empty sheet. sheetOf and rowsOf turn grids into nested string lists so rows can be written as
 * literals.
 */
#include "types/spreadsheet/CellsMember.h"
#include "types/spreadsheet/SheetCells.h"

#include <QTest>

using namespace nw;

namespace {

using Rows = QList<QStringList>;

SheetCells sheetOf(const Rows& rows, int columns)
{
    SheetCells cells;
    // The sizes are set before any setText, so every cell written lies inside the grid; rows
    // shorter than columns leave their last cells at the default.
    cells.setRowCount(static_cast<int>(rows.size()));
    cells.setColumnCount(columns);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            cells.setText(row, column, rows[row][column]);
    }
    return cells;
}

Rows rowsOf(const SheetCells& cells)
{
    Rows rows;
    for (int row = 0; row < cells.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < cells.columnCount(); ++column)
            texts << cells.text(row, column);
        rows << texts;
    }
    return rows;
}

// The literal's bytes, zero bytes included.
template <qsizetype size> QByteArray bytes(const char (&text)[size])
{
    // size counts the literal's terminating zero, so size - 1 is its content. QByteArray(const
    // char*) would stop at the first zero byte, so literals holding separators go through this
    // helper.
    return QByteArray(text, size - 1);
}

} // namespace

class TestCellsMember : public QObject
{
    Q_OBJECT

private slots:
    void writesTheByteForm_data();
    void writesTheByteForm();
    void readsTheByteForm_data();
    void readsTheByteForm();
    void sheetSurvivesTheMember();
    void sheetsBeyondTheLimitsAreRefused_data();
    void sheetsBeyondTheLimitsAreRefused();
};

void TestCellsMember::writesTheByteForm_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("expected");

    // Four cells give three separators per row plus the row end; empty cells leave separators side
    // by side.
    QTest::newRow("3 rows of 4 cells") << Rows{{"", "A", "B", "C"}, {"1", "x", "", "=A2*2"}, {"2", "", "", ""}} << 4
                                       << bytes("\0A\0B\0C\x01"
                                                "1\0x\0\0=A2*2\x01"
                                                "2\0\0\0\x01");
    // A sheet of one empty cell is just one row end.
    QTest::newRow("one empty cell") << Rows{{""}} << 1 << QByteArray("\x01");
    QTest::newRow("Windows-1252") << Rows{{QStringLiteral("caf\u00e9 \u20ac")}} << 1 << QByteArray("caf\xe9 \x80\x01");
    // Once any cell needs UTF-8, every cell is written in UTF-8 after the mark, including é, which
    // the code page could hold.
    QTest::newRow("UTF-8 when a character needs it")
        << Rows{{"", QStringLiteral("caf\u00e9")}, {"1", QStringLiteral("\u4e2d \U0001F600")}} << 2
        << bytes("\xEF\xBB\xBF\0caf\xC3\xA9\x01"
                 "1\0\xE4\xB8\xAD \xF0\x9F\x98\x80\x01");
    // In the code page this text would begin with the same bytes as the mark, so it is written as
    // UTF-8 after the mark and reads back unchanged.
    QTest::newRow("corner text that reads as the mark") << Rows{{QStringLiteral("\u00ef\u00bb\u00bf!")}} << 1
                                                        << QByteArray("\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF!\x01");
    // Characters equal to the separator bytes are removed from cell text before writing, so "a",
    // zero, "b", one, "c" is stored as "abc".
    QTest::newRow("separator bytes dropped")
        << Rows{{QStringLiteral("a\u0000b\u0001c"), "d"}} << 2 << bytes("abc\0d\x01");
}

void TestCellsMember::writesTheByteForm()
{
    QFETCH(Rows, rows);
    QFETCH(int, columns);
    QFETCH(QByteArray, expected);
    QCOMPARE(CellsMember::write(sheetOf(rows, columns)), expected);
}

void TestCellsMember::readsTheByteForm_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<Rows>("cellsAt"); // {row, column, text}

    // An empty member reads as the default sheet of 5 rows by 6 columns.
    QTest::newRow("no member: 5 by 6") << QByteArray() << 5 << 6 << Rows{};
    // 3 rows of 4 cells are padded to the 5 by 6 minimum; cells beyond the data, such as row 1
    // column 4, read empty.
    QTest::newRow("3 by 4 shows as 5 by 6")
        << bytes("\0A\0B\0C\x01"
                 "1\0x\0\0=A2*2\x01"
                 "2\0\0\0\x01")
        << 5 << 6 << Rows{{"0", "3", "C"}, {"1", "3", "=A2*2"}, {"1", "4", ""}, {"2", "0", "2"}};
    // Eight cells in one row give eight columns, more than the default six.
    QTest::newRow("wide row adds columns") << bytes("a\0\0\0\0\0\0\0h\x01") << 5 << 8 << Rows{{"0", "7", "h"}};
    // Seven row ends give seven rows, one more than the default.
    QTest::newRow("seven rows") << QByteArray("a\x01\x01\x01\x01\x01\x01g\x01") << 7 << 6
                                << Rows{{"0", "0", "a"}, {"6", "0", "g"}};
    // "stray" has no row end and is dropped, so row 1 stays empty. For the size limits, though,
    // such an unfinished row still counts.
    QTest::newRow("bytes after the last row end are dropped")
        << QByteArray("a\x01stray") << 5 << 6 << Rows{{"0", "0", "a"}, {"1", "0", ""}};
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9\x80\x01") << 5 << 6
                                  << Rows{{"0", "0", QStringLiteral("caf\u00e9\u20ac")}};
    QTest::newRow("UTF-8 after its mark")
        << bytes("\xEF\xBB\xBF\0caf\xC3\xA9\x01\xE4\xB8\xAD\x01") << 5 << 6
        << Rows{{"0", "0", ""}, {"0", "1", QStringLiteral("caf\u00e9")}, {"1", "0", QStringLiteral("\u4e2d")}};
    // Only the first mark selects UTF-8; a mark at the start of a cell stays in its text as
    // U+FEFF.
    QTest::newRow("UTF-8 cells that start with a mark keep it")
        << bytes("\xEF\xBB\xBF\xEF\xBB\xBF\0\xEF\xBB\xBFx\x01") << 5 << 6
        << Rows{{"0", "0", QStringLiteral("\ufeff")}, {"0", "1", QStringLiteral("\ufeffx")}};
}

void TestCellsMember::readsTheByteForm()
{
    QFETCH(QByteArray, member);
    QFETCH(int, rowCount);
    QFETCH(int, columnCount);
    QFETCH(Rows, cellsAt);

    SheetCells cells;
    cells.setText(9, 9, QStringLiteral("left over")); // reading starts from a reset sheet
    CellsMember::read(member, cells);
    QCOMPARE(cells.rowCount(), rowCount);
    QCOMPARE(cells.columnCount(), columnCount);
    for (const QStringList& cell : cellsAt)
        QCOMPARE(cells.text(cell[0].toInt(), cell[1].toInt()), cell[2]);
    // Row 9, column 9 lies beyond every size these rows expect, so an empty text there shows that
    // reading replaced the old sheet instead of overlaying it.
    QCOMPARE(cells.text(9, 9), QString());
}

void TestCellsMember::sheetSurvivesTheMember()
{
    const Rows rows{{"", "Name", "Price", "", "", "", "", "Note"},
                    {"1", QStringLiteral("Th\u00e9"), "2.5", "", "", "", "", "a, \"b\""},
                    {"1b", QStringLiteral("\u65e5\u672c \u0416"), "", "", "", "", "", ""},
                    {"2", "", "=B2*2", "", "", "", "", ""},
                    {"3", "", "", "", "", "", "", ""},
                    {"4", "", "", "", "", "", "", ""},
                    {"5", "", "", "", "", "", "", ""},
                    {"6", "last", "", "", "", "", "", ""}};
    SheetCells read;
    // The grid is 8 by 8, above the 5 by 6 minimum, so padding cannot change it and the round trip
    // must be exact.
    CellsMember::read(CellsMember::write(sheetOf(rows, 8)), read);
    QCOMPARE(rowsOf(read), rows);
}

void TestCellsMember::sheetsBeyondTheLimitsAreRefused_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("refused");

    // A first row of many cells, then many empty rows: a few kilobytes once compressed.
    const auto grid = [](int rows, int columns) { return QByteArray(columns - 1, '\0') + QByteArray(rows, '\x01'); };
    QTest::newRow("10,000 by 10,000") << grid(10'000, 10'000) << true;
    QTest::newRow("one column too many") << grid(5, SheetCells::maxColumns + 1) << true;
    QTest::newRow("one row too many") << QByteArray(SheetCells::maxRows + 1, '\x01') << true;
    // One row of 400 cells past maxCells / 400 rows pushes the total over maxCells.
    QTest::newRow("too many cells in all") << grid(SheetCells::maxCells / 400 + 1, 400) << true;
    // maxColumns + 1 cells with no row end still count against the column limit.
    QTest::newRow("a row without its end still counts") << QByteArray(SheetCells::maxColumns + 1, '\0') << true;
    QTest::newRow("as wide as may be") << grid(5, SheetCells::maxColumns) << false;
    QTest::newRow("as many cells as may be") << grid(SheetCells::maxCells / 400, 400) << false;
}

void TestCellsMember::sheetsBeyondTheLimitsAreRefused()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, refused);
    SheetCells cells;
    cells.setText(9, 9, QStringLiteral("left over"));
    const QString problem = CellsMember::read(member, cells);
    QCOMPARE(!problem.isEmpty(), refused);
    if (refused) {
        QVERIFY2(problem.contains(QLatin1String("A sheet holds at most")), qPrintable(problem));
        // A refused member leaves a sheet equal to a fresh SheetCells, so the old text at row 9,
        // column 9 is gone as well.
        QCOMPARE(cells, SheetCells());
    } else {
        // An accepted sheet, padding included, must still satisfy fits.
        QVERIFY(SheetCells::fits(cells.rowCount(), cells.columnCount()));
    }
}

QTEST_MAIN(TestCellsMember)
#include "tst_cellsmember.moc"
