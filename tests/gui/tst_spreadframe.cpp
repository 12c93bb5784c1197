/*
 * Drives a real MainWindow over a temporary package that holds a sheet and a document, and checks
 * how the spreadsheet frame edits, shows, grows and stores cells. Session builds the package and
 * writes the LastFile setting so the window opens it at start, then finds the SpreadFrame and its
 * grdSpread table. Every test checks Session::ok first. Edits go through SheetModel::setData and
 * key presses through the grid. Storage is checked by leaving the sheet or triggering menu
 * actions, then reading members back from the package file, while ScriptedPrompts records messages
 * and supplies dialog answers.
 */
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/spreadsheet/SheetModel.h"
#include "gui/frames/spreadsheet/SpreadFrame.h"

#include "store/Package.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace nw;
using namespace nw::gui;

namespace {

// A package with a sheet (ID 1) and a document (ID 2), opened by a main window at start.
class Session
{
public:
    // Each failing step leaves ok false, and the early return skips the window entirely. Tests
    // therefore stop at QVERIFY(session.ok) instead of reaching a null window, frame or grid.
    Session()
    {
        packagePath = work.filePath(QStringLiteral("sheets.zxx"));
        Package package(nw::test::packageOptions());
        package.OpenPackage(packagePath);
        nw::test::addItem(package, QStringLiteral("Sheet"), QStringLiteral("Spreadsheet"));
        nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
        // The save is given the path without its extension. packagePath keeps the extension, and
        // that is the path the window must later report.
        ok = package.SavePackage(withoutExtension(packagePath)).saved;
        // Without this setting the window would not load the package at start and no frame would
        // be found.
        ok = ok && program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n").arg(packagePath));
        if (!ok)
            return;
        window = std::make_unique<MainWindow>(program.path());
        window->show();
        // The window counts as ready only once it is exposed and shows this exact package path.
        ok = QTest::qWaitForWindowExposed(window.get()) && window->package().path() == packagePath;
        frame = window->findChild<SpreadFrame*>();
        grid = frame ? frame->findChild<QTableView*>(QStringLiteral("grdSpread")) : nullptr;
        ok = ok && grid;
    }

    // Searches every tree level for the first row whose display text equals caption exactly and
    // makes it current. If nothing matches, value(0) yields an invalid index.
    void select(const QString& caption)
    {
        const QModelIndexList found = window->model().match(window->model().index(0, 0), Qt::DisplayRole, caption, 1,
                                                            Qt::MatchExactly | Qt::MatchRecursive);
        window->tree().setCurrentIndex(found.value(0));
    }
    SheetModel& sheet() { return frame->model(); }
    // Writes straight through the model, bypassing the grid's editor. Row and column are model
    // coordinates.
    void edit(int row, int column, const QString& text) { sheet().setData(sheet().index(row, column), text); }
    // Focus and the current cell are set first so the key event reaches the grid at that cell.
    void press(int row, int column, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        grid->setFocus();
        grid->setCurrentIndex(sheet().index(row, column));
        QTest::keyClick(grid, key, modifiers);
    }
    // Reads sheet 1's cells member from the file on disk, so it shows only what has actually been
    // written.
    QByteArray cellsMember() { return nw::test::readMember(packagePath, QStringLiteral("Spr/spr1")); }

    nw::test::ProgramFolderScope program;
    QTemporaryDir work;
    // Records the messages shown and hands out queued answers for file and question dialogs.
    gui::test::ScriptedPrompts prompts;
    QString packagePath;
    std::unique_ptr<MainWindow> window;
    SpreadFrame* frame = nullptr;
    QTableView* grid = nullptr;
    bool ok = false;
};

} // namespace

class TestSpreadFrame : public QObject
{
    Q_OBJECT

private slots:
    void editedSheetIsStoredOnLeaveAndShownAgain();
    void cellsShowTheirValues_data();
    void cellsShowTheirValues();
    void formulaBoxSetsTheCurrentCell();
    void movingPastTheEdgeGrowsTheSheet();
    void rowAndColumnCommands_data();
    void rowAndColumnCommands();
    void rowKeysInsideACellEditorLeaveTheRows();
    void uncheckedSaveStoresNothing();
    void syntaxErrorIsReportedOnce();
    void packageSaveWritesTheWidths();
    void widthsOfOnePackageNeverReachAnother();
};

