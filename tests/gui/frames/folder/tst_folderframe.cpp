/*
 * Tests the folder frame's grid against a small package that is built again for each test. init
 * creates two folders and three children, fills the item index, builds the tree model from the
 * main list, and hands the package, model and settings to a new FolderFrame through a
 * FrameContext. The tests drive the frame through ShowItem and ClearEditor, read the grid by its
 * object name, and compare its rows with the model's own order under the folder. Mouse and key
 * tests send QTest events to the grid and count the frame's signals with a QSignalSpy, and cleanup
 * destroys the frame, the model and the package in that order.
 */
#include "TestPackages.h"
#include "gui/ItemTreeModel.h"
#include "gui/frames/folder/FolderFrame.h"
#include "store/AppSettings.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

using nw::TNodeData;
using nw::gui::FolderFrame;
using nw::gui::ItemTreeModel;

class FolderFrameTest : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture and replaced in init, so no test sees items left by another test.
    std::unique_ptr<nw::Package> package_;
    std::unique_ptr<ItemTreeModel> model_;
    // Lives as long as the fixture; the frame context keeps only its address.
    nw::AppSettings settings_;
    std::unique_ptr<FolderFrame> frame_;
    // The folder that gets three children; emptyFolder_ gets none.
    TNodeData folder_;
    TNodeData emptyFolder_;
    QList<TNodeData> children_;

    // Looked up by the object name "grid" on every call, so the helpers always reach the table the
    // frame holds now.
    QTableWidget* grid() { return frame_->findChild<QTableWidget*>(QStringLiteral("grid")); }
    // Reads every column of a row, hidden ones included, so a test can check ids as well as
    // caption and type. A missing cell adds an empty string, which keeps the list as long as the
    // column count.
    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int column = 0; column < grid()->columnCount(); ++column) {
            const QTableWidgetItem* cell = grid()->item(row, column);
            texts << (cell ? cell->text() : QString());
        }
        return texts;
    }
    void doubleClickRow(int row)
    {
        // Makes the row current, then aims both clicks at the centre of its first cell as the view
        // lays it out now.
        grid()->setCurrentCell(row, 0);
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 0));
        // The view takes a double click only on the cell that the press before it hit.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

