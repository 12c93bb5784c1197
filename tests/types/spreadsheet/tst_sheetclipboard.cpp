/*
 * Exercises the clipboard functions on a SheetCells: copying a range as comma-separated text
 * lines, pasting such text at a cell, clearing a range and copying a row into row 0. Pasting grows
 * the sheet to fit and takes its width from the first line. When the block would pass maxRows or
 * maxColumns, the whole paste is refused: it reports tooLarge and leaves the sheet equal to a copy
 * taken before. A copy-then-paste test checks that quoting carries formulas, blanks, line breaks,
 * quotes and commas through unchanged.
 */
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SheetClipboard.h"

#include <QTest>

using namespace nw;

class TestSheetClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyWritesCommaTextRows();
    void pasteGrowsTheSheet_data();
    void pasteGrowsTheSheet();
    void pasteFillsShortLinesAndCutsLongOnes();
    void pasteBeyondTheLimitsChangesNothing_data();
    void pasteBeyondTheLimitsChangesNothing();
    void copyThenPasteKeepsEveryText();
    void clearEmptiesOnlyTheRange();
    void rowToHeaderCopiesFromColumnOne();
};

void TestSheetClipboard::copyWritesCommaTextRows()
{
    SheetCells cells;
    cells.setText(1, 1, QStringLiteral("=A2*2"));
    cells.setText(1, 2, QStringLiteral("two words"));
    cells.setText(2, 1, QStringLiteral("a,b"));
    cells.setText(2, 2, QStringLiteral("say \"hi\""));
    // Lines are joined by CR LF with none after the last; a formula stays bare, while texts with a
    // blank or a comma are quoted and inner quotes doubled.
    QCOMPARE(SheetClipboard::copyText(cells, {1, 1, 2, 2}),
             QStringLiteral("=A2*2,\"two words\"\r\n\"a,b\",\"say \"\"hi\"\"\""));
    // A single empty cell must still be a line that pastes as one value.
    QCOMPARE(SheetClipboard::copyText(cells, {3, 3, 3, 3}), QStringLiteral("\"\""));
}

void TestSheetClipboard::pasteGrowsTheSheet_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    // Two lines of three values at row 5, column 5 reach row 6 and column 7, and the expected
    // counts of 7 and 8 are one past those last indices.
    QTest::newRow("2 by 3 at E5") << 5 << 5 << "1,2,3\r\n4,5,6" << 7 << 8;
    QTest::newRow("fits inside") << 1 << 1 << "1,2\r\n3,4" << 6 << 6;
    // The CR LF after the only line ends it and starts no second row.
    QTest::newRow("trailing line break adds no row") << 5 << 1 << "x\r\n" << 6 << 6;
    // An empty first line gives the block a width of zero, so the later line of four values is not
    // pasted either.
    QTest::newRow("first line empty pastes nothing") << 5 << 5 << "\r\n1,2,3,4" << 6 << 6;
    QTest::newRow("empty text pastes nothing") << 5 << 5 << "" << 6 << 6;
}

void TestSheetClipboard::pasteGrowsTheSheet()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, columns);
    SheetCells cells;
    SheetClipboard::paste(cells, row, column, text);
    QCOMPARE(cells.rowCount(), rows);
    QCOMPARE(cells.columnCount(), columns);
}

void TestSheetClipboard::pasteFillsShortLinesAndCutsLongOnes()
{
    SheetCells cells;
    cells.setText(2, 2, QStringLiteral("old"));
    cells.setText(2, 4, QStringLiteral("beyond the block"));
    // Lines here end in a bare LF; the first line's two values fix the block at 3 rows by 2
    // columns.
    const SheetClipboard::Pasted pasted = SheetClipboard::paste(cells, 1, 1, QStringLiteral("a,b\nc\nd,e,f"));
    QCOMPARE(pasted.rows, 3);
    QCOMPARE(pasted.columns, 2);
    QCOMPARE(cells.text(1, 1), QStringLiteral("a"));
    QCOMPARE(cells.text(1, 2), QStringLiteral("b"));
    QCOMPARE(cells.text(2, 1), QStringLiteral("c"));
    QCOMPARE(cells.text(2, 2), QString()); // the block's width is written, short lines included
    QCOMPARE(cells.text(3, 2), QStringLiteral("e"));
    QCOMPARE(cells.text(3, 3), QString()); // cut at the width of the first line
    // Column 4 lies outside the two-column block and keeps its text, while "old" at (2, 2) was
    // inside it and is emptied.
    QCOMPARE(cells.text(2, 4), QStringLiteral("beyond the block"));
}

