/*
 * Drives the main window through GuiSession to check tree editing, opening and saving packages,
 * the questions asked, keyboard handling and window layout. Most tests build standardTree, start
 * the window with optional settings text, and trigger menu actions by object name after queuing
 * answers for dialogs, questions, check boxes and file prompts in session.prompts. The checks read
 * the tree model, the status bar panels, the balloon hint and the stored records, and many reopen
 * the file with a fresh Package to see what was actually written. Some tests change process-wide
 * switches such as the background read threshold or failing archive writes, and set them back
 * before the test ends.
 */
#include "CliTestSupport.h"
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/IconLibrary.h"
#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/PackageCommands.h"
#include "gui/SingleInstance.h"
#include "gui/ToolTipDuration.h"
#include "gui/TreeCommands.h"
#include "gui/dialogs/NewItemDialog.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/frames/rich/RichFrame.h"

#include "store/ItemRecords.h"
#include "store/PackageArchive.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace nw;
using namespace nw::gui;

namespace {

using Session = gui::test::GuiSession;

// Answers the new item dialog as a user would.
std::function<int(QDialog&)> fillNewItem(const QString& name, int typePosition, const QString& password = {},
                                         const QString& repeated = {})
{
    // The returned handler runs against the new item dialog: it fills the name, picks the type by
    // its position in the dialog's list, fills both password boxes and clicks btnUpdate. The
    // lambda copies every argument, so it stays valid after fillNewItem returns. It returns
    // dialog.result(), so the caller learns whether the click accepted the dialog.
    return [=](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtNName"))->setText(name);
        static_cast<NewItemDialog&>(dialog).applyTypeChoice(typePosition);
        dialog.findChild<QLineEdit*>(QStringLiteral("edtNEnc1"))->setText(password);
        // A default QString is null, so an omitted repeated password copies the first and the two
        // match. Any string passed explicitly is used as given, which is how
        // mismatchedPasswordsAddNothing makes the boxes differ.
        dialog.findChild<QLineEdit*>(QStringLiteral("edtNEnc2"))->setText(repeated.isNull() ? password : repeated);
        dialog.findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
        return dialog.result();
    };
}

// Records get IDs in the order they are added, and the tests name them by these numbers: Folder 1,
// Inside 2 below Folder, Notes 3, Safe 4 with password pw, Secret child 5 below Safe with its own
// password inner. The top level therefore has three rows: Folder, Notes and Safe.
void standardTree(Package& package)
{
    const TNodeData folder = nw::test::addItem(package, QStringLiteral("Folder"), QStringLiteral("Folder/Directory"));
    nw::test::addItem(package, QStringLiteral("Inside"), QStringLiteral("Document"), folder.ItemID);
    nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
    const TNodeData safe =
        nw::test::addItem(package, QStringLiteral("Safe"), QStringLiteral("Folder/Directory"), 0, QStringLiteral("pw"));
    nw::test::addItem(package, QStringLiteral("Secret child"), QStringLiteral("Document"), safe.ItemID,
                      QStringLiteral("inner"));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startOpensTheLastPackage();
    void largePackagesAreReadBehindAProgressWindow_data();
    void largePackagesAreReadBehindAProgressWindow();
    void startReadsALargePackageInTheBackground();
    void addChildAndSiblingThroughTheDialog();
    void mismatchedPasswordsAddNothing();
    void quickInsertStartsRenaming();
    void renameWithEnterAndEscape();
    void deleteThenSaveThenReopen();
    void deletingAsksFirstNamingWhatGoes_data();
    void deletingAsksFirstNamingWhatGoes();
    void savingAfterADeleteCompactsAsTheSettingSays_data();
    void savingAfterADeleteCompactsAsTheSettingSays();
    void windowTitleNamesTheOpenPackage_data();
    void windowTitleNamesTheOpenPackage();
    void itemStatusLeavesWithTheItem_data();
    void itemStatusLeavesWithTheItem();
    void firstStartAsksNothingBeforeTheWindow_data();
    void firstStartAsksNothingBeforeTheWindow();
    void textsUsersReadAreSpeltRight_data();
    void textsUsersReadAreSpeltRight();
    void saveKeepsTheTreeOpenAndADropShowsTheItem();
    void craftedTreeShowsEveryItemOnce();
    void bookmarksSurviveSaving();
    void typingShowsTheFilterBox();
    void typingHighlightsAndNeverJumps_data();
    void typingHighlightsAndNeverJumps();
    void theFilterBoxCoversNoItem_data();
    void theFilterBoxCoversNoItem();
    void lockedItemAsksOnceAndChildrenStayLocked();
    void propertiesStayBoundToTheirItem();
    void parentChangedInPropertiesMovesTheNode();
    void escapeThatClosesADialogKeepsTheWindow_data();
    void escapeThatClosesADialogKeepsTheWindow();
    void settingsDialogRoundTrip();
    void keyboardNavigationShowsOnlyWhereTheKeyIsReleased();
    void keyboardNavigationStoresTheItemLeftAndTouchesNoOther();
    void failedSaveKeepsTheChanges();
    void newCommandAsksForAName();
    void openRefusesAFileThatIsNotAPackage();
    void closingAsksToSaveAModifiedPackage();
    void aSecondWindowCannotOpenTheSamePackage();
    void packageNamedOtherwiseIsSavedWhereItWasOpened();
    void untitledPackageCarriesItsContentThroughSaveAs();
    void leftoverUntitledPackageIsKeptAside();
    void packageNamedAtStartIsOpenedInsteadOfTheLast_data();
    void packageNamedAtStartIsOpenedInsteadOfTheLast();
    void treeShortcuts_data();
    void treeShortcuts();
    void firstStartOpensAWindowLargeEnough();
    void loadLastChoosesTheFocusedItem_data();
    void loadLastChoosesTheFocusedItem();
    void compactInTheWindowDropsLeftovers();
    void closingAnUnmodifiedPackageAsksNothing();
    void aSecondInstanceIsTold();
    void packageKeepsTheWindowLayout();
    void smallerParts();
    void treeShortcutsAreTextInTheRenameAndFilterBoxes_data();
    void treeShortcutsAreTextInTheRenameAndFilterBoxes();
};

void TestMainWindow::startOpensTheLastPackage()
{
    Session session;
    session.build(standardTree);
    // The settings text is written before the window starts, so HintHidePause reaches the
    // ToolTipDuration as 4000 milliseconds.
    session.start(QStringLiteral("HintHidePause=4000\n"));
    QCOMPARE(session.model().rowCount(), 3);
    QCOMPARE(session.window->findChild<ToolTipDuration*>()->milliseconds(), 4000);
    // Panel 4 of the status bar holds the open package's path.
    QCOMPARE(session.status(4), session.packagePath);
    // The last top-level record holds the focus; it is locked, so nothing is shown for it.
    QCOMPARE(session.model().nodeData(session.tree().currentIndex())->Caption, QStringLiteral("Safe"));
    QVERIFY(session.status(0).isEmpty());
    QVERIFY(!session.window->package().isModified());
}

void TestMainWindow::largePackagesAreReadBehindAProgressWindow_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("package") << true;
    QTest::newRow("not a package") << false;
}

void TestMainWindow::largePackagesAreReadBehindAProgressWindow()
{
    // readable selects between a real package written through the Package API and a plain text
    // file at the same path, so both the success and the failure of a background read are covered.
    QFETCH(bool, readable);
    Session session;
    session.build(standardTree);
    session.start();
    const QString other = session.work.filePath(QStringLiteral("other.zxx"));
    if (readable) {
        // OpenPackage on a path with no file yet gives an empty package there; SavePackage
        // receives the path without its extension, and the window later reports other as its path,
        // which shows where the file lands.
        Package package(nw::test::packageOptions());
        QVERIFY(package.OpenPackage(other).ok);
        nw::test::addItem(package, QStringLiteral("Elsewhere"));
        QVERIFY(package.SavePackage(withoutExtension(other)).ok);
    } else {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a package\n");
    }

    // Every package counts as large here.
    PackageCommands::setBackgroundReadBytes(0);
    const auto restore =
        qScopeGuard([] { PackageCommands::setBackgroundReadBytes(PackageCommands::defaultBackgroundReadBytes); });
    std::optional<bool> opened;
    // opened stays empty until the read finishes and the callback runs; only then does it hold
    // whether the package opened.
    session.window->packageCommands().openPackage(other, [&](bool result) { opened = result; });
    QVERIFY(session.window->packageCommands().isReading());
    auto* progress = session.window->findChild<QProgressDialog*>(QStringLiteral("OpeningPackage"));
    QVERIFY(progress && progress->isVisible() && progress->isModal());
    // Escape must not let the user back at a package about to be replaced.
    QTest::keyClick(progress, Qt::Key_Escape);
    QVERIFY(progress->isVisible());
    // Until the read is done the open package is the one shown.
    QCOMPARE(session.model().rowCount(), 3);

    // The read ends on the event loop, so QTRY_VERIFY keeps processing events until the callback
    // has run.
    QTRY_VERIFY(opened.has_value());
    QCOMPARE(*opened, readable);
    QVERIFY(!session.window->packageCommands().isReading());
    QTRY_VERIFY(!session.window->findChild<QProgressDialog*>(QStringLiteral("OpeningPackage")));
    // A failed read keeps the package that was open: its path, its three rows, and a message
    // naming the file that could not be read.
    QCOMPARE(session.window->package().path(), readable ? other : session.packagePath);
    QCOMPARE(session.model().rowCount(), readable ? 1 : 3);
    QCOMPARE(session.prompts.lastMessageText().contains(other), !readable);
}

