/*
 * Tests SheetHistory, which keeps snapshots of whole sheets. Record stores the state before a
 * change, undo takes the current sheet and hands back the previous one as an optional, and redo
 * walks forward again. Recording after an undo drops the redo steps, and only the last keptSteps
 * snapshots are kept.
 */
#include "types/spreadsheet/SheetHistory.h"

#include <QTest>

using namespace nw;

class TestSheetHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoWalkTheSteps();
    void aNewChangeDropsTheRedoSteps();
    void onlyTheLastStepsAreKept();
};

namespace {

SheetCells sheetWith(const QString& text)
{
    SheetCells cells;
    cells.setText(1, 1, text);
    return cells;
}

} // namespace

void TestSheetHistory::undoAndRedoWalkTheSteps()
{
    SheetHistory history;
    // With nothing recorded, undo returns an empty optional.
    QVERIFY(!history.undo(sheetWith(QStringLiteral("a"))));
    history.record(sheetWith(QStringLiteral("a")));
    history.record(sheetWith(QStringLiteral("b")));
    // "c" is never recorded; passing it to undo is what lets the last redo return it.
    SheetCells current = sheetWith(QStringLiteral("c"));

    current = *history.undo(current);
    QCOMPARE(current.text(1, 1), QStringLiteral("b"));
    current = *history.undo(current);
    QCOMPARE(current.text(1, 1), QStringLiteral("a"));
    QVERIFY(!history.canUndo());
    current = *history.redo(current);
    QCOMPARE(current.text(1, 1), QStringLiteral("b"));
    current = *history.redo(current);
    QCOMPARE(current.text(1, 1), QStringLiteral("c"));
    QVERIFY(!history.redo(current));
}

void TestSheetHistory::aNewChangeDropsTheRedoSteps()
{
    SheetHistory history;
    history.record(sheetWith(QStringLiteral("a")));
    const SheetCells undone = *history.undo(sheetWith(QStringLiteral("b")));
    QVERIFY(history.canRedo());
    history.record(undone);
    QVERIFY(!history.canRedo());
    // The history now holds "a" twice, and undo returns the later one.
    QCOMPARE(history.undo(sheetWith(QStringLiteral("x")))->text(1, 1), QStringLiteral("a"));
}

void TestSheetHistory::onlyTheLastStepsAreKept()
{
    SheetHistory history;
    // Steps 0 to keptSteps + 9 are recorded, so the oldest ten are dropped and the earliest
    // reachable snapshot is step 10.
    for (int step = 0; step < SheetHistory::keptSteps + 10; ++step)
        history.record(sheetWith(QString::number(step)));
    SheetCells current;
    int undone = 0;
    while (std::optional<SheetCells> previous = history.undo(current)) {
        current = *previous;
        ++undone;
    }
    QCOMPARE(undone, SheetHistory::keptSteps);
    QCOMPARE(current.text(1, 1), QStringLiteral("10"));
}

QTEST_GUILESS_MAIN(TestSheetHistory)
#include "tst_sheethistory.moc"