void TestSheetClipboard::pasteBeyondTheLimitsChangesNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    // A line of maxColumns values starting at column 1 is refused.
    QTest::newRow("too wide") << 1 << 1 << QStringList(SheetCells::maxColumns, QStringLiteral("x")).join(u',');
    // Only two values, but landing at maxColumns - 1 they reach past the limit.
    QTest::newRow("too wide where it lands") << 1 << SheetCells::maxColumns - 1 << QStringLiteral("a,b");
    // A single value on row maxRows is refused as well.
    QTest::newRow("too far down") << SheetCells::maxRows << 1 << QStringLiteral("a");
}

void TestSheetClipboard::pasteBeyondTheLimitsChangesNothing()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    SheetCells cells;
    cells.setText(1, 1, QStringLiteral("kept"));
    // SheetCells compares by value, so this copy lets the whole sheet be checked after the refused
    // paste.
    const SheetCells before = cells;
    const SheetClipboard::Pasted pasted = SheetClipboard::paste(cells, row, column, text);
    QVERIFY(pasted.tooLarge);
    QCOMPARE(pasted.rows, 0);
    QCOMPARE(cells, before);
}

void TestSheetClipboard::copyThenPasteKeepsEveryText()
{
    SheetCells source;
    // Each text tests the quoting in its own way: a formula, a leading blank, an embedded line
    // break, quotes, an empty cell and a comma.
    const QStringList texts{QStringLiteral("=SUM(A1:A3)"),
                            QStringLiteral(" lead"),
                            QStringLiteral("line\nbreak"),
                            QStringLiteral("\"quoted\""),
                            QString(),
                            QStringLiteral("1,5")};
    for (int i = 0; i < texts.size(); ++i)
        source.setText(1 + i / 3, 1 + i % 3, texts[i]);
    const QString text = SheetClipboard::copyText(source, {1, 1, 2, 3});

    SheetCells target;
    // Pasting at (3, 2) shifts each text by two rows and one column, so text 4 is expected at (4,
    // 3).
    SheetClipboard::paste(target, 3, 2, text);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(target.text(3 + i / 3, 2 + i % 3), texts[i]);
}

void TestSheetClipboard::clearEmptiesOnlyTheRange()
{
    SheetCells cells;
    for (int row = 1; row < 4; ++row)
        for (int column = 1; column < 4; ++column)
            cells.setText(row, column, QStringLiteral("x"));
    SheetClipboard::clear(cells, {2, 2, 3, 3});
    QCOMPARE(cells.text(1, 1), QStringLiteral("x"));
    QCOMPARE(cells.text(2, 1), QStringLiteral("x"));
    QCOMPARE(cells.text(2, 2), QString());
    QCOMPARE(cells.text(3, 3), QString());
    // Clearing empties texts only; the sheet keeps its size.
    QCOMPARE(cells.rowCount(), 6);
}

void TestSheetClipboard::rowToHeaderCopiesFromColumnOne()
{
    SheetCells cells;
    cells.setText(0, 3, QStringLiteral("old header"));
    cells.setText(2, 0, QStringLiteral("row label"));
    cells.setText(2, 1, QStringLiteral("Name"));
    cells.setText(2, 2, QStringLiteral("Price"));
    // Row 2 goes to row 0 from column 1 on: its label in column 0 is not copied, and the old
    // header in column 3 is replaced by row 2's empty column 3.
    SheetClipboard::copyRowToHeader(cells, 2);
    QCOMPARE(cells.text(0, 0), QString());
    QCOMPARE(cells.text(0, 1), QStringLiteral("Name"));
    QCOMPARE(cells.text(0, 2), QStringLiteral("Price"));
    QCOMPARE(cells.text(0, 3), QString());
}

QTEST_GUILESS_MAIN(TestSheetClipboard)
#include "tst_sheetclipboard.moc"