void TestSpreadFrame::editedSheetIsStoredOnLeaveAndShownAgain()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    QCOMPARE(session.frame->shownItem()->ItemID, 1);
    QVERIFY(!session.frame->isChanged());
    session.edit(2, 3, QStringLiteral("kept"));
    QVERIFY(session.frame->isChanged());

    // Selecting another item is what stores the edit. Afterwards the member holds it, while the
    // model is empty and unchanged.
    session.select(QStringLiteral("Notes"));
    QVERIFY(session.cellsMember().contains("kept"));
    QCOMPARE(session.sheet().cells().text(2, 3), QString());
    QVERIFY(!session.frame->isChanged());

    // Coming back reloads the stored text, still unchanged, and no prompt was raised along the
    // way.
    session.select(QStringLiteral("Sheet"));
    QCOMPARE(session.sheet().cells().text(2, 3), QStringLiteral("kept"));
    QVERIFY(!session.frame->isChanged());
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSpreadFrame::cellsShowTheirValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("right");

    QTest::newRow("formula") << "=B1*3"
                             << "21.00" << true << true;
    QTest::newRow("number") << "4"
                            << "4.00" << false << true;
    QTest::newRow("text") << "apples"
                          << "apples" << false << false;
}

void TestSpreadFrame::cellsShowTheirValues()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    QFETCH(bool, right);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(1, 2, QStringLiteral("7"));
    session.edit(2, 2, text);

    // Model column 2 is headed B and column 0 holds row labels. So edit(1, 2, "7") fills B1, and
    // "=B1*3" in B2 evaluates to 21, shown as 21.00.
    const QModelIndex cell = session.sheet().index(2, 2);
    // The expected strings use '.', and swapping in the model's decimal point keeps the check
    // independent of the locale.
    shown.replace(QLatin1Char('.'), session.sheet().decimalPoint());
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(cell.data(Qt::EditRole).toString(), text);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red, red);
    QCOMPARE(bool(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), right);
    QCOMPARE(session.sheet().headerData(2, Qt::Horizontal).toString(), QStringLiteral("B"));
    QCOMPARE(session.sheet().index(2, 0).data().toString(), QStringLiteral("2"));
}

void TestSpreadFrame::formulaBoxSetsTheCurrentCell()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    auto* box = session.frame->findChild<QLineEdit*>(QStringLiteral("edtSpread"));
    session.grid->setCurrentIndex(session.sheet().index(3, 1));
    box->setText(QStringLiteral("=2+2"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(session.sheet().cells().text(3, 1), QStringLiteral("=2+2"));
    // values() takes the column before the row, the reverse of cells().text. So (1, 3) is the cell
    // just set at row 3, column 1, and "=2+2" gives 4.
    QCOMPARE(session.sheet().values().value(1, 3), 4.0L);
    QVERIFY(session.frame->isChanged());

    // Moving to an empty cell clears the box, and moving back refills it from that cell's stored
    // text.
    session.grid->setCurrentIndex(session.sheet().index(1, 1));
    QCOMPARE(box->text(), QString());
    session.grid->setCurrentIndex(session.sheet().index(3, 1));
    QCOMPARE(box->text(), QStringLiteral("=2+2"));
}

void TestSpreadFrame::movingPastTheEdgeGrowsTheSheet()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    SheetModel& sheet = session.sheet();
    // The sheet starts with six model columns, the last at index 5. Right from there adds a
    // seventh column and moves onto it, and one more Right adds another.
    QCOMPARE(sheet.columnCount(), 6);
    session.press(1, 5, Qt::Key_Right);
    QCOMPARE(sheet.columnCount(), 7);
    QCOMPARE(session.grid->currentIndex().column(), 6);
    QTest::keyClick(session.grid, Qt::Key_Right);
    QCOMPARE(sheet.columnCount(), 8);

    const int rows = sheet.rowCount();
    session.press(2, 2, Qt::Key_Down); // not at the edge
    QCOMPARE(sheet.rowCount(), rows);
    // Down on the last row (rows - 1) adds exactly one row and marks the frame changed.
    session.press(rows - 1, 2, Qt::Key_Down);
    QCOMPARE(sheet.rowCount(), rows + 1);
    QVERIFY(session.frame->isChanged());
}

void TestSpreadFrame::rowAndColumnCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("rowsAdded");
    QTest::addColumn<int>("columnsAdded");
    // Where the marker placed at C3 (row 3, column 3) ends up.
    QTest::addColumn<int>("markerRow");
    QTest::addColumn<int>("markerColumn");

    const int shift = Qt::ShiftModifier;
    const int controlShift = Qt::ShiftModifier | Qt::ControlModifier;
    // Shift acts on rows and Control+Shift on columns. Acting at (2, 2), before the marker in both
    // directions, an insert pushes the marker from 3 to 4 and a delete pulls it to 2, while the
    // other coordinate stays at 3.
    QTest::newRow("insert row above") << int(Qt::Key_Insert) << shift << 1 << 0 << 4 << 3;
    QTest::newRow("delete row above") << int(Qt::Key_Delete) << shift << -1 << 0 << 2 << 3;
    QTest::newRow("insert column left") << int(Qt::Key_Insert) << controlShift << 0 << 1 << 3 << 4;
    QTest::newRow("delete column left") << int(Qt::Key_Delete) << controlShift << 0 << -1 << 3 << 2;
}