void TestMainWindow::startReadsALargePackageInTheBackground()
{
    // The threshold is set before the session exists, so the start itself reads the package in the
    // background; the guard restores it after the session is destroyed.
    PackageCommands::setBackgroundReadBytes(0);
    const auto restore =
        qScopeGuard([] { PackageCommands::setBackgroundReadBytes(PackageCommands::defaultBackgroundReadBytes); });
    Session session;
    session.build(standardTree);
    session.start(); // waits until the package is shown
    QCOMPARE(session.model().rowCount(), 3);
    QCOMPARE(session.model().nodeData(session.tree().currentIndex())->Caption, QStringLiteral("Safe"));
    QVERIFY(!session.window->package().isModified());
    // A package read in the background at start must end up as a named package, not the untitled
    // one the window can fall back to.
    QVERIFY(!session.window->packageCommands().isUntitled());
}

void TestMainWindow::addChildAndSiblingThroughTheDialog()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Folder"));
    // Panel 0 shows the ID of the item shown in the page, here Folder with ID 1.
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 1"));

    // Add Child places the new item below the focused Folder and focuses it. It gets ID 6, the
    // next after standardTree's five records.
    session.prompts.dialogAnswers.push_back(fillNewItem(QStringLiteral("Child"), 2)); // Contact
    session.trigger("mnuAddChild");
    const QModelIndex child = session.find(QStringLiteral("Child"));
    QVERIFY(child.isValid());
    QCOMPARE(session.model().nodeData(child.parent())->Caption, QStringLiteral("Folder"));
    QCOMPARE(session.tree().currentIndex(), child);
    const TNodeData stored = session.record(6);
    QCOMPARE(stored.ParentID, 1);
    // Type position 2 in the dialog is stored as ItemType 1 with Icon 2 in the record.
    QCOMPARE(stored.ItemType, 1);
    QCOMPARE(stored.Icon, 2);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 6"));
    QCOMPARE(session.status(3), QStringLiteral("Modified"));

    // Add Item places a sibling of the focused item: Child is focused, so Beside also goes below
    // Folder and receives ID 7.
    session.prompts.dialogAnswers.push_back(fillNewItem(QStringLiteral("Beside"), 0)); // Folder/Directory
    session.trigger("mnuAddItem");
    const QModelIndex beside = session.find(QStringLiteral("Beside"));
    QCOMPARE(beside.parent(), child.parent());
    QCOMPARE(session.record(7).ParentID, 1);

    // A sibling of a top-level item is top-level itself, stored with ParentID 0, as ID 8.
    session.select(QStringLiteral("Notes"));
    session.prompts.dialogAnswers.push_back(fillNewItem(QStringLiteral("Top"), 1));
    session.trigger("mnuAddItem");
    QVERIFY(!session.find(QStringLiteral("Top")).parent().isValid());
    QCOMPARE(session.record(8).ParentID, 0);
}

void TestMainWindow::mismatchedPasswordsAddNothing()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    // The count of records before the attempt; a refused dialog must leave it unchanged.
    const int records = session.window->package().mainList().count();
    session.prompts.dialogAnswers.push_back(
        fillNewItem(QStringLiteral("Never"), 1, QStringLiteral("one"), QStringLiteral("two")));
    session.trigger("mnuAddItem");
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("Password mismatch."));
    QVERIFY(!session.find(QStringLiteral("Never")).isValid());
    QCOMPARE(session.window->package().mainList().count(), records);

    // Under a locked item nothing is added at all.
    session.select(QStringLiteral("Safe"));
    session.trigger("mnuAddChild");
    QCOMPARE(session.prompts.dialogsRun, 1);
    QCOMPARE(session.window->package().mainList().count(), records);
}

void TestMainWindow::quickInsertStartsRenaming()
{
    Session session;
    session.build(standardTree);
    // QuickInsertType lives in the Vst section; with 1 the quick insert makes a document, which is
    // stored as ItemType 0 and captioned New Document.
    session.start(QStringLiteral("[Vst]\nQuickInsertType=1\n"));
    session.select(QStringLiteral("Notes"));
    session.trigger("mnuQuickInsert");
    const QModelIndex inserted = session.find(QStringLiteral("New Document"));
    QVERIFY(inserted.isValid());
    QCOMPARE(session.model().nodeData(inserted)->ItemType, 0);
    // Quick insert opens the rename editor at once with the default caption selected for typing.
    QLineEdit& editor = session.window->nameEditor();
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.text(), QStringLiteral("New Document"));
    editor.setText(QStringLiteral("Shopping"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QVERIFY(!editor.isVisible());
    QVERIFY(session.find(QStringLiteral("Shopping")).isValid());
    // Return commits the typed caption to the record, which is ID 6, the first after
    // standardTree's five.
    QCOMPARE(session.record(6).Caption, QStringLiteral("Shopping"));
}

void TestMainWindow::renameWithEnterAndEscape()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    QLineEdit& editor = session.window->nameEditor();

    // Escape throws the typed text away: the record keeps its caption and the package is not
    // marked modified.
    session.trigger("mnuRename");
    editor.setText(QStringLiteral("Ignored"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(!editor.isVisible());
    QCOMPARE(session.record(3).Caption, QStringLiteral("Notes"));
    QVERIFY(!session.window->package().isModified());

    // Return writes the caption and marks the package modified.
    session.trigger("mnuRename");
    editor.setText(QStringLiteral("Apple"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(session.record(3).Caption, QStringLiteral("Apple"));
    QVERIFY(session.window->package().isModified());
    // Sorted again: Apple now comes first.
    QCOMPARE(session.model().index(0, 0).data().toString(), QStringLiteral("Apple"));
}

void TestMainWindow::craftedTreeShowsEveryItemOnce()
{
    Session session;
    // The crafted Main.xml holds a record that is its own parent, a record below that one, two
    // records that are each other's parent, a repeated ID 3, an ID of 0 and a parent ID that no
    // record has.
    nw::test::writeMembers(session.packagePath,
                           {{QStringLiteral("Main.xml"), nw::test::mainListWith({
                                                             {1, 0, QStringLiteral("Top")},
                                                             {5, 5, QStringLiteral("Itself")},
                                                             {6, 5, QStringLiteral("Below itself")},
                                                             {7, 8, QStringLiteral("Cycle A")},
                                                             {8, 7, QStringLiteral("Cycle B")},
                                                             {3, 0, QStringLiteral("Twin")},
                                                             {3, 3, QStringLiteral("Twin again")},
                                                             {0, 0, QStringLiteral("Zero")},
                                                             {9, 42, QStringLiteral("Orphan")},
                                                         })}});
    session.start();

    // Every node opened, as far as the tree goes: it must end, and show each record once.
    QStringList shown;
    // An explicit stack walks the whole model depth first. fetchMore loads children the model
    // keeps back until asked, and the cap of 100 captions ends the walk if the model ever kept
    // producing rows, so a broken tree fails the comparison instead of hanging.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty() && shown.size() < 100) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (session.model().canFetchMore(parent))
            session.model().fetchMore(parent);
        for (int row = 0; row < session.model().rowCount(parent); ++row) {
            const QModelIndex child = session.model().index(row, 0, parent);
            shown << child.data().toString();
            pending.push_back(child);
        }
    }
    shown.sort();
    // Each caption appears exactly once; both records with ID 3 are shown, and none is repeated
    // through the cycle.
    QCOMPARE(shown, (QStringList{"Below itself", "Cycle A", "Cycle B", "Itself", "Orphan", "Top", "Twin", "Twin again",
                                 "Zero"}));
    // The self-parented record, the cycle and the orphan all land at the top level, since no valid
    // parent chain reaches them.
    for (const char* caption : {"Itself", "Cycle A", "Orphan"})
        QVERIFY2(!session.model().parent(session.find(QString::fromLatin1(caption))).isValid(), caption);
    QVERIFY(session.window->findChild<QLabel*>(QStringLiteral("statusTreeNote"))->text().startsWith("5 items"));

    // Item 0 has no children of its own: deleting it takes nothing else with it.
    session.select(QStringLiteral("Zero"));
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");
    QCOMPARE(session.window->package().deletedItems(), (std::set<qint32>{0}));
    QVERIFY(session.find(QStringLiteral("Top")).isValid());
}

void TestMainWindow::deleteThenSaveThenReopen()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Folder"));
    // The Yes answers the delete question; Inside, below Folder, is deleted along with it.
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");
    QVERIFY(!session.find(QStringLiteral("Folder")).isValid());
    QCOMPARE(session.status(3), QStringLiteral("Modified"));

    session.trigger("mnuSave");
    // A successful save shows this balloon and clears the modified flag.
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Saved"));
    QVERIFY(!session.window->package().isModified());
    // The saved package is shown again, never an empty tree.
    QCOMPARE(session.model().rowCount(), 2);
    TXMLNWRootListDef& list = session.window->package().mainList();
    // FindItemRecord gives a record with ItemID -1 when no record has the ID.
    QCOMPARE(FindItemRecord(1, list).ItemID, -1);
    QCOMPARE(FindItemRecord(2, list).ItemID, -1); // the child went with its parent

    // A fresh Package reads the file itself, so the two top-level items counted here are what the
    // save wrote.
    Package reopened(nw::test::packageOptions());
    const std::vector<LoadedItem> top = reopened.OpenPackage(session.packagePath).topLevel;
    QCOMPARE(top.size(), size_t(2));
    // The save also leaves a backup in the program folder's backup directory, named after the
    // current date in yyyyMMdd form.
    const QString backup =
        session.program.path() +
        QStringLiteral("/backup/notes%1.bak").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QVERIFY(QFile::exists(backup));
}

void TestMainWindow::deletingAsksFirstNamingWhatGoes_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("question"); // empty: nothing is asked
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("asksNextTime");

    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // Every question ends with this sentence, so the rows compare whole texts.
    const QString back = QStringLiteral("\n\nUntil the package is saved, closing it without saving brings them back.");
    QTest::newRow("an item alone") << "Notes"
                                   << "" << yes << false << "Delete \"Notes\"?" + back << true << true;
    // One item lies below Folder, so the question counts it and names what goes with it.
    QTest::newRow("an item with one below")
        << "Folder"
        << "" << yes << false << "Delete \"Folder\" and the item below it?" + back << true << true;
    // Answering No leaves the item in place and the package unmodified.
    QTest::newRow("answered No") << "Folder"
                                 << "" << no << false << "Delete \"Folder\" and the item below it?" + back << false
                                 << true;
    // What a locked item hides is not counted, nor named.
    QTest::newRow("a locked item") << "Safe"
                                   << "" << yes << false
                                   << "Delete \"Safe\"?\nWhat lies below a locked item goes too." + back << true
                                   << true;
    // tick answers the check box under the question; ticked with Yes, askBeforeDelete turns off
    // and no question is asked next time.
    QTest::newRow("not to be asked again") << "Notes"
                                           << "" << yes << true << "Delete \"Notes\"?" + back << true << false;
    // A tick given with No is not kept: the refused delete leaves the setting on.
    QTest::newRow("ticked, but No") << "Notes"
                                    << "" << no << true << "Delete \"Notes\"?" + back << false << true;
    // With the setting off, nothing is asked and the item is deleted; the No queued for it is
    // never read and is cleared in the test.
    QTest::newRow("the question turned off") << "Folder"
                                             << "AskBeforeDelete=0\n"
                                             << no << false << "" << true << false;
}

void TestMainWindow::deletingAsksFirstNamingWhatGoes()
{
    QFETCH(QString, caption);
    QFETCH(QString, settings);
    QFETCH(int, answer);
    QFETCH(bool, tick);
    QFETCH(QString, question);
    QFETCH(bool, deleted);
    QFETCH(bool, asksNextTime);
    Session session;
    session.build(standardTree);
    session.start(settings);
    session.select(caption);
    // The answer for the question and the state of its check box are queued separately; the
    // scripted prompts read each one when the question is asked.
    session.prompts.questionAnswers.push_back(QMessageBox::StandardButton(answer));
    session.prompts.checkAnswers.push_back(tick);
    session.trigger("mnuDelete");

    if (question.isEmpty()) {
        QVERIFY(session.prompts.messages.isEmpty());
        // No question was asked, so the queued answer is removed here.
        session.prompts.questionAnswers.clear();
    } else {
        QCOMPARE(session.prompts.messages.size(), 1);
        QCOMPARE(session.prompts.messages.last().kind, QStringLiteral("question"));
        // The recorded text ends with the check box's caption in brackets, added after the
        // question.
        QCOMPARE(session.prompts.messages.last().text, question + QStringLiteral("\n[Do not ask again]"));
    }
    QCOMPARE(!session.find(caption).isValid(), deleted);
    QCOMPARE(session.window->package().isModified(), deleted);
    QCOMPARE(session.window->settings().askBeforeDelete, asksNextTime);
    // The choice outlives the run.
    session.window->writeAppSettings();
    QCOMPARE(loadAppSettings(session.program.path()).askBeforeDelete, asksNextTime);
}

void TestMainWindow::savingAfterADeleteCompactsAsTheSettingSays_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("gone");

    // Notes (3) has no password; Secret child (5) lies below Safe, which has one.
    QTest::newRow("protected, by default") << ""
                                           << "Safe"
                                           << "Rich/rch5.Mzx" << true;
    // With no CompactOnSave setting, an unprotected item such as Notes is deleted without
    // compacting, so rch3 stays in the file.
    QTest::newRow("unprotected, by default") << ""
                                             << "Notes"
                                             << "Rich/rch3.Mzx" << false;
    // CompactOnSave=2 compacts after every delete, so even the unprotected rch3 is dropped.
    QTest::newRow("unprotected, after every delete") << "CompactOnSave=2\n"
                                                     << "Notes"
                                                     << "Rich/rch3.Mzx" << true;
    // CompactOnSave=0 never compacts, so even the protected item's member stays in the file.
    QTest::newRow("protected, never") << "CompactOnSave=0\n"
                                      << "Safe"
                                      << "Rich/rch5.Mzx" << false;
}

