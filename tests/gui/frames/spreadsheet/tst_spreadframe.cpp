/*
 * Drives the whole program through its main window to check the spreadsheet frame from the
 * outside: keys, menus, dialogs, the clipboard and the package file on disk. Each slot builds a
 * fresh Session, which writes a package holding one sheet and one document, starts the window and
 * shows the sheet so that the frame and its grid exist. Steps then act through the grid widget or
 * straight on the SheetModel. Results are read back from the model, the grid, the stored package
 * or the prompts the session recorded. Dialogs, file choices and questions take their answers from
 * queues on session.prompts, which are filled before the step that asks.
 */
#include "CliTestSupport.h"
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/spreadsheet/SheetModel.h"
#include "gui/frames/spreadsheet/SpreadFrame.h"
#include "types/spreadsheet/SheetRowFilter.h"

#include "store/Package.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package of a sheet (1) and a document (2), the sheet shown.
class Session : public gui::test::GuiSession
{
public:
    Session() : GuiSession(QStringLiteral("sheets.zxx"))
    {
        // The package gets both items before start() opens the window on it.
        build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Sheet"), QStringLiteral("Spreadsheet"));
            nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
        });
        start();
        // The grid is made when the first sheet is shown.
        ok = window && !window->findChild<SpreadFrame*>();
        select(QStringLiteral("Sheet"));
        // The frame and grid are looked up by type and object name, and every lookup is
        // null-checked. A missing widget then shows as ok == false in the slot's QVERIFY rather
        // than as a null dereference here.
        frame = window ? window->findChild<SpreadFrame*>() : nullptr;
        grid = frame ? frame->findChild<QTableView*>(QStringLiteral("grdSpread")) : nullptr;
        // ok is false if a frame existed before any sheet was shown, or if showing the sheet did
        // not produce the named grid.
        ok = ok && grid;
    }

    // Valid only when ok is true, because frame is dereferenced without a check.
    SheetModel& sheet() { return frame->model(); }
    // Writes through the model the way a finished edit does, with no cell editor and no key
    // events. The bool that setData returns is ignored here.
    void edit(int row, int column, const QString& text) { sheet().setData(sheet().index(row, column), text); }
    // Focus is set first so that the key event reaches the grid's own key handling. The current
    // cell is set before the key, so the command acts on (row, column).
    void press(int row, int column, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        grid->setFocus();
        grid->setCurrentIndex(sheet().index(row, column));
        QTest::keyClick(grid, key, modifiers);
    }
    // Makes (top, left) the current cell, then replaces any selection with the inclusive rectangle
    // from (top, left) to (bottom, right). The clipboard keys act on this selection.
    void selectRange(int top, int left, int bottom, int right)
    {
        grid->setFocus();
        grid->setCurrentIndex(sheet().index(top, left));
        grid->selectionModel()->select(QItemSelection(sheet().index(top, left), sheet().index(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    // Searches the frame's menu with object name menu for an entry whose visible text matches
    // exactly. It returns nullptr when no entry has that text.
    QAction* menuAction(const QString& menu, const QString& text)
    {
        for (QAction* action : frame->findChild<QMenu*>(menu)->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Reads the member "Spr/spr1" from the package file on disk, so it sees only what has been
    // stored, not what the model holds. An empty result means nothing was written.
    QByteArray cellsMember() { return nw::test::readMember(packagePath, QStringLiteral("Spr/spr1")); }

    SpreadFrame* frame = nullptr;
    QTableView* grid = nullptr;
    // Gathers every check made while the session is built; each slot verifies it before touching
    // frame or grid.
    bool ok = false;
};

} // namespace

// QTest runs each private slot as one test. A slot ending in _data supplies rows that QFETCH reads
// in the slot of the same name without that suffix.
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
    void keysThatChangeNothingLeaveTheSheetUnchanged();
    void defaultFontOfTheSettingsReachesTheGrid();
    void packageSaveWritesTheWidths();
    void clipboardKeysCopyCutAndDelete();
    void pasteOfABlockGrowsTheSheetAndFitsColumns();
    void enterMovesToTheNextCell_data();
    void enterMovesToTheNextCell();
    void enterInACellEditorStoresAndMovesRight();
    void controlHCopiesTheRowIntoTheHeader();
    void escapeHidesToTrayUnlessItClosedAnEditor();
    void longTextGrowsItsRow();
    void exportWritesTheChosenKind_data();
    void exportWritesTheChosenKind();
    void importReplacesTheSheet();
    void failedImportKeepsTheSheet();
    void gridKeysOpenTheGridsDialogs_data();
    void gridKeysOpenTheGridsDialogs();
    void rowFilterHidesRowsUntilAnotherSheetIsShown();
    void cellNamesReachTheFormulas();
    void formulaDialogSetsTheCell();
    void draggedSectionsMoveTheSheet_data();
    void draggedSectionsMoveTheSheet();
    void undoAndRedoOnTheGrid();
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

    // Switching to the document is what stores the sheet. Afterwards the member on disk contains
    // "kept", the model no longer holds the text, and the frame reports no change.
    session.select(QStringLiteral("Notes"));
    QVERIFY(session.cellsMember().contains("kept"));
    QCOMPARE(session.sheet().cells().text(2, 3), QString());
    QVERIFY(!session.frame->isChanged());

    // Showing the sheet again loads "kept" back from the package without marking the frame
    // changed, and neither step shows a message.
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

    // B1 is set to 7 in the slot, so "=B1*3" shows 21. Formulas are drawn red, numbers and
    // formulas are right-aligned, and both are shown with two decimals.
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
    // Row 1, column 2 is B1, the cell that the "formula" row reads.
    session.edit(1, 2, QStringLiteral("7"));
    session.edit(2, 2, text);

    const QModelIndex cell = session.sheet().index(2, 2);
    // Shown numbers use the model's decimal point, so the expected text is adjusted before
    // comparing: "21.00" becomes "21,00" where the point is a comma.
    shown.replace(QLatin1Char('.'), session.sheet().decimalPoint());
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
    // EditRole gives back the typed text, formula included, while DisplayRole gives the computed
    // value.
    QCOMPARE(cell.data(Qt::EditRole).toString(), text);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color() == Qt::red, red);
    QCOMPARE(bool(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), right);
    // Column 2 is headed "B" and row 2 is headed "2". Index 0 in each direction is the header row
    // or the row-number column, so the letters start at column 1.
    QCOMPARE(session.sheet().headerData(2, Qt::Horizontal).toString(), QStringLiteral("B"));
    QCOMPARE(session.sheet().headerData(2, Qt::Vertical).toString(), QStringLiteral("2"));
}

void TestSpreadFrame::formulaBoxSetsTheCurrentCell()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    auto* box = session.frame->findChild<QLineEdit*>(QStringLiteral("edtSpread"));
    // Makes A3 (row 3, column 1) current; pressing Return in the box then writes the box's text
    // into that cell.
    session.grid->setCurrentIndex(session.sheet().index(3, 1));
    box->setText(QStringLiteral("=2+2"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(session.sheet().cells().text(3, 1), QStringLiteral("=2+2"));
    // values() is indexed column first: value(1, 3) is column 1, row 3, the cell just set, which
    // holds 2+2 = 4.
    QCOMPARE(session.sheet().values().value(1, 3), 4.0L);
    QVERIFY(session.frame->isChanged());

    // Moving the current cell refills the box with that cell's text: empty for A1, and the formula
    // again for A3.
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
    // A new sheet has six columns (0 to 5). Right from column 5 appends column 6 and moves there,
    // and a second Right appends column 7.
    QCOMPARE(sheet.columnCount(), 6);
    session.press(1, 5, Qt::Key_Right);
    QCOMPARE(sheet.columnCount(), 7);
    QCOMPARE(session.grid->currentIndex().column(), 6);
    QTest::keyClick(session.grid, Qt::Key_Right);
    QCOMPARE(sheet.columnCount(), 8);

    const int rows = sheet.rowCount();
    // Down from row 2 only moves within the sheet; Down from the last row, rows - 1, appends a
    // row.
    session.press(2, 2, Qt::Key_Down); // not at the edge
    QCOMPARE(sheet.rowCount(), rows);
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

    // Modifiers travel through the data table as int and are turned back into
    // Qt::KeyboardModifiers in the slot.
    const int shift = Qt::ShiftModifier;
    const int controlShift = Qt::ShiftModifier | Qt::ControlModifier;
    // Trace for these rows with the current cell at (2, 2): Shift+Insert adds a row, so the marker
    // at (3, 3) moves to (4, 3). Shift+Delete removes a row, so it moves to (2, 3). Ctrl+Shift
    // does the same for columns.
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

    // After the command the current cell must still be (2, 2), the frame must be changed, and no
    // message may have been shown.
    session.press(2, 2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(sheet.rowCount(), rows + rowsAdded);
    QCOMPARE(sheet.columnCount(), columns + columnsAdded);
    QCOMPARE(sheet.cells().text(markerRow, markerColumn), QStringLiteral("marker"));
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
    // Opening an editor on the current cell moves focus into it. The keys then go to the editor,
    // not the grid, and must leave the row count unchanged.
    session.grid->edit(session.grid->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != session.grid);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(session.sheet().rowCount(), rows);
}

void TestSpreadFrame::uncheckedSaveStoresNothing()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // With chkSave unchecked, leaving the sheet stores nothing. The member stays empty, and
    // showing the sheet again finds the cell empty and unchanged.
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
    // The first edit is valid and still computes 2 at values(1, 1). The second fails and is
    // reported once as "Error in: " followed by the formula without its "=", with the failing cell
    // (2, 2) as the current cell.
    session.edit(2, 2, QStringLiteral("=3+"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages[0].text, QStringLiteral("Error in: 3+"));
    QCOMPARE(session.grid->currentIndex(), session.sheet().index(2, 2));
    QCOMPARE(session.sheet().values().value(1, 1), 2.0L);

    // Enter on the grid recalculates: the error is not reported a second time, and the
    // recalculation goes past it to the next error, which is reported once.
    session.grid->setFocus();
    QTest::keyClick(session.grid, Qt::Key_Return);
    QCOMPARE(session.prompts.messages.size(), 1);
    // A second wrong formula in another cell adds one message, and Return after it again adds
    // none.
    session.edit(3, 1, QStringLiteral("=4*"));
    QCOMPARE(session.prompts.messages.size(), 2);
    QCOMPARE(session.prompts.messages[1].text, QStringLiteral("Error in: 4*"));
    QTest::keyClick(session.grid, Qt::Key_Return);
    QCOMPARE(session.prompts.messages.size(), 2);
    // A changed formula that is still wrong is a new error.
    session.edit(2, 2, QStringLiteral("=3-"));
    QCOMPARE(session.prompts.messages.size(), 3);
}

// "Set Default Font" in the settings dialog is the grid's font too.
void TestSpreadFrame::defaultFontOfTheSettingsReachesTheGrid()
{
    Session session;
    QVERIFY(session.ok);
    QFont chosen(QStringLiteral("DejaVu Serif"), 17);
    // The font dialog that btnSynFont opens takes this queued answer. The grid's point size and
    // family must then match it.
    session.prompts.fontAnswers.push_back(chosen);
    session.trigger("mnuConfiguration");
    auto* settings = session.window->findChild<QDialog*>(QStringLiteral("TformSetup"));
    QVERIFY(settings && settings->isVisible());
    settings->findChild<QPushButton*>(QStringLiteral("btnSynFont"))->click();
    QCOMPARE(session.grid->font().pointSize(), 17);
    QCOMPARE(session.grid->font().family(), chosen.family());
    settings->close();
}

void TestSpreadFrame::keysThatChangeNothingLeaveTheSheetUnchanged()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.grid->setFocus();
    QTRY_VERIFY(session.grid->hasFocus());
    // Arrow keys, Home and a lone Shift, then Ctrl+S, on an unchanged sheet. None of them may mark
    // the frame changed or the package modified, and the edit afterwards shows that isChanged
    // still reacts.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Home, Qt::Key_Shift})
        QTest::keyClick(session.grid, key);
    QTest::keyClick(session.grid, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!session.frame->isChanged());
    QVERIFY(!session.window->package().isModified());
    session.edit(1, 1, QStringLiteral("5"));
    QVERIFY(session.frame->isChanged());
}

void TestSpreadFrame::packageSaveWritesTheWidths()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // Sets a width and makes one edit, then saves the package. After mnuSave the frame is no
    // longer changed, and Spread.xml holds a record for tree ID 1.
    session.grid->setColumnWidth(2, 133);
    session.edit(1, 1, QStringLiteral("x"));
    session.window->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    QVERIFY(!session.frame->isChanged());
    const QByteArray part = nw::test::readMember(session.packagePath, QStringLiteral("Spread.xml"));
    QVERIFY2(part.contains("<nwTreeID>1</nwTreeID>"), part.constData());
    // The stored part is parsed as an NWSpreadList and the record for item 1 is found. Its Widths
    // field is decoded into one string per column, and index 2 must read "133".
    const XmlPart xml = XmlPart::fromStoredBytes(part, "NWSpreadList");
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
        // The second package is written and closed before the session opens it. Its sheet is its
        // only item, and the check below confirms it also has ItemID 1.
        Package other(nw::test::packageOptions());
        QVERIFY(other.OpenPackage(otherPath).ok);
        nw::test::addItem(other, QStringLiteral("Other sheet"), QStringLiteral("Spreadsheet"));
        QVERIFY(other.SavePackage(withoutExtension(otherPath)).ok);
    }
    session.select(QStringLiteral("Sheet"));
    session.grid->setColumnWidth(2, 133);
    session.edit(1, 1, QStringLiteral("x"));
    session.select(QStringLiteral("Notes")); // the widths are now in the first package's part

    session.prompts.fileAnswers.push_back(otherPath);
    // One question comes up while mnuOpen opens the other package, and it is answered No.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.window->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
    QCOMPARE(session.window->package().path(), otherPath);
    session.select(QStringLiteral("Other sheet"));
    QCOMPARE(session.frame->shownItem()->ItemID, 1);
    // The width stored for item 1 of the first package must not be applied: column 2 is back at
    // the default width and A1 is empty.
    QCOMPARE(session.grid->columnWidth(2), SheetCells::defaultColumnWidth);
    QCOMPARE(session.sheet().cells().text(1, 1), QString());
}

void TestSpreadFrame::clipboardKeysCopyCutAndDelete()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(1, 1, QStringLiteral("=2*3"));
    session.edit(1, 2, QStringLiteral("a b"));
    session.edit(2, 1, QStringLiteral("x"));
    session.edit(2, 2, QStringLiteral("y"));
    session.window->package().setModified(false);

    // The block covers rows 1 to 2 and columns 1 to 2, the four cells filled above.
    session.selectRange(1, 1, 2, 2);
    QTest::keyClick(session.grid, Qt::Key_C, Qt::ControlModifier);
    // Copy writes the block as CSV: fields are separated by commas, the field with a space is
    // quoted, rows end with CRLF except the last, and formulas appear as typed rather than as
    // values. The cells themselves are untouched.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("=2*3,\"a b\"\r\nx,y"));
    QCOMPARE(session.sheet().cells().text(1, 1), QStringLiteral("=2*3"));

    session.selectRange(2, 1, 2, 2);
    // Cut copies row 2 alone as "x,y" and then empties both cells.
    QTest::keyClick(session.grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x,y"));
    QCOMPARE(session.sheet().cells().text(2, 1), QString());
    QCOMPARE(session.sheet().cells().text(2, 2), QString());

    session.selectRange(1, 2, 1, 2);
    // Delete empties only the selected cell B1. The formula in A1 is left and still computes 6.
    QTest::keyClick(session.grid, Qt::Key_Delete);
    QCOMPARE(session.sheet().cells().text(1, 2), QString());
    QCOMPARE(session.sheet().cells().text(1, 1), QStringLiteral("=2*3"));
    QVERIFY(session.frame->isChanged());
    QCOMPARE(session.sheet().values().value(1, 1), 6.0L);
}

void TestSpreadFrame::pasteOfABlockGrowsTheSheetAndFitsColumns()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    SheetModel& sheet = session.sheet();
    // Grows the sheet to six rows (0 to 5) so that row 5 exists for the current cell E5.
    while (sheet.rowCount() < 6)
        sheet.appendSheetRow();
    const QString wide = QStringLiteral("a text far wider than any default column");
    // Two lines of three fields are pasted at E5 (5, 5). They land in columns 5 to 7 and rows 5 to
    // 6, so the sheet grows to 8 columns and 7 rows. The formula placed at F6 adds E5 = 1 and F5 =
    // 2, giving 3.
    QApplication::clipboard()->setText(QStringLiteral("1,2,\"%1\"\r\n4,=E5+F5,6\r\n").arg(wide));

    session.grid->setFocus();
    session.grid->setCurrentIndex(sheet.index(5, 5)); // E5
    QTest::keyClick(session.grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(sheet.columnCount(), 8);
    QCOMPARE(sheet.rowCount(), 7);
    QCOMPARE(sheet.cells().text(5, 7), wide);
    QCOMPARE(sheet.cells().text(6, 6), QStringLiteral("=E5+F5"));
    QCOMPARE(sheet.values().value(6, 6), 3.0L);
    // After the paste the current cell is the block's top-left corner.
    QCOMPARE(session.grid->currentIndex(), sheet.index(5, 5));
    QVERIFY(session.frame->isChanged());

    // Only the column holding the wide text grows, and the cells' stored width for it equals the
    // grid's. Column 5 stays at the default, and column 0 keeps the row-number width.
    QVERIFY(session.grid->columnWidth(7) > SheetCells::defaultColumnWidth);
    QCOMPARE(sheet.cells().columnWidth(7), session.grid->columnWidth(7));
    QCOMPARE(session.grid->columnWidth(5), SheetCells::defaultColumnWidth);
    QCOMPARE(sheet.cells().columnWidth(0), SheetCells::rowNumberColumnWidth);
}

void TestSpreadFrame::enterMovesToTheNextCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    QTest::newRow("to the right") << 1 << 1 << 1 << 2;
    // Return from the last column (5) wraps to column 1 of the next row, skipping column 0. From
    // the last column of the last row (4) the current cell does not move.
    QTest::newRow("last column to the next row") << 2 << 5 << 3 << 1;
    QTest::newRow("last cell stays") << 4 << 5 << 4 << 5;
}