private slots:
    void init()
    {
        // Package options come from the test support, so every test starts from the same empty
        // package.
        package_ = std::make_unique<nw::Package>(nw::test::packageOptions());
        folder_ = nw::test::addItem(*package_, QStringLiteral("Projects"), QStringLiteral("Folder/Directory"));
        emptyFolder_ = nw::test::addItem(*package_, QStringLiteral("Nothing here"), QStringLiteral("Folder/Directory"));
        // Created out of order: the list follows the tree, which sorts them.
        children_ = {
            nw::test::addItem(*package_, QStringLiteral("Zoo plan"), QStringLiteral("Spreadsheet"), folder_.ItemID),
            nw::test::addItem(*package_, QStringLiteral("Archive box"), QStringLiteral("Catalog"), folder_.ItemID),
            nw::test::addItem(*package_, QStringLiteral("Minutes"), QStringLiteral("Document"), folder_.ItemID),
        };
        // The item index is filled after all five items exist, so it covers the children; the
        // model is then built from the same main list.
        package_->itemIndex().FillItemIndex(package_->mainList());
        model_ = std::make_unique<ItemTreeModel>(*package_);
        model_->resetTopLevel(nw::BuildTopLevel(package_->mainList()));
        // The context carries raw pointers to fixture members, so each must outlive frame_.
        nw::gui::FrameContext context;
        context.package = package_.get();
        context.model = model_.get();
        context.settings = &settings_;
        frame_ = std::make_unique<FolderFrame>(context);
        frame_->resize(600, 400);
    }
    void cleanup()
    {
        // The frame goes first, then the model, then the package: the frame points at the model
        // and the package, and the model was built on the package, so each is released only after
        // nothing uses it.
        frame_.reset();
        model_.reset();
        package_.reset();
    }

    // Before anything is shown the grid has five columns and no rows, and only the Name and Type
    // columns are visible, at 250 pixels each.
    void layoutOfTheGrid()
    {
        QCOMPARE(frame_->objectName(), QStringLiteral("TFrame4"));
        QCOMPARE(grid()->columnCount(), 5);
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(!grid()->isColumnHidden(0));
        QVERIFY(!grid()->isColumnHidden(1));
        // Columns 2 to 4 hold ItemID, ParentID and XmlID, as the next test reads them, and must
        // stay hidden.
        for (int column = 2; column < 5; ++column)
            QVERIFY(grid()->isColumnHidden(column));
        QCOMPARE(grid()->columnWidth(0), 250);
        QCOMPARE(grid()->columnWidth(1), 250);
        QCOMPARE(grid()->verticalHeader()->defaultSectionSize(), 18);
        // The visible columns say what they hold.
        QCOMPARE(grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Type"));
    }

    void listsTheChildrenInTreeOrderFromTheFirstRow()
    {
        // ShowItem fills one row per child and remembers the folder as the shown item.
        frame_->ShowItem(folder_);
        QCOMPARE(frame_->shownItem()->ItemID, folder_.ItemID);
        QCOMPARE(grid()->rowCount(), 3);
        const QModelIndex folderIndex = model_->indexOfItem(folder_.ItemID);
        QCOMPARE(model_->rowCount(folderIndex), 3);
        // Each grid row must match the model's child at the same row under the folder, in all five
        // columns.
        for (int row = 0; row < 3; ++row) {
            const TNodeData* child = model_->nodeData(model_->index(row, 0, folderIndex));
            QCOMPARE(rowTexts(row), QStringList({child->Caption, FolderFrame::typeText(child->ItemType),
                                                 QString::number(child->ItemID), QString::number(child->ParentID),
                                                 QString::number(child->XmlID)}));
        }
        // The children were created as Zoo plan, Archive box and Minutes, but the grid lists them
        // as Archive box, Minutes and Zoo plan, which is the tree's order. The item type
        // "Spreadsheet" is shown as "Spread Sheet" through typeText.
        QCOMPARE(rowTexts(0).mid(0, 2), QStringList({"Archive box", "Catalog"}));
        QCOMPARE(rowTexts(1).mid(0, 2), QStringList({"Minutes", "Document"}));
        QCOMPARE(rowTexts(2).mid(0, 2), QStringList({"Zoo plan", "Spread Sheet"}));
        // Every child's ParentID column holds the folder's ItemID.
        QCOMPARE(rowTexts(2).at(3), QString::number(folder_.ItemID));
    }

    void typeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // Types 0 to 7 each have a name; 42 lies outside that range and gives an empty string.
        QTest::newRow("document") << 0 << "Document";
        QTest::newRow("contact") << 1 << "Contact";
        QTest::newRow("calendar") << 2 << "Calendar";
        QTest::newRow("folder") << 3 << "Folder/Directory";
        QTest::newRow("syntax") << 4 << "Syntax Highlighter";
        QTest::newRow("archive") << 5 << "Archive";
        QTest::newRow("spreadsheet") << 6 << "Spread Sheet";
        QTest::newRow("catalog") << 7 << "Catalog";
        QTest::newRow("unknown") << 42 << "";
    }

    void typeNames()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(FolderFrame::typeText(type), text);
    }

    void anEmptyFolderListsNothingAndReplacesTheOldRows()
    {
        // Showing the empty folder after the full one must remove the three old rows instead of
        // leaving them in place.
        frame_->ShowItem(folder_);
        frame_->ShowItem(emptyFolder_);
        QCOMPARE(grid()->rowCount(), 0);
    }

    void clearingLeavesNoRow()
    {
        frame_->ShowItem(folder_);
        // ClearEditor empties the grid and forgets the item, so shownItem() returns null.
        frame_->ClearEditor();
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(!frame_->shownItem());
    }

    void doubleClickGoesToTheChild()
    {
        // The frame must be on screen before mouse events can reach the grid's viewport.
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->ShowItem(folder_);
        QSignalSpy goTo(frame_.get(), &FolderFrame::goToItemRequested);

        // Below the rows there is nothing to go to.
        const QPoint belowRows(10, grid()->rowViewportPosition(2) + 3 * grid()->rowHeight(2));
        // rowViewportPosition(2) is the top of the last row, so adding three row heights lands two
        // rows below its bottom, in empty viewport. The same click and double-click pair that
        // doubleClickRow sends must emit nothing here.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, belowRows);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, belowRows);
        QCOMPARE(goTo.count(), 0);

        doubleClickRow(0);
        QCOMPARE(goTo.count(), 1);
        // The signal's first argument must be the ItemID that row 0 holds in hidden column 2.
        QCOMPARE(goTo.first().first().value<qint32>(), rowTexts(0).at(2).toInt());
    }

    void escapeReleasedAsksToHide()
    {
        QSignalSpy hide(frame_.get(), &FolderFrame::hideToTrayRequested);
        // A release whose press went elsewhere (a dialog it closed) is not this grid's Escape.
        QTest::keyRelease(grid(), Qt::Key_Escape);
        QCOMPARE(hide.count(), 0);
        // A press alone emits nothing; only the release that follows it asks once to hide.
        QTest::keyPress(grid(), Qt::Key_Escape);
        QCOMPARE(hide.count(), 0);
        QTest::keyRelease(grid(), Qt::Key_Escape);
        QCOMPARE(hide.count(), 1);
    }
};

QTEST_MAIN(FolderFrameTest)
#include "tst_folderframe.moc"