void TestMainWindow::savingAfterADeleteCompactsAsTheSettingSays()
{
    QFETCH(QString, setting);
    QFETCH(QString, caption);
    QFETCH(QString, member);
    QFETCH(bool, gone);
    Session session;
    session.build(standardTree);
    // The members are written into the package before the window opens it. rch2 belongs to Inside,
    // which is deleted in no row, so it must survive every save byte for byte.
    nw::test::writeMembers(session.packagePath, {{QStringLiteral("Rich/rch3.Mzx"), "{\\rtf1 notes}"},
                                                 {QStringLiteral("Rich/rch5.Mzx"), "enciphered secret"},
                                                 {QStringLiteral("Rich/rch2.Mzx"), "{\\rtf1 inside}"}});
    // AskBeforeDelete=0 lets the delete run without a queued answer; the row's own setting
    // follows.
    session.start(QStringLiteral("AskBeforeDelete=0\n") + setting);
    session.select(caption);
    session.trigger("mnuDelete");
    // Deleting only marks the item; its member is still in the file until the save decides whether
    // to compact.
    QVERIFY(!session.member(member).isEmpty()); // until the save
    session.trigger("mnuSave");
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Saved"));
    QCOMPARE(session.member(member).isEmpty(), gone);
    // Nothing of the items kept goes.
    QCOMPARE(session.member(QStringLiteral("Rich/rch2.Mzx")), QByteArray("{\\rtf1 inside}"));
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestMainWindow::windowTitleNamesTheOpenPackage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("as started") << ""
                                << "notes.zxx - Nodewright V 0.991";
    QTest::newRow("after Compact Data") << "mnuCompact"
                                        << "notes.zxx - Nodewright V 0.991";
    QTest::newRow("after opening another") << "mnuOpen"
                                           << "other.zxx - Nodewright V 0.991";
    QTest::newRow("after Save As") << "mnuSaveAs"
                                   << "renamed.zxx - Nodewright V 0.991";
    QTest::newRow("after New, not yet named") << "mnuNew"
                                              << "Untitled - Nodewright V 0.991";
}

void TestMainWindow::windowTitleNamesTheOpenPackage()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    Session session;
    session.build(standardTree);
    // A copy of the package gives mnuOpen a second readable file whose name differs from the
    // first.
    const QString other = session.work.filePath(QStringLiteral("other.zxx"));
    QVERIFY(QFile::copy(session.packagePath, other));
    session.start();
    // Open and Save As need a file answer; New gets none, so its Save As is cancelled and the
    // package stays untitled.
    if (command == QLatin1String("mnuOpen"))
        session.prompts.fileAnswers.push_back(other);
    else if (command == QLatin1String("mnuSaveAs"))
        session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("renamed.zxx")));
    // Compact Data first, so that a title it set would be seen after every other command too.
    session.trigger("mnuCompact");
    // Opening another package asks whether to save first. The No is only read by commands that
    // ask, and is left queued otherwise.
    session.prompts.questionAnswers.push_back(QMessageBox::No); // not saved before another is opened
    if (!command.isEmpty())
        session.trigger(command.toLatin1().constData());
    QCOMPARE(session.window->windowTitle(), title);
}

void TestMainWindow::itemStatusLeavesWithTheItem_data()
{
    QTest::addColumn<QString>("command");
    // The three rows each end with panel 0 empty, and then panels 1 and 2 must be empty as well.
    QTest::addColumn<QString>("itemStatus"); // panel 0 afterwards
    QTest::newRow("File > New") << "mnuNew"
                                << "";
    // The package opened again focuses its last top-level item, which is locked: nothing shown.
    QTest::newRow("another package opened") << "mnuOpen"
                                            << "";
    // The item focused next, Safe, is locked and shows nothing.
    QTest::newRow("the shown item deleted") << "mnuDelete"
                                            << "";
}

void TestMainWindow::itemStatusLeavesWithTheItem()
{
    QFETCH(QString, command);
    QFETCH(QString, itemStatus);
    Session session;
    session.build(standardTree);
    // AskBeforeDelete=0 lets the delete row run without a queued answer.
    session.start(QStringLiteral("AskBeforeDelete=0\n"));
    session.select(QStringLiteral("Notes"));
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 3"));
    // Reopening the same package still goes through the file prompt, so its path is queued as the
    // answer.
    if (command == QLatin1String("mnuOpen"))
        session.prompts.fileAnswers.push_back(session.packagePath);
    session.trigger(command.toLatin1().constData());
    QCOMPARE(session.status(0), itemStatus);
    if (itemStatus.isEmpty()) {
        QVERIFY(session.status(1).isEmpty());
        QVERIFY(session.status(2).isEmpty());
    }
}

void TestMainWindow::firstStartAsksNothingBeforeTheWindow_data()
{
    QTest::addColumn<QString>("lastFile");
    QTest::newRow("the very first start") << "";
    QTest::newRow("the last package is gone") << "/nowhere/gone.zxx";
}