void TestSpreadFrame::enterMovesToTheNextCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // The rows of the data table assume the default five rows (0 to 4).
    QCOMPARE(session.sheet().rowCount(), 5);
    session.press(row, column, Qt::Key_Return);
    QCOMPARE(session.grid->currentIndex(), session.sheet().index(nextRow, nextColumn));
}

void TestSpreadFrame::enterInACellEditorStoresAndMovesRight()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.grid->setFocus();
    session.grid->setCurrentIndex(session.sheet().index(2, 2));
    session.grid->edit(session.grid->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != session.grid);
    // Typing into the opened editor and pressing Return stores "=7*6" and computes 42. The current
    // cell moves one to the right, to (2, 3).
    QTest::keyClicks(editor, QStringLiteral("=7*6"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits after it has handled the key.
    QTRY_COMPARE(session.sheet().cells().text(2, 2), QStringLiteral("=7*6"));
    QCOMPARE(session.sheet().values().value(2, 2), 42.0L);
    QCOMPARE(session.grid->currentIndex(), session.sheet().index(2, 3));
    QVERIFY(session.frame->isChanged());
}

void TestSpreadFrame::controlHCopiesTheRowIntoTheHeader()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(3, 1, QStringLiteral("Name"));
    session.edit(3, 2, QStringLiteral("Price"));
    const QString packagePath = session.window->package().path();
    // Ctrl+H on a cell of row 3 copies that row's texts into header row 0, column for column, and
    // the header cells are drawn bold. The open package's path stays the same.
    session.press(3, 2, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(session.sheet().cells().text(0, 1), QStringLiteral("Name"));
    QCOMPARE(session.sheet().cells().text(0, 2), QStringLiteral("Price"));
    QVERIFY(session.sheet().index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(session.window->package().path(), packagePath);
}

void TestSpreadFrame::escapeHidesToTrayUnlessItClosedAnEditor()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    QSignalSpy hide(session.frame, &ItemFrame::hideToTrayRequested);

    session.grid->setFocus();
    session.grid->setCurrentIndex(session.sheet().index(1, 1));
    session.grid->edit(session.grid->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != session.grid);
    // Escape in the editor closes it, and the release is sent to whatever has focus afterwards.
    // Neither the press nor the release may request hiding to the tray.
    QTest::keyPress(editor, Qt::Key_Escape);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(hide.count(), 0);

    // On the grid with no editor open, the press alone does nothing, and the release sends the
    // request once.
    QTest::keyPress(session.grid, Qt::Key_Escape);
    QCOMPARE(hide.count(), 0);
    QTest::keyRelease(session.grid, Qt::Key_Escape);
    QCOMPARE(hide.count(), 1);
}

void TestSpreadFrame::longTextGrowsItsRow()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // The row grows to fit text that wraps in a narrow column, and it returns to its earlier
    // height when the text is short again.
    const int height = session.grid->rowHeight(2);
    session.edit(2, 1, QStringLiteral("many words that wrap inside one narrow column of the grid"));
    QVERIFY(session.grid->rowHeight(2) > height);
    session.edit(2, 1, QStringLiteral("short"));
    QCOMPARE(session.grid->rowHeight(2), height);
}

