#include "gui/frames/spreadsheet/SheetModel.h"
#include "types/spreadsheet/SheetCells.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace nw;
using namespace nw::gui;

// The grid's model under Qt's own model checks, through every change the grid makes to it: a
// signal missed or sent with the wrong rows shows as a failure here before it shows as a grid
// that paints stale cells.
class TestSheetModel : public QObject
{
    Q_OBJECT

private slots:
    void keepsQtsModelRulesThroughEveryChange();
    void cellHintNamesTheCellAndItsFormula_data();
    void cellHintNamesTheCellAndItsFormula();
};

void TestSheetModel::keepsQtsModelRulesThroughEveryChange()
{
    SheetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    model.resetSheet([](SheetCells& cells) {
        cells.setText(0, 1, QStringLiteral("Name"));
        cells.setText(1, 1, QStringLiteral("2"));
        cells.setText(2, 1, QStringLiteral("=A1*3"));
    });
    QVERIFY(model.setData(model.index(3, 2), QStringLiteral("typed")));
    QVERIFY(model.insertSheetRow(2));
    QVERIFY(model.insertSheetColumn(1));
    QVERIFY(model.moveSheetRow(1, 3));
    QVERIFY(model.moveSheetColumn(2, 3));
    QVERIFY(model.appendSheetRow());
    QVERIFY(model.appendSheetColumn());
    QVERIFY(model.removeSheetRow(1));
    QVERIFY(model.removeSheetColumn(1));
    model.editSheet([](SheetCells& cells) { cells.setText(9, 9, QStringLiteral("pasted far out")); });
    QVERIFY(model.undo());
    QVERIFY(model.redo());
    model.resetSheet([](SheetCells& cells) { cells.reset(); });
    QCOMPARE(model.rowCount(), SheetCells::initialRows);
}

void TestSheetModel::cellHintNamesTheCellAndItsFormula_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("hint");
    QTest::newRow("named formula cell") << 2 << 1 << "total\nsum\n=A1*3";
    QTest::newRow("formula without a name") << 2 << 2 << "=sumrow";
    QTest::newRow("named number") << 1 << 1 << "price";
    QTest::newRow("plain cell: no hint") << 1 << 2 << "";
    QTest::newRow("header: no hint") << 0 << 1 << "";
}

// Pointing at a cell shows the names that stand for it, then a formula's text.
void TestSheetModel::cellHintNamesTheCellAndItsFormula()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, hint);
    SheetModel model;
    model.resetSheet([](SheetCells& cells) {
        cells.setText(0, 1, QStringLiteral("Name"));
        cells.setText(1, 1, QStringLiteral("2"));
        cells.setText(1, 2, QStringLiteral("plain"));
        cells.setText(2, 1, QStringLiteral("=A1*3"));
        cells.setText(2, 2, QStringLiteral("=sumrow"));
    });
    SheetLayout layout = model.layout();
    layout.cellNames = {QStringLiteral("total=A2"), QStringLiteral("price = a1"), QStringLiteral("sum=A2"),
                        QStringLiteral("broken=")};
    model.setLayout(layout);
    QCOMPARE(model.data(model.index(row, column), Qt::ToolTipRole).toString(), hint);
}

QTEST_MAIN(TestSheetModel)
#include "tst_sheetmodel.moc"