// Without a package to open, the program starts with an untitled one; its name is asked at the
// first save.
void TestMainWindow::firstStartAsksNothingBeforeTheWindow()
{
    QFETCH(QString, lastFile);
    // ProgramFolderScope gives a program folder of its own; only the second row writes a LastFile,
    // one that does not exist.
    nw::test::ProgramFolderScope program;
    if (!lastFile.isEmpty())
        QVERIFY(program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n").arg(lastFile)));
    gui::test::ScriptedPrompts prompts;
    MainWindow window(program.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The untitled package is made after the window shows, so the check waits for it. It still has
    // a path, the placeholder file in which its content is kept until it is named.
    QTRY_VERIFY(window.packageCommands().isUntitled() && !window.package().path().isEmpty());
    QApplication::processEvents();
    QVERIFY(prompts.fileCaptions.isEmpty());
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled - Nodewright V 0.991"));

    // The first item, then the save: now the name is asked, in the program's folder.
    prompts.dialogAnswers.push_back(fillNewItem(QStringLiteral("First"), 1));
    // Adding an item directly through TreeCommands runs the same dialog, answered by the queued
    // handler.
    window.treeCommands().addItem();
    const QString named = QDir(program.path()).filePath(QStringLiteral("mine.zxx"));
    prompts.fileAnswers.push_back(named);
    // Saving an untitled package asks for a name through Save As, and the package then takes that
    // path.
    QVERIFY(window.packageCommands().save());
    QCOMPARE(prompts.fileCaptions, QStringList{QStringLiteral("Save As")});
    QCOMPARE(window.package().path(), named);
    QCOMPARE(window.model().rowCount(), 1);
}

void TestMainWindow::packageNamedAtStartIsOpenedInsteadOfTheLast_data()
{
    QTest::addColumn<bool>("namedExists");
    QTest::newRow("a package double-clicked on the desktop") << true;
    QTest::newRow("a name that is no file yet") << false;
}

// The desktop starts the program with the package the user double-clicked; that package, not the
// last one, is what the user expects to see.
void TestMainWindow::packageNamedAtStartIsOpenedInsteadOfTheLast()
{
    QFETCH(bool, namedExists);
    // Each Session has a program folder and package path of its own; only last's settings are
    // written, naming last's package as the LastFile.
    Session last(QStringLiteral("last.zxx"));
    last.build([](Package& package) {
        nw::test::addItem(package, QStringLiteral("From the last"), QStringLiteral("Document"));
    });
    Session named(QStringLiteral("named.zxx"));
    // In the second row named.packagePath names no file at all.
    if (namedExists)
        named.build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Double-clicked"), QStringLiteral("Document"));
        });
    QVERIFY(last.program.writeSettings(QStringLiteral("[General]\nLastFile=%1\n").arg(last.packagePath)));
    gui::test::ScriptedPrompts prompts;

    MainWindow window(last.program.path());
    // The start package is set before show, which is when the window opens its package, so it
    // takes the place of LastFile.
    window.setStartPackage(named.packagePath);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A name that is no file yet is a new package of that name, as Open makes one.
    QTRY_COMPARE(window.package().path(), named.packagePath);
    // The named package opens as a named one, not as an untitled package, even when no file exists
    // yet.
    QVERIFY(!window.packageCommands().isUntitled());
    QCOMPARE(window.model().rowCount(), namedExists ? 1 : 0);
    if (namedExists)
        QCOMPARE(window.model().index(0, 0).data().toString(), QStringLiteral("Double-clicked"));
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("named.zxx - Nodewright V 0.991"));
}