void TestSpreadFrame::exportWritesTheChosenKind_data()
{
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");

    // clang-format off
    QTest::newRow("csv keeps the formula") << "Csv" << "out.csv" << QByteArray("=2*3");
    // For "=2*3", CSV keeps the formula text, while HTML and XML write the computed value 6.
    QTest::newRow("html writes the value") << "Html" << "out.htm" << QByteArray("<td>6</td>");
    QTest::newRow("xml writes the value") << "Xml" << "out.xml" << QByteArray(">6</");
    // clang-format on
}

void TestSpreadFrame::exportWritesTheChosenKind()
{
    QFETCH(QString, menuText);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(2, 2, QStringLiteral("=2*3"));
    const QString path = session.work.filePath(fileName);
    session.prompts.fileAnswers.push_back(path);
    // The queued file answer supplies the path, and the popExport entry is found by its visible
    // text.
    session.menuAction(QStringLiteral("popExport"), menuText)->trigger();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.contains(expected), written.constData());
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSpreadFrame::importReplacesTheSheet()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(1, 1, QStringLiteral("before"));
    // A sheet exported and changed comes back as it was exported, layout file included.
    session.grid->setColumnWidth(2, 150);
    const QString path = session.work.filePath(QStringLiteral("round.csv"));
    session.prompts.fileAnswers.push_back(path);
    session.frame->findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    QVERIFY(QFile::exists(path));
    QVERIFY(QFile::exists(session.work.filePath(QStringLiteral("round.cvf"))));

    session.edit(1, 1, QStringLiteral("after"));
    session.grid->setColumnWidth(2, 70);
    session.window->package().setModified(false);
    session.prompts.fileAnswers.push_back(path);
    session.frame->findChild<QToolButton*>(QStringLiteral("btnImport"))->click();
    QCOMPARE(session.sheet().cells().text(1, 1), QStringLiteral("before"));
    QCOMPARE(session.grid->columnWidth(2), 150);
    QVERIFY(session.frame->isChanged());
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSpreadFrame::failedImportKeepsTheSheet()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(1, 1, QStringLiteral("kept"));
    // Importing a path where no file exists shows one message, and the sheet keeps its text and
    // its five rows.
    session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("missing.htm")));
    session.menuAction(QStringLiteral("popImport"), QStringLiteral("Html"))->trigger();
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.sheet().cells().text(1, 1), QStringLiteral("kept"));
    QCOMPARE(session.sheet().rowCount(), 5);
}

