/*
 * Checks that moving a row or column carries each text along with its row height or column width.
 * The test is driven by a table whose order string names the original index that ends up at each
 * position 1 to 4. Every move, including the ignored one, must leave the sheet at 6 rows and 6
 * columns.
 */
#include "types/spreadsheet/SheetCells.h"

#include <QTest>

using namespace nw;

class TestSheetCells : public QObject
{
    Q_OBJECT

private slots:
    void movesKeepTextsWithTheirSizes_data();
    void movesKeepTextsWithTheirSizes();
};

void TestSheetCells::movesKeepTextsWithTheirSizes_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order"); // the first texts of positions 1 to 4 after the move

    // Row 1 moved to position 3 lets rows 2 and 3 slide up, so positions 1 to 4 then hold rows 2,
    // 3, 1, 4.
    QTest::newRow("row down") << true << 1 << 3 << "2314";
    QTest::newRow("row up") << true << 4 << 2 << "1423";
    QTest::newRow("row in place") << true << 2 << 2 << "1234";
    // A target of 9 lies outside the filled rows, so the move is expected to change nothing.
    QTest::newRow("row outside ignored") << true << 2 << 9 << "1234";
    QTest::newRow("column right") << false << 1 << 4 << "2341";
    QTest::newRow("column left") << false << 3 << 1 << "3124";
}

void TestSheetCells::movesKeepTextsWithTheirSizes()
{
    QFETCH(bool, rows);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    SheetCells cells;
    for (int i = 1; i <= 4; ++i) {
        // Texts go down column 1 for row moves and across row 1 for column moves, while heights
        // and widths are set on all four indices either way.
        cells.setText(rows ? i : 1, rows ? 1 : i, QString::number(i));
        cells.setRowHeight(i, 100 + i);
        cells.setColumnWidth(i, 200 + i);
    }
    rows ? cells.moveRow(from, to) : cells.moveColumn(from, to);
    for (int i = 1; i <= 4; ++i) {
        // For "2314" at i = 1 this gives 2, so position 1 must show text "2" and a height of 102
        // or a width of 202.
        const int original = order[i - 1].digitValue();
        QCOMPARE(cells.text(rows ? i : 1, rows ? 1 : i), QString::number(original));
        if (rows)
            QCOMPARE(cells.rowHeight(i), 100 + original);
        else
            QCOMPARE(cells.columnWidth(i), 200 + original);
    }
    QCOMPARE(cells.rowCount(), 6);
    QCOMPARE(cells.columnCount(), 6);
}

QTEST_GUILESS_MAIN(TestSheetCells)
#include "tst_sheetcells.moc"