void TestMainWindow::textsUsersReadAreSpeltRight_data()
{
    QTest::addColumn<QString>("wrong");
    // Each row holds a string that must appear in no text a user can read; the second loop adds
    // object names that must not show up as captions.
    for (const char* word :
         {"Physial", "completly", "effected", "a longer load times", "Calender", "Calander", "Carefull", "allready"})
        QTest::newRow(word) << QString::fromLatin1(word);
    // Names of the program's insides are no captions.
    for (const char* name : {"frmSetup", "tabRich", "tabSyntax"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::textsUsersReadAreSpeltRight()
{
    QFETCH(QString, wrong);
    Session session;
    // One item per item kind, so that selecting each one builds every kind of page the window has.
    session.build([](Package& package) {
        for (const ItemKind& kind : itemKinds())
            nw::test::addItem(package, QStringLiteral("Item %1").arg(kind.type), QString::fromLatin1(kind.name));
    });
    session.start();
    // Every page made, every dialog of the window opened once.
    for (const ItemKind& kind : itemKinds())
        session.select(QStringLiteral("Item %1").arg(kind.type));
    // Opening these three dialogs adds their widgets to the window's children for the search
    // below.
    for (const char* command : {"mnuConfiguration", "mnuProperties", "mnuSearch"})
        session.trigger(command);

    // The new item dialog is never opened here, so its password warning and help text are added
    // directly.
    QStringList texts{NewItemDialog::passwordWarningText(), NewItemDialog::helpText()};
    // Titles, tooltips and the texts of labels, buttons, group boxes, tabs, combo box rows, plain
    // text editors and actions are gathered from every child widget of the window.
    for (QWidget* widget : session.window->findChildren<QWidget*>()) {
        texts << widget->windowTitle() << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts << tabs->tabText(tab);
        }
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            for (int row = 0; row < list->count(); ++row)
                texts << list->itemText(row);
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            texts << edit->toPlainText();
        for (const QAction* action : widget->actions())
            texts << action->text();
    }
    for (const QString& text : texts)
        QVERIFY2(!text.contains(wrong), qPrintable(text));
}

// The save after a delete builds the tree anew: it comes back opened as it was. A drop onto a
// closed folder opens it and shows the dropped item there.
void TestMainWindow::saveKeepsTheTreeOpenAndADropShowsTheItem()
{
    Session session;
    session.build([](Package& package) {
        standardTree(package);
        // Target and Spare follow standardTree's five records, so Target gets ID 6, as the Parent
        // ID checked at the end shows; Already there gives Target a child, so it can be expanded.
        const TNodeData target =
            nw::test::addItem(package, QStringLiteral("Target"), QStringLiteral("Folder/Directory"));
        nw::test::addItem(package, QStringLiteral("Already there"), QStringLiteral("Document"), target.ItemID);
        nw::test::addItem(package, QStringLiteral("Spare"), QStringLiteral("Document"));
    });
    session.start();
    session.tree().expand(session.find(QStringLiteral("Folder")));
    QTRY_VERIFY(session.find(QStringLiteral("Inside")).isValid());
    // Selecting Inside leaves Folder opened; Spare is then selected and deleted so that the save
    // has a delete to rebuild the tree from.
    session.select(QStringLiteral("Inside"));
    session.select(QStringLiteral("Spare"));
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");
    session.select(QStringLiteral("Safe"));
    session.trigger("mnuSave");
    QVERIFY(!session.window->package().isModified());
    QVERIFY(session.tree().isExpanded(session.find(QStringLiteral("Folder"))));
    // After the save the tree is back with Folder open and the focus on Safe, the item focused
    // before the save.
    QCOMPARE(session.model().nodeData(session.tree().currentIndex())->Caption, QStringLiteral("Safe"));

    const QModelIndex target = session.find(QStringLiteral("Target"));
    QVERIFY(!session.tree().isExpanded(target));
    // The model allocates the mime data and the caller owns it, hence the delete after the drop.
    // Row -1 with Target as parent drops onto the item itself, not between rows.
    QMimeData* dragged = session.model().mimeData({session.find(QStringLiteral("Notes"))});
    QVERIFY(session.model().dropMimeData(dragged, Qt::MoveAction, -1, 0, target));
    delete dragged;
    const QModelIndex moved = session.find(QStringLiteral("Notes"));
    QCOMPARE(moved.parent(), session.find(QStringLiteral("Target")));
    QVERIFY(session.tree().isExpanded(moved.parent()));
    QCOMPARE(session.tree().currentIndex(), moved);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 3"));
    // Notes keeps ID 3 and now shows Target, ID 6, as its parent.
    QCOMPARE(session.status(1), QStringLiteral("Parent ID: 6"));
}

void TestMainWindow::bookmarksSurviveSaving()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.tree().setFocus();
    // Ctrl+Shift with a digit sets a bookmark on the focused item. Digit d is kept at index d-1
    // and 0 at index 9, so Ctrl+Shift+0 writes Notes's ID, "3", at index 9.
    QTest::keyClick(&session.tree(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Bookmark"));
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Bookmark Set"));
    QCOMPARE(session.window->package().settings().bookmarks[9], QStringLiteral("3"));

    session.select(QStringLiteral("Folder"));
    // Ctrl with the digit jumps to the bookmarked item and shows it.
    QTest::keyClick(&session.tree(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(session.model().nodeData(session.tree().currentIndex())->ItemID, 3);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 3"));

    // Ctrl and Shift released before the digit: the press decides.
    session.select(QStringLiteral("Folder"));
    QTest::keyPress(&session.tree(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(&session.tree(), Qt::Key_5, Qt::NoModifier);
    // Digit 5 uses index 4, which now holds Folder's ID 1.
    QCOMPARE(session.window->package().settings().bookmarks[4], QStringLiteral("1"));

    // Layouts whose digit row gives other characters: the key itself (its X key code) counts.
    const auto sendKey = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 code) {
        QKeyEvent event(type, key, modifiers, code, 0, 0, QString());
        QApplication::sendEvent(&session.tree(), &event);
    };
    session.select(QStringLiteral("Notes"));
    // German Shift+3 is "§": sets bookmark 3.
    sendKey(QEvent::KeyPress, Qt::Key_section, Qt::ControlModifier | Qt::ShiftModifier, 12);
    sendKey(QEvent::KeyRelease, Qt::Key_section, Qt::ControlModifier | Qt::ShiftModifier, 12);
    // Scan code 12 counts as digit 3 here, so its bookmark is kept at index 2.
    QCOMPARE(session.window->package().settings().bookmarks[2], QStringLiteral("3"));
    // French "é" is the unshifted 2 key: Ctrl+é goes to bookmark 2, which is not set, and is no
    // filter text either; Ctrl+'"' (the 3 key) goes to bookmark 3.
    session.select(QStringLiteral("Folder"));
    sendKey(QEvent::KeyPress, Qt::Key_Eacute, Qt::ControlModifier, 11);
    sendKey(QEvent::KeyRelease, Qt::Key_Eacute, Qt::ControlModifier, 11);
    // Bookmark 2 was never set, so Folder stays shown, and a key with Ctrl opens no filter box.
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 1"));
    QVERIFY(!session.window->filterBox().isVisible());
    sendKey(QEvent::KeyPress, Qt::Key_QuoteDbl, Qt::ControlModifier, 12);
    // The release arrives with no modifier, yet the jump happens, because the press already
    // decided.
    sendKey(QEvent::KeyRelease, Qt::Key_QuoteDbl, Qt::NoModifier, 12);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 3"));

    session.trigger("mnuSave");
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    // Bookmarks live in the package's settings, so they survive a save and a reopen.
    QCOMPARE(reopened.settings().bookmarks[9], QStringLiteral("3"));
}

void TestMainWindow::typingShowsTheFilterBox()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.tree().setFocus();
    // A letter typed on the tree opens the filter box with that letter and moves the focus there.
    QTest::keyClick(&session.tree(), Qt::Key_O, Qt::NoModifier);
    QLineEdit& filter = session.window->filterBox();
    QVERIFY(filter.isVisible());
    QCOMPARE(filter.text(), QStringLiteral("O"));
    QTRY_VERIFY(filter.hasFocus());
    const QFont notes = session.find(QStringLiteral("Notes")).data(Qt::FontRole).value<QFont>();
    const QFont safe = session.find(QStringLiteral("Safe")).data(Qt::FontRole).value<QFont>();
    // Items whose caption contains the typed text are drawn in bold: Notes contains an o, Safe
    // does not, so the match ignores case.
    QVERIFY(notes.bold());
    QVERIFY(!safe.bold());

    // Escape hides the filter box and empties it, so the next letter starts a new filter.
    QTest::keyClick(&filter, Qt::Key_Escape);
    QVERIFY(!filter.isVisible());
    QVERIFY(filter.text().isEmpty());
}

void TestMainWindow::typingHighlightsAndNeverJumps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("filter");
    QTest::newRow("a") << int(Qt::Key_A) << Qt::KeyboardModifiers() << "A";
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "A";
    // "S" is left to the menu's shortcuts: no box, and no jump to "Summary" either.
    QTest::newRow("s") << int(Qt::Key_S) << Qt::KeyboardModifiers() << "";
    QTest::newRow("a digit") << int(Qt::Key_4) << Qt::KeyboardModifiers() << "4";
}

void TestMainWindow::typingHighlightsAndNeverJumps()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, filter);
    Session session;
    session.build([](Package& package) {
        standardTree(package);
        // Summary, Agenda and 4 weeks give each typed key an item it could jump to, so a jump
        // would change the focus away from Notes.
        nw::test::addItem(package, QStringLiteral("Summary"));
        nw::test::addItem(package, QStringLiteral("Agenda"));
        nw::test::addItem(package, QStringLiteral("4 weeks"));
    });
    session.start();
    session.select(QStringLiteral("Notes"));
    session.tree().setFocus();
    QTRY_VERIFY(session.tree().hasFocus());
    QTest::keyClick(&session.tree(), Qt::Key(key), modifiers);
    QCOMPARE(session.window->filterBox().text(), filter);
    // The box is visible exactly when text was taken, so the s row checks that no box opens.
    QCOMPARE(session.window->filterBox().isVisible(), !filter.isEmpty());
    // The item stays focused and shown.
    QCOMPARE(session.current(), QStringLiteral("Notes"));
    // Typing changes neither the focused item nor the item shown in the page.
    QCOMPARE(session.window->navigator().shownItem()->Caption, QStringLiteral("Notes"));
}

void TestMainWindow::theFilterBoxCoversNoItem_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("as the window opened") << "";
    QTest::newRow("tree made narrower") << "narrower";
    QTest::newRow("window made smaller") << "smaller";
    QTest::newRow("window made larger") << "larger";
}

void TestMainWindow::theFilterBoxCoversNoItem()
{
    QFETCH(QString, change);
    Session session;
    session.build([](Package& package) {
        // Forty items named with two-digit numbers sort in number order and fill more than one
        // screen of rows.
        for (int item = 0; item < 40; ++item)
            nw::test::addItem(package, QStringLiteral("Item %1").arg(item, 2, 10, QLatin1Char('0')));
    });
    session.start();
    // Each row changes the tree or window size before typing, so the box's placement is checked
    // against each layout.
    if (change == QLatin1String("narrower"))
        session.window->applyTreeWidth(120);
    else if (change == QLatin1String("smaller"))
        session.window->resize(500, 300);
    else if (change == QLatin1String("larger"))
        session.window->resize(1000, 900);
    QApplication::processEvents();
    session.select(QStringLiteral("Item 00"));
    session.tree().setFocus();
    QTest::keyClick(&session.tree(), Qt::Key_I, Qt::NoModifier);
    QLineEdit& filter = session.window->filterBox();
    QVERIFY(filter.isVisible());

    ItemTreeView& tree = session.tree();
    // The filter box lies inside the tree, is wider than half of it and starts in its lower half.
    QVERIFY(tree.rect().contains(filter.geometry()));
    QCOMPARE(filter.width() > tree.width() / 2, true);
    QVERIFY(filter.geometry().top() > tree.height() / 2);
    int rowsInSight = 0;
    for (int row = 0; row < session.model().rowCount(); ++row) {
        // What of the row is drawn: the viewport clips the rest.
        const QRect shown = tree.visualRect(session.model().index(row, 0)) & tree.viewport()->rect();
        if (shown.isEmpty())
            continue;
        // Mapping to the tree puts the row in the same coordinates as the filter box's geometry,
        // since the box is a child of the tree.
        const QRect inTree(tree.viewport()->mapTo(&tree, shown.topLeft()), shown.size());
        ++rowsInSight;
        QVERIFY2(!inTree.intersects(filter.geometry()), qPrintable(QStringLiteral("row %1").arg(row)));
    }
    // At least one row has to be in sight, otherwise the overlap check would pass with nothing
    // checked.
    QVERIFY(rowsInSight > 0);
    // The focused item stays in sight.
    QVERIFY(tree.viewport()->rect().intersects(tree.visualRect(tree.currentIndex())));
}

void TestMainWindow::lockedItemAsksOnceAndChildrenStayLocked()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.select(QStringLiteral("Safe"));
    // The locked item is not shown, and the IDs of the one left are gone from the status bar.
    QVERIFY(session.status(0).isEmpty());
    // Its page says so, and how to unlock it; the document page is gone with Notes.
    QVERIFY(session.window->navigator().noItemMessage().contains(QLatin1String("Double-click it in the tree")));
    QCOMPARE(session.window->findChild<QStackedWidget*>(QStringLiteral("pg"))->currentWidget()->objectName(),
             QStringLiteral("pgNoItem"));

    // Builds a dialog handler for the password dialog: it types the given password into the
    // Password box and clicks OKBtn.
    auto typePassword = [](const QString& password) {
        return [password](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(password);
            dialog.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
            return dialog.result();
        };
    };
    session.tree().setFocus();
    session.prompts.dialogAnswers.push_back(typePassword(QStringLiteral("PW")));
    // Return on a locked item asks for its password. PW differs in case from pw, so it is refused
    // and Safe stays locked.
    QTest::keyClick(&session.tree(), Qt::Key_Return);
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("Password Incorrect"));
    QVERIFY(session.model().nodeData(session.tree().currentIndex())->isLocked());
    QVERIFY(session.status(0).isEmpty());

    session.prompts.dialogAnswers.push_back(typePassword(QStringLiteral("pw")));
    QTest::keyClick(&session.tree(), Qt::Key_Return);
    // The right password unlocks Safe: it is shown with ID 4 and the no-item message is cleared.
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 4"));
    QCOMPARE(session.window->navigator().noItemMessage(), QString());
    const QModelIndex safe = session.tree().currentIndex();
    QVERIFY(!session.model().nodeData(safe)->isLocked());

    session.tree().expand(safe);
    QTRY_VERIFY(session.model().rowCount(safe) == 1);
    const QModelIndex child = session.model().index(0, 0, safe);
    // Unlocking Safe does not unlock Secret child, which has a password of its own.
    QVERIFY(session.model().nodeData(child)->isLocked());

    // Back to the item later: no second question.
    session.select(QStringLiteral("Notes"));
    session.tree().setCurrentIndex(safe);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 4"));
    // Two dialogs in all, both from the Return presses: coming back to the unlocked Safe asks
    // nothing.
    QCOMPARE(session.prompts.dialogsRun, 2);
}

void TestMainWindow::propertiesStayBoundToTheirItem()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.trigger("mnuProperties");
    // The properties dialog stays open and is found again by the object name TfrmProperties.
    QDialog* properties = session.window->findChild<QDialog*>(QStringLiteral("TfrmProperties"));
    QVERIFY(properties && properties->isVisible());
    properties->findChild<QLineEdit*>(QStringLiteral("edtPName"))->setText(QStringLiteral("Renamed notes"));
    properties->findChild<QLineEdit*>(QStringLiteral("edtPForeign"))->setText(QStringLiteral("77"));

    // Another item gets the focus while the dialog is open: the values still go to Notes.
    session.select(QStringLiteral("Folder"));
    // The dialog stays bound to the item it was opened for, so the new focus on Folder does not
    // redirect the update.
    properties->findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
    QCOMPARE(session.record(3).Caption, QStringLiteral("Renamed notes"));
    QCOMPARE(session.record(3).ForeignKeyID, 77);
    QCOMPARE(session.record(1).Caption, QStringLiteral("Folder"));
    // Folder's record keeps its caption and its ForeignKeyID of 0.
    QCOMPARE(session.record(1).ForeignKeyID, 0);
    QVERIFY(session.find(QStringLiteral("Renamed notes")).isValid());

    // A parent that would make a loop is refused, and nothing is written.
    session.select(QStringLiteral("Folder"));
    session.trigger("mnuProperties");
    // Inside, ID 2, lies below Folder, so making it Folder's parent would form a loop; the update
    // is refused and the dialog stays open.
    properties->findChild<QLineEdit*>(QStringLiteral("edtPParent"))->setText(QStringLiteral("2"));
    properties->findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
    QCOMPARE(session.record(1).ParentID, 0);
    QVERIFY(properties->isVisible());
    properties->close();
}