void TestSpreadFrame::gridKeysOpenTheGridsDialogs_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("dialog");

    // Ctrl+N and F3 are also the main window's New and Search Again: the grid takes them first.
    QTest::newRow("print preview") << int(Qt::Key_P) << int(Qt::ControlModifier) << "SheetPrintPreview";
    QTest::newRow("row filter") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "SheetQuery";
    QTest::newRow("cell names") << int(Qt::Key_N) << int(Qt::ControlModifier) << "SheetCellNames";
    QTest::newRow("formula") << int(Qt::Key_F3) << int(Qt::NoModifier) << "SheetFormula";
}

void TestSpreadFrame::gridKeysOpenTheGridsDialogs()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, dialog);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    QStringList opened;
    // Each dialog opened while this answer is queued is rejected at once, and its object name is
    // recorded. Exactly the expected dialog must have opened, and the package path and shown item
    // must be unchanged.
    session.prompts.dialogAnswers.push_back([&](QDialog& shown) {
        opened << shown.objectName();
        return int(QDialog::Rejected);
    });
    session.press(2, 2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(opened, QStringList{dialog});
    QCOMPARE(session.window->package().path(), session.packagePath);
    QCOMPARE(session.frame->shownItem()->ItemID, 1);
}

void TestSpreadFrame::rowFilterHidesRowsUntilAnotherSheetIsShown()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    // Column A gets 10, 20, 30 and 40 in rows 1 to 4.
    for (int row = 1; row <= 4; ++row)
        session.edit(row, 1, QString::number(row * 10));
    session.prompts.dialogAnswers.push_back([](QDialog& dialog) {
        auto* condition = dialog.findChild<QComboBox*>(QStringLiteral("cmbCondition"));
        condition->setCurrentIndex(condition->findData(int(SheetRowFilter::GreaterThan)));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtValue"))->setText(QStringLiteral("25"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    // The filter "greater than 25" hides rows 1 and 2, which hold 10 and 20. Header row 0 stays
    // visible, and so do rows 3 and 4.
    session.press(4, 1, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!session.grid->isRowHidden(0));
    QVERIFY(session.grid->isRowHidden(1));
    QVERIFY(session.grid->isRowHidden(2));
    QVERIFY(!session.grid->isRowHidden(3));
    QVERIFY(!session.grid->isRowHidden(4));

    // Showing another item and coming back drops the filter. Row 1 is visible again, and its text
    // was never changed.
    session.select(QStringLiteral("Notes"));
    session.select(QStringLiteral("Sheet"));
    QVERIFY(!session.grid->isRowHidden(1));
    QCOMPARE(session.sheet().cells().text(1, 1), QStringLiteral("10"));
}

void TestSpreadFrame::cellNamesReachTheFormulas()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(2, 2, QStringLiteral("21"));
    session.prompts.dialogAnswers.push_back([](QDialog& dialog) {
        // Adds one name, net for B2 (column 2, row 2, holding 21). After OK the layout lists
        // "net=B2", and "=net*2" computes 42 without any message.
        dialog.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("net"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtReference"))->setText(QStringLiteral("B2"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    session.press(1, 1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(session.sheet().layout().cellNames, QStringList{QStringLiteral("net=B2")});
    session.edit(1, 1, QStringLiteral("=net*2"));
    QCOMPARE(session.sheet().values().value(1, 1), 42.0L);
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSpreadFrame::formulaDialogSetsTheCell()
{
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.prompts.dialogAnswers.push_back([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtFormula"))->setText(QStringLiteral("=6*7"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    // F3 at (3, 2) opens the formula dialog. On OK its text goes into that cell, and values(2, 3),
    // column first, gives 6*7 = 42.
    session.press(3, 2, Qt::Key_F3);
    QCOMPARE(session.sheet().cells().text(3, 2), QStringLiteral("=6*7"));
    QCOMPARE(session.sheet().values().value(2, 3), 42.0L);
    QVERIFY(session.frame->isChanged());
}

void TestSpreadFrame::draggedSectionsMoveTheSheet_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("markerRow"); // where the marker placed at row 2, column 3 ends up
    QTest::addColumn<int>("markerColumn");

    // Trace for "row down": the marker at (2, 3) moves with row 2 to row 4. A move onto index 0
    // would land on the header row or the row-number column, and the sheet stays as it was.
    QTest::newRow("row down") << true << 2 << 4 << 4 << 3;
    QTest::newRow("row onto the header row stays") << true << 2 << 0 << 2 << 3;
    QTest::newRow("column left") << false << 3 << 1 << 2 << 1;
    QTest::newRow("column onto the row numbers stays") << false << 3 << 0 << 2 << 3;
}

void TestSpreadFrame::draggedSectionsMoveTheSheet()
{
    QFETCH(bool, rows);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, markerRow);
    QFETCH(int, markerColumn);
    Session session;
    QVERIFY(session.ok);
    session.select(QStringLiteral("Sheet"));
    session.edit(2, 3, QStringLiteral("marker"));
    session.window->package().setModified(false);
    QHeaderView* header = rows ? session.grid->verticalHeader() : session.grid->horizontalHeader();
    header->moveSection(from, to); // what a drag with the mouse ends in

    QCOMPARE(session.sheet().cells().text(markerRow, markerColumn), QStringLiteral("marker"));
    // Whatever the move, the header's visual order must end as the identity order, because the
    // model's rows or columns are moved rather than the view's sections.
    for (int section = 0; section < header->count(); ++section)
        QCOMPARE(header->logicalIndex(section), section);
}

void TestSpreadFrame::undoAndRedoOnTheGrid()
{
    Session session;
    QVERIFY(session.ok);
    // The constructor has already shown the sheet, so no select is needed before using it.
    SheetModel& sheet = session.sheet();
    session.edit(1, 1, QStringLiteral("4"));
    session.edit(1, 2, QStringLiteral("=A1*2"));
    // Shift+Insert at row 1 puts a new row 1 above the old one, so the formula goes from (1, 2) to
    // (2, 2).
    session.press(1, 1, Qt::Key_Insert, Qt::ShiftModifier); // a row above: the texts move down
    QCOMPARE(sheet.cells().text(2, 2), QStringLiteral("=A1*2"));

    // The first Ctrl+Z undoes the insert: the formula is back at (1, 2) and computes 4 * 2 = 8 at
    // values(2, 1), column first.
    QTest::keyClick(session.grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(sheet.cells().text(1, 2), QStringLiteral("=A1*2"));
    QCOMPARE(sheet.values().value(2, 1), 8.0L);
    // The second Ctrl+Z undoes the edit of B1, and Ctrl+Shift+Z redoes it.
    QTest::keyClick(session.grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(sheet.cells().text(1, 2), QString());
    QTest::keyClick(session.grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(sheet.cells().text(1, 2), QStringLiteral("=A1*2"));
    QVERIFY(session.frame->isChanged());

    // Another sheet shown starts with nothing to undo.
    session.select(QStringLiteral("Notes"));
    session.select(QStringLiteral("Sheet"));
    // After leaving the sheet and coming back, undo() returns false and the text stays where it
    // was.
    QVERIFY(!sheet.undo());
    QCOMPARE(sheet.cells().text(1, 2), QStringLiteral("=A1*2"));
}

QTEST_MAIN(TestSpreadFrame)
#include "tst_spreadframe.moc"