void TestSpreadFrame::rowAndColumnCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, rowsAdded);
    QFETCH(int, columnsAdded);
    QFETCH(int, markerRow);
    QFETCH(int, markerColumn);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    SheetModel& sheet = session.sheet();
    session.edit(3, 3, QStringLiteral("marker"));
    const int rows = sheet.rowCount();
    const int columns = sheet.columnCount();

    session.press(2, 2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sheet.rowCount(), rows + rowsAdded);
    QCOMPARE(sheet.columnCount(), columns + columnsAdded);
    QCOMPARE(sheet.cells().text(markerRow, markerColumn), QStringLiteral("marker"));
    // The current cell stays at (2, 2) after each command.
    QCOMPARE(session.grid->currentIndex(), sheet.index(2, 2));
    QVERIFY(session.frame->isChanged());
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSpreadFrame::rowKeysInsideACellEditorLeaveTheRows()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    const int rows = session.sheet().rowCount();
    session.grid->setFocus();
    session.grid->setCurrentIndex(session.sheet().index(2, 2));
    session.grid->edit(session.grid->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != session.grid);
    // These keys go to the open cell editor rather than to the grid's row commands, so the row
    // count must stay the same.
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(session.sheet().rowCount(), rows);
}

void TestSpreadFrame::uncheckedSaveStoresNothing()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // With chkSave unchecked, leaving the sheet writes no member and drops the edit. Returning
    // shows an empty cell and no pending change.
    session.frame->findChild<QCheckBox*>(QStringLiteral("chkSave"))->setChecked(false);
    session.edit(1, 1, QStringLiteral("dropped"));
    session.select(QStringLiteral("Notes"));
    QVERIFY(session.cellsMember().isEmpty());
    session.select(QStringLiteral("Sheet"));
    QCOMPARE(session.sheet().cells().text(1, 1), QString());
    QVERIFY(!session.frame->isChanged());
}

void TestSpreadFrame::syntaxErrorIsReportedOnce()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(1, 1, QStringLiteral("=1+1"));
    // The broken formula gives exactly one message, which quotes it without its '='. The current
    // cell is left on it, and the valid formula at (1, 1) still evaluates to 2.
    session.edit(2, 2, QStringLiteral("=3+"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages[0].text, QStringLiteral("Error in: 3+"));
    QCOMPARE(session.grid->currentIndex(), session.sheet().index(2, 2));
    QCOMPARE(session.sheet().values().value(1, 1), 2.0L);
}

void TestSpreadFrame::packageSaveWritesTheWidths()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.grid->setColumnWidth(2, 133);
    session.edit(1, 1, QStringLiteral("x"));
    // Triggering mnuSave writes the package and clears the changed state. The Spread.xml member
    // must then hold a record for tree ID 1 whose decoded widths have 133 at column 2.
    session.window->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!session.frame->isChanged());
    const QByteArray part = nw::test::readMember(session.packagePath, QStringLiteral("Spread.xml"));
    // On failure the raw member is printed to help find why the record is missing.
    QVERIFY2(part.contains("<nwTreeID>1</nwTreeID>"), part.constData());
    const XmlPart xml = XmlPart::fromStoredBytes(part, SpreadStorage::documentElement);
    const QStringList widths = SpreadStorage::decodeWidths(SpreadStorage::FindRecord(xml, 1).Widths);
    QCOMPARE(widths.value(2), QStringLiteral("133"));
}

void TestSpreadFrame::widthsOfOnePackageNeverReachAnother()
{
    Session session;
    QVERIFY(session.ok);
    // A second package whose sheet has the same ID.
    const QString otherPath = session.work.filePath(QStringLiteral("other.zxx"));
    {
        Package other(nw::test::packageOptions());
        other.OpenPackage(otherPath);
        nw::test::addItem(other, QStringLiteral("Other sheet"), QStringLiteral("Spreadsheet"));
        QVERIFY(other.SavePackage(withoutExtension(otherPath)).saved);
    }
    session.select(QStringLiteral("Sheet"));
    session.grid->setColumnWidth(2, 133);
    session.edit(1, 1, QStringLiteral("x"));
    session.select(QStringLiteral("Notes")); // the widths are now in the first package's part

    // These queued answers give the open dialog the other path and answer No to the first question
    // asked while opening.
    session.prompts.fileAnswers.push_back(otherPath);
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.window->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    QCOMPARE(session.window->package().path(), otherPath);
    session.select(QStringLiteral("Other sheet"));
    QCOMPARE(session.frame->shownItem()->ItemID, 1);
    // The other sheet shares ID 1 but must show the default width and an empty cell (1, 1). The
    // 133 width and the "x" belong only to the first package.
    QCOMPARE(session.grid->columnWidth(2), SheetCells::defaultColumnWidth);
    QCOMPARE(session.sheet().cells().text(1, 1), QString());
}

QTEST_MAIN(TestSpreadFrame)
#include "tst_spreadframe.moc"