// A parent given in the properties moves the node where Main.xml now has it; deleting that parent
// then takes the item along, and a save keeps what the tree showed.
void TestMainWindow::parentChangedInPropertiesMovesTheNode()
{
    Session session;
    session.build(standardTree);
    session.start();
    // Sets an item's parent through the properties dialog and returns true when the update was
    // accepted, which closes the dialog; a refused update leaves it open.
    const auto setParent = [&](const QString& caption, const QString& parentId) {
        session.select(caption);
        session.trigger("mnuProperties");
        auto* properties = session.window->findChild<QDialog*>(QStringLiteral("TfrmProperties"));
        properties->findChild<QLineEdit*>(QStringLiteral("edtPParent"))->setText(parentId);
        properties->findChild<QPushButton*>(QStringLiteral("btnUpdate"))->click();
        return !properties->isVisible();
    };

    QVERIFY(setParent(QStringLiteral("Notes"), QStringLiteral("1")));
    QCOMPARE(session.record(3).ParentID, 1);
    QCOMPARE(session.model().parent(session.find(QStringLiteral("Notes"))), session.find(QStringLiteral("Folder")));
    // Notes left the top level, so only Folder and Safe remain there.
    QCOMPARE(session.model().rowCount(), 2); // Folder and Safe

    // Under a locked item the node cannot be shown: it leaves the tree until Safe is opened.
    QVERIFY(setParent(QStringLiteral("Inside"), QStringLiteral("4")));
    // ID 4 is the locked Safe, so Inside is stored below it but has no place in the tree until
    // Safe is opened.
    QCOMPARE(session.record(2).ParentID, 4);
    QVERIFY(!session.find(QStringLiteral("Inside")).isValid());

    session.select(QStringLiteral("Folder"));
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");
    QVERIFY(!session.find(QStringLiteral("Notes")).isValid());
    // Deleting Folder takes Notes, now its child, but not Inside, which already moved below Safe.
    QCOMPARE(session.window->package().deletedItems(), (std::set<qint32>{1, 3}));
    // A deleted item cannot be a parent.
    QVERIFY(!setParent(QStringLiteral("Safe"), QStringLiteral("1")));
    session.window->findChild<QDialog*>(QStringLiteral("TfrmProperties"))->close();

    session.trigger("mnuSave");
    QVERIFY(!session.window->package().isModified());
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    QCOMPARE(FindItemRecord(3, reopened.mainList()).ItemID, -1);
    // The reopened file keeps both the delete of Notes and the new parent of Inside.
    QCOMPARE(FindItemRecord(2, reopened.mainList()).ParentID, 4);
}

void TestMainWindow::escapeThatClosesADialogKeepsTheWindow_data()
{
    QTest::addColumn<bool>("onTree");
    QTest::addColumn<bool>("trayShown");
    QTest::newRow("tree, tray icon shown") << true << true;
    QTest::newRow("document editor, tray icon shown") << false << true;
    // Without an icon to come back through, Escape leaves the window alone.
    QTest::newRow("tree, no tray") << true << false;
    QTest::newRow("document editor, no tray") << false << false;
}

// The Escape that closes a dialog is pressed there and released where the focus went back: that
// release must not hide the window. An Escape pressed and released here does.
void TestMainWindow::escapeThatClosesADialogKeepsTheWindow()
{
    QFETCH(bool, onTree);
    QFETCH(bool, trayShown);
    Session session;
    session.build(standardTree);
    session.start();
    session.window->trayIcon().setVisible(trayShown);
    // trayIconShown follows the tray icon's visibility, so each row covers a window with and
    // without a way back from the tray.
    QCOMPARE(session.window->trayIconShown(), trayShown);
    session.select(QStringLiteral("Notes"));
    // The cast gives both branches of the conditional the same pointer type.
    QWidget* focus = onTree ? static_cast<QWidget*>(&session.tree())
                            : &session.window->findChild<RichFrame*>(QStringLiteral("TFrame1"))->editor();
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());

    session.trigger("mnuProperties");
    auto* properties = session.window->findChild<QDialog*>(QStringLiteral("TfrmProperties"));
    QVERIFY(properties->isVisible());
    // The press closes the dialog; the release then reaches the window's widget, the way it does
    // after a real Escape on a dialog.
    QTest::keyPress(properties, Qt::Key_Escape);
    QVERIFY(!properties->isVisible());
    QTest::keyRelease(focus, Qt::Key_Escape);
    QVERIFY(session.window->isVisible() && !session.window->isMinimized());

    // A full Escape press and release on the window hides it only when the tray icon is shown, and
    // never minimises it.
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(session.window->isVisible(), !trayShown);
    QVERIFY(!session.window->isMinimized());
}

void TestMainWindow::settingsDialogRoundTrip()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.trigger("mnuConfiguration");
    QDialog* settings = session.window->findChild<QDialog*>(QStringLiteral("TformSetup"));
    QVERIFY(settings && settings->isVisible());
    // Choosing Type and clicking btnSave applies the sort at once and writes it to the settings
    // file.
    settings->findChild<QComboBox*>(QStringLiteral("cbSortType"))->setCurrentText(QStringLiteral("Type"));
    settings->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    QCOMPARE(session.window->settings().sortType, QStringLiteral("Type"));
    // Sorted by type now: the document before the folders.
    QCOMPARE(session.model().index(0, 0).data().toString(), QStringLiteral("Notes"));
    const AppSettings written = loadAppSettings(session.program.path());
    QCOMPARE(written.sortType, QStringLiteral("Type"));
}

void TestMainWindow::keyboardNavigationShowsOnlyWhereTheKeyIsReleased()
{
    Session session;
    session.build([](Package& package) {
        for (const char* name : {"A", "B", "C", "D", "E"})
            nw::test::addItem(package, QString::fromLatin1(name), QStringLiteral("Folder/Directory"));
    });
    session.start();
    session.select(QStringLiteral("A"));
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 1"));
    session.tree().setFocus();
    // Key presses without a release move the current index but show nothing: the page and lastNode
    // stay on A, ID 1.
    for (int i = 0; i < 3; ++i)
        QTest::keyPress(&session.tree(), Qt::Key_Down);
    QCOMPARE(session.model().nodeData(session.tree().currentIndex())->Caption, QStringLiteral("D"));
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 1"));
    QCOMPARE(session.window->package().settings().lastNode, QStringLiteral("1"));
    // The release shows D, ID 4, and stores it as the package's last node.
    QTest::keyRelease(&session.tree(), Qt::Key_Down);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 4"));
    QCOMPARE(session.window->package().settings().lastNode, QStringLiteral("4"));

    // A key whose release never reaches the tree, then a click: the clicked item is shown, the
    // one the key reached as well as another.
    QTest::keyPress(&session.tree(), Qt::Key_Down);
    // Clicks the middle of a caption's row; qWait(0) lets the events of the click be processed.
    const auto click = [&](const QString& caption) {
        const QRect place = session.tree().visualRect(session.find(caption));
        QTest::mouseClick(session.tree().viewport(), Qt::LeftButton, {}, place.center());
        QTest::qWait(0);
    };
    click(QStringLiteral("E"));
    // The click shows E even though a press is still pending, and the status may change only after
    // events run, hence the wait.
    QTRY_COMPARE(session.status(0), QStringLiteral("Item ID: 5"));
    QTest::keyPress(&session.tree(), Qt::Key_Up);
    click(QStringLiteral("B"));
    QTRY_COMPARE(session.status(0), QStringLiteral("Item ID: 2"));
}

// Typed into A, then Down held past B and C to D: A is stored once as it was left, B and C are
// never loaded or touched, D is shown.
void TestMainWindow::keyboardNavigationStoresTheItemLeftAndTouchesNoOther()
{
    const QString oldDate = QStringLiteral("2001\\01\\02");
    Session session;
    session.build([&](Package& package) {
        for (const char* name : {"A", "B", "C", "D"}) {
            // Each document's modify date is set to oldDate and written back, so any record the
            // navigation touches shows a new date.
            TNodeData item = nw::test::addItem(package, QString::fromLatin1(name), QStringLiteral("Document"));
            item.ModifyDate = oldDate;
            QVERIFY(WriteItemRecord(package.mainList(), item, parentFromData).ok);
        }
    });
    session.start();
    session.select(QStringLiteral("A"));
    RichEditor& editor = session.window->findChild<RichFrame*>(QStringLiteral("TFrame1"))->editor();
    editor.setFocus();
    // Typing into A's editor gives it changes that must be stored when the focus leaves A.
    QTest::keyClicks(&editor, QStringLiteral("typed in A"));
    session.tree().setFocus();
    QTRY_VERIFY(session.tree().hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyPress(&session.tree(), Qt::Key_Down);
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 1")); // nothing loaded while the key is held
    QTest::keyRelease(&session.tree(), Qt::Key_Down);
    QCOMPARE(session.current(), QStringLiteral("D"));
    QCOMPARE(session.status(0), QStringLiteral("Item ID: 4"));
    // A's text was stored once, as rich text in its member, and its record received a new modify
    // date.
    QString stored;
    QVERIFY(RtfReader::readText(session.member(RichStorage::memberName(1)), stored));
    QCOMPARE(stored, QStringLiteral("typed in A"));
    QVERIFY(session.record(1).ModifyDate != oldDate);
    // B and C were passed over while the key was held: their dates are unchanged and no member was
    // written for them.
    QCOMPARE(session.record(2).ModifyDate, oldDate);
    QCOMPARE(session.record(3).ModifyDate, oldDate);
    QVERIFY(session.member(RichStorage::memberName(2)).isEmpty());
    QVERIFY(session.member(RichStorage::memberName(3)).isEmpty());
}

void TestMainWindow::failedSaveKeepsTheChanges()
{
    Session session;
    session.build(standardTree);
    session.start();
    // The file's bytes before the failed save, to show that it leaves the file as it was.
    const QByteArray before = nw::test::fileBytes(session.packagePath);
    session.select(QStringLiteral("Notes"));
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");
    // With 0, archive writes fail from the first one; -1 turns the failing off again right after
    // the save.
    PackageArchive::failWritesAfterForTesting(0);
    session.trigger("mnuSave");
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("not saved")));
    // The failed save says so and keeps the package modified, so the delete is not lost.
    QVERIFY(session.window->package().isModified());
    QCOMPARE(nw::test::fileBytes(session.packagePath), before);

    // The tree still works on the records in memory: a rename and a move after the failed save.
    session.select(QStringLiteral("Safe"));
    session.trigger("mnuRename");
    session.window->nameEditor().setText(QStringLiteral("Vault"));
    QTest::keyClick(&session.window->nameEditor(), Qt::Key_Return);
    QCOMPARE(session.record(4).Caption, QStringLiteral("Vault"));
    // moveItem reports success and stores Folder, ID 1, as Vault's parent.
    QVERIFY(session.model().moveItem(session.find(QStringLiteral("Vault")), session.find(QStringLiteral("Folder"))));
    QCOMPARE(session.record(4).ParentID, 1);

    session.trigger("mnuSave");
    QVERIFY(!session.window->package().isModified());
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    QCOMPARE(FindItemRecord(3, reopened.mainList()).ItemID, -1);
    // value_or gives an empty record when ID 4 has no position, so the caption check fails instead
    // of reading a missing record.
    const TNodeData vault =
        ReadItemRecord(findRecordPosition(4, reopened.mainList()), reopened.mainList()).value_or(TNodeData{});
    QCOMPARE(vault.Caption, QStringLiteral("Vault"));
    QCOMPARE(vault.ParentID, 1);
}

void TestMainWindow::newCommandAsksForAName()
{
    Session session;
    session.build(standardTree);
    session.start();
    const QString named = session.work.filePath(QStringLiteral("fresh.zxx"));
    session.prompts.fileAnswers.push_back(named);
    session.select(QStringLiteral("Notes"));
    session.trigger("mnuNew");
    // New asks for the new package's name at once, through the Save As prompt.
    QCOMPARE(session.prompts.fileCaptions.last(), QStringLiteral("Save As"));
    QCOMPARE(session.model().rowCount(), 0);
    // No item, no editor: what is typed now cannot land in a page that belongs to nothing.
    QCOMPARE(session.window->findChild<QStackedWidget*>(QStringLiteral("pg"))->currentWidget()->objectName(),
             QStringLiteral("pgNoItem"));
    QCOMPARE(session.window->package().path(), named);
    // The new file holds only the two members every package has, opened with the default package
    // password.
    QCOMPARE(PackageArchive(named, AppSettings::defaultPackagePassword()).memberNames(),
             (QStringList{"Config.xml", "Main.xml"}));
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(named).ok);
    // A new package starts with no bookmark set.
    QCOMPARE(reopened.settings().bookmarks, PackageSettings::emptyBookmarks());
}

void TestMainWindow::openRefusesAFileThatIsNotAPackage()
{
    Session session;
    session.build(standardTree);
    session.start();
    const QString text = session.work.filePath(QStringLiteral("text.zxx"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a package\n");
    file.close();
    session.prompts.fileAnswers.push_back(text);
    session.trigger("mnuOpen");
    // A file that is not a package is refused with a message naming it, and the open package stays
    // with its path and three rows.
    QVERIFY(session.prompts.lastMessageText().contains(text));
    QCOMPARE(session.window->package().path(), session.packagePath);
    QCOMPARE(session.model().rowCount(), 3);
}

void TestMainWindow::closingAsksToSaveAModifiedPackage()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.trigger("mnuDelete");

    // Cancel on the save question stops the close; close returns false and the window stays.
    session.prompts.questionAnswers.push_back(QMessageBox::Cancel);
    QVERIFY(!session.window->close());
    QCOMPARE(session.prompts.messages.last().text, QStringLiteral("Changes have been made\n\rWould you like to save?"));

    // No closes without saving: LastFile is still written, yet the file keeps Notes, ID 3, since
    // the delete was never saved.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    QVERIFY(session.window->close());
    const AppSettings written = loadAppSettings(session.program.path());
    QCOMPARE(written.lastFile, session.packagePath);
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    QVERIFY(FindItemRecord(3, reopened.mainList()).ItemID == 3); // not saved
}

void TestMainWindow::aSecondWindowCannotOpenTheSamePackage()
{
    Session session;
    session.build(standardTree);
    session.start();
    // A second window on the same program folder is refused the package the first one holds open.
    MainWindow second(session.program.path());
    QVERIFY(!second.packageCommands().openPackageAt(session.packagePath));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("open in another Nodewright window")));
    QVERIFY(second.package().path() != session.packagePath);

    // Once the first window has let go, the package opens.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    QVERIFY(session.window->close());
    // Destroying the first window releases the package, after which the second window may open it.
    session.window.reset();
    QVERIFY(second.packageCommands().openPackageAt(session.packagePath));
}

void TestMainWindow::packageNamedOtherwiseIsSavedWhereItWasOpened()
{
    // Saved to "notes.zxx", the change would be missing from the file the user opened, and a
    // newer package kept under that name would be replaced without a word.
    Session session;
    session.build(standardTree);
    session.start();
    // The package is opened under another file name while a different file with the default name
    // sits beside it.
    const QString opened = session.work.filePath(QStringLiteral("notes.dat"));
    QVERIFY(QFile::copy(session.packagePath, opened));
    const QString beside = session.work.filePath(QStringLiteral("notes.zxx"));
    QVERIFY(nw::test::writeFileBytes(beside, "a newer package"));
    QVERIFY(session.window->packageCommands().openPackageAt(opened));

    session.select(QStringLiteral("Folder"));
    session.trigger("mnuRename");
    session.window->nameEditor().setText(QStringLiteral("Renamed"));
    QTest::keyClick(&session.window->nameEditor(), Qt::Key_Return);
    session.trigger("mnuSave");
    QVERIFY(!session.window->package().isModified());
    QCOMPARE(session.window->package().path(), opened);
    // The save goes to notes.dat and leaves the file beside it unchanged.
    QCOMPARE(nw::test::fileBytes(beside), QByteArray("a newer package"));
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(opened).ok);
    const TNodeData renamed =
        ReadItemRecord(findRecordPosition(1, reopened.mainList()), reopened.mainList()).value_or(TNodeData{});
    QCOMPARE(renamed.Caption, QStringLiteral("Renamed"));
}

void TestMainWindow::untitledPackageCarriesItsContentThroughSaveAs()
{
    Session session;
    session.build(standardTree);
    session.start();
    // No file answer is queued, so the Save As that New shows is cancelled and the package stays
    // untitled.
    session.trigger("mnuNew"); // the Save As is cancelled: the package stays untitled
    QVERIFY(session.window->packageCommands().isUntitled());

    // A document stored before the package has a name lands in the placeholder file.
    Package& package = session.window->package();
    const TNodeData document = nw::test::addItem(package, QStringLiteral("early"));
    // A document stored while the package has no name is written into the placeholder file.
    QVERIFY(RichStorage(package).StoreItem(document, "{\\rtf1\\ansi written early\\par}", 0, 0).ok);

    const QString named = session.work.filePath(QStringLiteral("named.zxx"));
    session.prompts.fileAnswers.push_back(named);
    session.trigger("mnuSave");
    QCOMPARE(package.path(), named);
    // Naming the package at the save carries the early member into the named file and removes the
    // placeholder.
    QCOMPARE(nw::test::readMember(named, RichStorage::memberName(document.ItemID)),
             QByteArray("{\\rtf1\\ansi written early\\par}"));
    QVERIFY(!QFile::exists(session.window->packageCommands().placeholderPath()));
}

void TestMainWindow::leftoverUntitledPackageIsKeptAside()
{
    Session session;
    session.build(standardTree);
    session.start();
    const QString placeholder = session.window->packageCommands().placeholderPath();
    // A placeholder file left behind makes the next New keep it aside and say so before it starts
    // the empty package.
    QFile::copy(session.packagePath, placeholder); // as a session that ended before saving left it
    session.trigger("mnuNew");
    QCOMPARE(session.model().rowCount(), 0);
    QVERIFY(session.prompts.messages.first().text.contains(QLatin1String("never saved")));
    const QStringList kept =
        QDir(session.program.path()).entryList({QStringLiteral("New (unsaved *).zxx")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
}

void TestMainWindow::treeShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // effect says what each shortcut must do: open the new item dialog, quick insert an item,
    // start renaming, or delete.
    QTest::addColumn<QString>("effect");

    // clang-format off
    QTest::newRow("Ctrl+Insert: Add Child") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                            << "dialog";
    QTest::newRow("Shift+Insert: Add Item") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                            << "dialog";
    QTest::newRow("Insert: Quick Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers() << "quick";
    QTest::newRow("Shift+F6: Rename") << int(Qt::Key_F6) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "rename";
    QTest::newRow("F2: Rename") << int(Qt::Key_F2) << Qt::KeyboardModifiers() << "rename";
    QTest::newRow("Ctrl+Delete: Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                         << "delete";
    // clang-format on
}

void TestMainWindow::treeShortcuts()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);

    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.tree().setFocus();
    QTRY_VERIFY(session.tree().hasFocus());
    // A Yes is queued for the delete row; the other rows leave it unread.
    session.prompts.questionAnswers.push_back(QMessageBox::Yes); // a delete asks first
    QTest::keyClick(&session.tree(), Qt::Key(key), modifiers);
    if (effect == QLatin1String("dialog"))
        QCOMPARE(session.prompts.dialogsRun, 1);
    else if (effect == QLatin1String("quick"))
        QVERIFY(session.find(QStringLiteral("New Document")).isValid());
    else if (effect == QLatin1String("rename"))
        QVERIFY(session.window->nameEditor().isVisible());
    else
        QVERIFY(!session.find(QStringLiteral("Notes")).isValid());
}

void TestMainWindow::treeShortcutsAreTextInTheRenameAndFilterBoxes_data()
{
    // The same keys and modifiers serve as rows, so each tree shortcut is tried inside both boxes.
    treeShortcuts_data();
}

// The rename and filter boxes are inside the tree; its shortcuts must not fire while typing there.
void TestMainWindow::treeShortcutsAreTextInTheRenameAndFilterBoxes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Session session;
    session.build(standardTree);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.tree().setFocus();
    QTRY_VERIFY(session.tree().hasFocus());
    session.trigger("mnuRename");
    QLineEdit& name = session.window->nameEditor();
    QTRY_VERIFY(name.hasFocus());
    name.setText(QStringLiteral("Typed name"));
    // Inside the rename editor the key opens no dialog and does not end the renaming.
    QTest::keyClick(&name, Qt::Key(key), modifiers);
    QCOMPARE(session.prompts.dialogsRun, 0);
    QVERIFY(name.isVisible());
    QTest::keyClick(&name, Qt::Key_Return);
    // Only the start of the caption is checked, so the key may have changed the end of the typed
    // text.
    QVERIFY(session.record(3).Caption.startsWith(QLatin1String("Typed")));
    QVERIFY(!session.find(QStringLiteral("New Document")).isValid());

    session.tree().setFocus();
    QTRY_VERIFY(session.tree().hasFocus());
    // Typing t on the tree opens the filter box and moves the focus into it.
    QTest::keyClicks(&session.tree(), QStringLiteral("t"));
    QLineEdit& filter = session.window->filterBox();
    QTRY_VERIFY(filter.hasFocus());
    QTest::keyClick(&filter, Qt::Key(key), modifiers);
    QCOMPARE(session.prompts.dialogsRun, 0);
    QVERIFY(!session.window->nameEditor().isVisible());
    QVERIFY(!session.find(QStringLiteral("New Document")).isValid());
    // No shortcut ran from the filter box: no dialog, no renaming, no quick insert, no delete.
    QCOMPARE(session.window->package().deletedItems().size(), size_t(0));
}

// Without a settings file (the first start) the window has room for both toolbars of a page and
// the status bar: 1100 by 750, or the screen when it is smaller.
void TestMainWindow::firstStartOpensAWindowLargeEnough()
{
    nw::test::ProgramFolderScope program;
    MainWindow window(program.path());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is taken per side, so a 1024 by 768 screen gives a window of 1024 by 750.
    QCOMPARE(window.size(), QSize(std::min(1100, screen.width()), std::min(750, screen.height())));
}

// Saving writes the window's place and size and the tree's width into the package's settings;
// opening the package gives the tree its width back.
void TestMainWindow::packageKeepsTheWindowLayout()
{
    Session session;
    session.build(standardTree);
    session.start();
    session.window->resize(700, 520);
    // Resizing happens through the event loop, so each size is awaited before the save reads it.
    QTRY_COMPARE(session.window->size(), QSize(700, 520));
    session.window->applyTreeWidth(321);
    QTRY_COMPARE(session.tree().width(), 321);
    session.trigger("mnuSave");
    Package reopened(nw::test::packageOptions());
    QVERIFY(reopened.OpenPackage(session.packagePath).ok);
    // The tree's width is written into the package's settings as vstWidth.
    QCOMPARE(reopened.settings().vstWidth, 321);
    // The window's place is written, never read back (the settings file places the window).
    const QByteArray config = session.member(QStringLiteral("Config.xml"));
    QVERIFY2(config.contains("<FormWidth>700</FormWidth>") && config.contains("<FormHeight>520</FormHeight>"),
             config.constData());
    session.window.reset();

    // Starting again opens the same package, whose settings give the tree its width back.
    session.start();
    QTRY_COMPARE(session.tree().width(), 321);
}

// About names one version; Help entries with nothing to open say so in one line; a selected node
// shows the picture of selected nodes; the folder page's rows grow with the tree font.
void TestMainWindow::smallerParts()
{
    Session session;
    session.build(standardTree);
    // A tree font of size 28 makes the folder page's rows grow beyond their usual height.
    session.start(QStringLiteral("\n[Fonts]\nMainFontSize=28\n"));
    session.trigger("mnuAbout");
    const QString about = session.prompts.lastMessageText();
    // The version number appears exactly once in the About text, and the word Version not at all.
    QCOMPARE(about.count(QStringLiteral("0.991")), 1);
    QVERIFY(!about.contains(QLatin1String("Version")));
    for (const char* entry : {"mnuDownload", "mnuForums"}) {
        session.trigger(entry);
        QVERIFY(!session.prompts.lastMessageText().isEmpty());
        QVERIFY(!session.prompts.lastMessageText().contains(QLatin1Char('\n')));
    }

    const QIcon icon = session.model().data(session.find(QStringLiteral("Notes")), Qt::DecorationRole).value<QIcon>();
    // The item's icon draws the selected picture from IconLibrary in the Selected mode, and
    // another picture in Normal mode.
    QCOMPARE(icon.pixmap(16, 16, QIcon::Selected).toImage(),
             IconLibrary::instance().pixmap(IconLibrary::SelectedIcon).toImage());
    QVERIFY(icon.pixmap(16, 16, QIcon::Normal).toImage() != icon.pixmap(16, 16, QIcon::Selected).toImage());

    session.select(QStringLiteral("Folder"));
    auto* grid = session.window->findChild<QTableWidget*>(QStringLiteral("grid"));
    QVERIFY(grid && grid->rowCount() > 0);
    // The grid's first row is at least as tall as its font and taller than 18 pixels.
    QVERIFY(grid->rowHeight(0) >= grid->fontMetrics().height());
    QVERIFY(grid->rowHeight(0) > 18);
}

void TestMainWindow::loadLastChoosesTheFocusedItem_data()
{
    QTest::addColumn<QString>("loadLast");
    QTest::addColumn<QString>("focused");
    QTest::newRow("LoadLast=1: the item focused at the last save") << "1"
                                                                   << "Inside";
    QTest::newRow("LoadLast=0: the last top-level record") << "0"
                                                           << "Safe";
}

void TestMainWindow::loadLastChoosesTheFocusedItem()
{
    QFETCH(QString, loadLast);
    QFETCH(QString, focused);
    Session session;
    session.build([](Package& package) {
        standardTree(package);
        package.settings().lastNode = QStringLiteral("2"); // Inside, below Folder
    });
    // LoadLast chooses between the stored last node and the last top-level record as the focus at
    // start.
    session.start(QStringLiteral("LoadLast=%1\n").arg(loadLast));
    QCOMPARE(session.current(), focused);
}

// Compact Data in the window: members of items that are gone leave the file, and it says so.
void TestMainWindow::compactInTheWindowDropsLeftovers()
{
    Session session;
    session.build(standardTree);
    // A member with an ID no record has is written into the file before the window opens it.
    nw::test::writeMembers(session.packagePath, {{QStringLiteral("Rich\\rch77.Mzx"), QByteArray("{\\rtf1 gone}")}});
    session.start();
    QVERIFY(!nw::test::readMember(session.packagePath, QStringLiteral("Rich\\rch77.Mzx")).isEmpty());
    session.trigger("mnuCompact");
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Compacted"));
    // Compact Data removes the leftover member and keeps Main.xml.
    QVERIFY(nw::test::readMember(session.packagePath, QStringLiteral("Rich\\rch77.Mzx")).isEmpty());
    QVERIFY(session.member(QStringLiteral("Main.xml")).size() > 0);
}

void TestMainWindow::closingAnUnmodifiedPackageAsksNothing()
{
    Session session;
    session.build(standardTree);
    session.start();
    // Merely selecting items does not modify the package, so closing asks nothing and leaves the
    // file byte for byte.
    session.select(QStringLiteral("Notes"));
    session.select(QStringLiteral("Folder"));
    const QByteArray before = nw::test::fileBytes(session.packagePath);
    QVERIFY(session.window->close());
    QVERIFY(session.prompts.messages.isEmpty());
    QCOMPARE(nw::test::fileBytes(session.packagePath), before);
}

// The program tells a second start that one is running already; the mark goes with the first.
void TestMainWindow::aSecondInstanceIsTold()
{
    // The process ID in the name keeps this test's mark apart from any other process using one.
    const QString name = QStringLiteral("NodewrightTest%1").arg(QCoreApplication::applicationPid());
    {
        const SingleInstance first(name);
        QVERIFY(!first.anotherIsRunning());
        // A second SingleInstance under the same name sees the first, which is still alive in this
        // scope.
        const SingleInstance second(name);
        QVERIFY(second.anotherIsRunning());
    }
    // The first mark ended with its scope, so a later instance finds no other running.
    const SingleInstance later(name);
    QVERIFY(!later.anotherIsRunning());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
