/*
 * Exercises the catalog frame through the whole program. CatalogSession builds a package with two
 * catalog items and one folder item, writes a small folder tree to scan, starts the main window
 * and shows the first catalog. Scans normally run on the calling thread, so each call returns with
 * its outcome already applied; tests about the worker thread or cancelling switch this off, or
 * swap in a scan that waits to be cancelled. Folder dialogs, questions and messages are answered
 * by the session's scripted prompts. The catalog is compared through its stored form, and through
 * the member written to the package once the item is left.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/ItemNavigator.h"
#include "gui/frames/catalog/CatalogFileListModel.h"
#include "gui/frames/catalog/CatalogFrame.h"
#include "gui/frames/catalog/CatalogPropertiesDialog.h"
#include "gui/frames/catalog/CatalogScanRunner.h"
#include "gui/frames/catalog/CatalogSearchPanel.h"
#include "gui/frames/catalog/CatalogTreeModel.h"
#include "gui/widgets/DateAndTimeField.h"
#include "gui/widgets/ImageFrame.h"
#include "store/ItemKinds.h"
#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogFileTexts.h"
#include "types/catalog/CatalogScanner.h"
#include "types/catalog/CatalogStorage.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

using namespace nw;
using namespace nw::gui;

namespace {

// Creates or truncates the file and sets its length to the sizes listed above CatalogSession;
// totals such as 6,010 follow from them.
void writeFile(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Large sizes without writing them: the file is sparse.
    QVERIFY(file.resize(size));
}

// What a progress window showed each time it was painted: its text, and whether "Cancel" could be
// pressed and the busy cursor was up.
class PaintedStates : public QObject
{
public:
    // One entry for each paint, in order, so the last entry is what the window showed just before
    // it went away.
    QStringList states;

protected:
    // Installed only on a QProgressDialog, hence the static_cast. It returns false so that every
    // paint still reaches the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto* progress = static_cast<QProgressDialog*>(watched);
            // The first QPushButton child is taken as Cancel; if it is missing or disabled, the
            // entry is marked " [no Cancel]".
            const auto* cancel = progress->findChild<QPushButton*>();
            states << progress->labelText() +
                          (cancel && cancel->isEnabled() ? QString() : QStringLiteral(" [no Cancel]")) +
                          (QGuiApplication::overrideCursor() ? QStringLiteral(" [busy]") : QString());
        }
        return false;
    }
};

// The program on a package of two catalog items, scans made on the calling thread, and a small
// folder tree to scan:
//   disc/a.txt (3), disc/big.bin (1,234,567)
//   disc/sub1/one.txt (1000), three.txt (3000), two.txt (2000)
//   disc/sub2/w.txt (1), x.txt (2), y.txt (3), z.txt (4); disc/sub2/deep/leaf.txt (5)
class CatalogSession : public gui::test::GuiSession
{
public:
    // extraSettings are handed to start as settings text, as widthsComeFromAndGoToTheSettings
    // does. Synchronous scans are switched on before anything is built, so scanDisc returns with
    // its outcome applied.
    explicit CatalogSession(const QString& extraSettings = {})
    {
        CatalogScanRunner::setSynchronousForTesting(true);
        // The tests read the stored member of "Discs" as storedMember(1), and "Other discs" starts
        // with an empty catalog of its own.
        build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Discs"), QStringLiteral("Catalog"));
            nw::test::addItem(package, QStringLiteral("Other discs"), QStringLiteral("Catalog"));
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
        });
        QDir(work.path()).mkpath(QStringLiteral("disc/sub1"));
        QDir(work.path()).mkpath(QStringLiteral("disc/sub2/deep"));
        writeFile(disc("a.txt"), 3);
        writeFile(disc("big.bin"), 1234567);
        writeFile(disc("sub1/one.txt"), 1000);
        writeFile(disc("sub1/two.txt"), 2000);
        writeFile(disc("sub1/three.txt"), 3000);
        // w.txt to z.txt get sizes 1 to 4, so sub2's own files total 10 bytes, against sub1's 1000
        // + 2000 + 3000 = 6000.
        const char* names[] = {"w.txt", "x.txt", "y.txt", "z.txt"};
        for (int n = 0; n < 4; ++n)
            writeFile(disc(QStringLiteral("sub2/") + names[n]), n + 1);
        writeFile(disc("sub2/deep/leaf.txt"), 5);
        start(extraSettings);
        // Every test begins with the Discs catalog shown in the frame.
        select(QStringLiteral("Discs"));
    }
    // Switches synchronous scans off and clears any test scan, so one session's scan mode does not
    // carry into the next test.
    ~CatalogSession()
    {
        CatalogScanRunner::setSynchronousForTesting(false);
        CatalogScanRunner::setScanForTesting({});
    }

    // Scans that run on a worker and last until they are cancelled (or for ten seconds), then
    // give all they found: however fast the disc, the user cancels a scan that is still running.
    static void scanUntilCancelled()
    {
        // The waiting scan needs a worker thread: on the calling thread nothing could press Cancel
        // while it waits.
        CatalogScanRunner::setSynchronousForTesting(false);
        CatalogScanRunner::setScanForTesting([](const QString& folder, ScanProgress& progress) {
            // The deadline stops a scan that is never cancelled from holding the test for good;
            // polling every 5 ms keeps the delay after a cancel short.
            QDeadlineTimer patience(10000);
            while (!progress.isCancelled() && !patience.hasExpired())
                QThread::msleep(5);
            // A fresh progress object that is never cancelled, so the real scan runs to its end
            // and returns the whole tree; dropping it is left to the frame alone.
            ScanProgress unhindered;
            return CatalogScanner(unhindered).scan(folder);
        });
    }

    QString disc(const QString& relative = {}) const
    {
        // With no argument this is the scanned root; otherwise a path below it, e.g. disc("sub1")
        // gives <work>/disc/sub1.
        return relative.isEmpty() ? work.filePath(QStringLiteral("disc"))
                                  : work.filePath(QStringLiteral("disc/") + relative);
    }
    // The frame the navigator already made for catalog items, cast to CatalogFrame; a catalog item
    // has to have been shown first.
    CatalogFrame& frame() const { return *static_cast<CatalogFrame*>(window->navigator().existingFrame(CatalogItem)); }
    CatalogDocument& catalog() const { return *frame().storage().catalog(); }
    CatalogTreeModel& nodes() const { return frame().treeModel(); }

    // A scan into a new group, as "Scan Directories" with the folder chosen.
    void scanDisc(const QString& folder = {})
    {
        // scanAsGroup asks for a folder through the scripted file dialog and receives this queued
        // answer.
        prompts.fileAnswers.push_back(folder.isEmpty() ? disc() : folder);
        frame().scanAsGroup();
    }
    // The first node of that name, reading children as needed.
    QModelIndex node(const QString& name) const
    {
        // Breadth-first from the invisible root: the front of the vector is taken each time, so
        // the shallowest match wins and a deeper node of the same name is never reached.
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const QModelIndex parent = pending.front();
            pending.erase(pending.begin());
            // fetchMore first, because the model reads a node's children lazily and rowCount stays
            // zero until it does.
            nodes().fetchMore(parent);
            for (int row = 0; row < nodes().rowCount(parent); ++row) {
                const QModelIndex child = nodes().index(row, 0, parent);
                if (nodes().entry(child).Name == name)
                    return child;
                // Children that do not match are queued, so a missing name makes the search read
                // the whole tree; the model tester then sees every node.
                pending.push_back(child);
            }
        }
        return {};
    }
    // Focuses the nodes as clicks would, the first one last clicked.
    void selectNodes(const QStringList& names) const
    {
        QTreeView& tree = frame().tree();
        tree.selectionModel()->clear();
        for (const QString& name : names) {
            const QModelIndex index = node(name);
            QVERIFY2(index.isValid(), qPrintable(name));
            // Select adds to what is already selected, so several names give a multi-selection,
            // while each call also moves the current index.
            tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
        }
        // Events are processed so that the frame's reaction to the new selection is finished
        // before the caller reads the file list.
        QCoreApplication::processEvents();
    }
    QStringList childNames(const QModelIndex& parent) const
    {
        // fetchMore before counting, for the same lazy reading as in node().
        nodes().fetchMore(parent);
        QStringList names;
        for (int row = 0; row < nodes().rowCount(parent); ++row)
            names << nodes().entry(nodes().index(row, 0, parent)).Name;
        return names;
    }
    QStringList rowNames() const
    {
        QStringList names;
        // The file list's rows in the order they are shown, after any sorting.
        for (const rCatalogSub& row : frame().files().entries())
            names << row.Name;
        return names;
    }
    // -1 when no row has that name.
    int rowNamed(const QString& name) const { return int(rowNames().indexOf(name)); }
    // Types the name into the editor opened in the view and presses Enter.
    static void typeName(QAbstractItemView& view, const QString& name)
    {
        // The open editor is a child of the view's viewport. findChild returns the only one
        // present, which is why the closed editor is deleted below.
        auto* editor = view.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits once the key is through; the closed editor goes now, so that the next
        // one is the one found.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The item's catalog member as stored in the package file, e.g. Cat/ct1.xml for item 1; it is
    // empty until the frame stores the item.
    QByteArray storedMember(qint32 itemId) const { return member(QStringLiteral("Cat/ct%1.xml").arg(itemId)); }
};

} // namespace

class TestCatalogFrame : public QObject
{
    Q_OBJECT

private slots:
    // No balloon is remembered at the start of each test, so lastShown reflects only that test's
    // scan.
    void init() { BalloonHint::forgetLastShown(); }
    void scanAddsAGroupAndIsStoredOnLeaving();
    void scanRunsOnAWorkerThreadAndCancelKeepsTheCatalog();
    void everyWayOfCancellingKeepsTheCatalog_data();
    void everyWayOfCancellingKeepsTheCatalog();
    void anAbandonedScanIsNotTakenForTheNext();
    void addingAScanIsShownAndToldAfter();
    void newReplacesTheCatalogOnlyOnceAFolderIsScanned();
    void unreadableFolderIsReportedOnce();
    void scanIntoAFolder();
    void statusTellsWhereTheNodeIs_data();
    void statusTellsWhereTheNodeIs();
    void addRenameAndDeleteByHand();
    void addItemAddsASiblingOrAGroup();
    void deleteAsksAndKeepsThePlace();
    void clearAsksFirst();
    void twoSelectedFoldersAreTotalled();
    void listTexts_data();
    void listTexts();
    void equalSizesSortInCatalogOrder();
    void headerClickSortsAndToggles();
    void filesAreAddedRenamedAndDeleted();
    void filePropertiesWriteIntoTheRowsOwnFolder();
    void propertiesDateChangesOnlyWhenEdited_data();
    void propertiesDateChangesOnlyWhenEdited();
    void groupPropertiesEditNameAndDescription();
    void propertiesRefuseNumbersThatAreNone_data();
    void propertiesRefuseNumbersThatAreNone();
    void propertiesOfAnEntryThatMovedAreNotWritten();
    void pictureIsKeptAndDropped();
    void damagedMemberIsShownEmptyAndNeverWritten();
    void typingFiltersEachView();
    void widthsComeFromAndGoToTheSettings();
    void foundFileIsShownInItsFolder();
};

void TestCatalogFrame::scanAddsAGroupAndIsStoredOnLeaving()
{
    CatalogSession session;
    QVERIFY(!session.frame().isChanged());
    // The scan runs synchronously here, so the group, the tree and the status bar are in place
    // when the call returns.
    session.scanDisc();

    QCOMPARE(session.catalog().groupCount(), 1);
    // A scan into a new group adds a group node "New Node" holding a "Root Dir" folder for the
    // chosen folder, with its subfolders below it in name order.
    QCOMPARE(session.childNames({}), QStringList({"New Node"}));
    const QModelIndex rootDir = session.frame().tree().currentIndex();
    QCOMPARE(session.nodes().entry(rootDir).Name, QStringLiteral("Root Dir"));
    QCOMPARE(session.nodes().entry(rootDir).Source, session.disc());
    QCOMPARE(session.childNames(rootDir), QStringList({"sub1", "sub2"}));
    QCOMPARE(session.childNames(session.node("sub2")), QStringList({"deep"}));
    // The focused "Root Dir" lists the scanned folder's own files.
    QCOMPARE(session.rowNames(), QStringList({"a.txt", "big.bin"}));
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Catalog Import"));
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Catalog import Done"));
    // Status panel 0 shows the node's ID, panel 2 its group's position, and panel 3 its place
    // among the group's 4 folders: Root Dir, sub1, sub2 and deep.
    QCOMPARE(session.status(0), QStringLiteral("ID: %1").arg(session.nodes().entry(rootDir).ItemID));
    QCOMPARE(session.status(2), QStringLiteral("Group 1 of 1"));
    QCOMPARE(session.status(3), QStringLiteral("Folder 1 of 4"));
    {
        // Every node read: the tree is checked as a whole, and again through a rename that
        // moves a node.
        QVERIFY(!session.node("no such node").isValid());
        // The tester stays attached for the rest of this block and checks the model through the
        // renames that follow.
        QAbstractItemModelTester tester(&session.nodes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Renamed "z sub1", the folder sorts after sub2, and the catalog record at its ListIndex
        // carries the new name; renaming it back restores the order the later checks expect.
        QVERIFY(session.nodes().setData(session.node("sub1"), QStringLiteral("z sub1"), Qt::EditRole));
        QCOMPARE(session.childNames(rootDir), QStringList({"sub2", "z sub1"}));
        QCOMPARE(session.catalog().ReadFolder(0, session.nodes().entry(session.node("z sub1")).ListIndex)->Name,
                 QStringLiteral("z sub1"));
        QVERIFY(session.nodes().setData(session.node("z sub1"), QStringLiteral("sub1"), Qt::EditRole));
    }
    QVERIFY(session.frame().isChanged());
    // So far the change lives only in memory: the package has no member for the item yet.
    QVERIFY(session.storedMember(1).isEmpty());

    // Selecting another item stores this catalog into the package.
    session.select(QStringLiteral("Elsewhere"));
    // The frame's texts leave the status bar with it; the modified mark is back.
    QCOMPARE(session.status(3), QStringLiteral("Modified"));
    const QByteArray stored = session.storedMember(1);
    // The counts match one group and its four folders.
    QCOMPARE(stored.count("<NWRoot1>"), 1);
    QCOMPARE(stored.count("<NWRoot>"), 4);
    QVERIFY(!session.frame().isChanged());

    // Read back from the package, the catalog shows the same tree and is not marked changed.
    session.select(QStringLiteral("Discs"));
    QCOMPARE(session.childNames({}), QStringList({"New Node"}));
    QCOMPARE(session.childNames(session.node("Root Dir")), QStringList({"sub1", "sub2"}));
    QVERIFY(!session.frame().isChanged());
    // The other catalog item has a catalog of its own.
    session.select(QStringLiteral("Other discs"));
    QCOMPARE(session.nodes().rowCount(), 0);
}

void TestCatalogFrame::scanRunsOnAWorkerThreadAndCancelKeepsTheCatalog()
{
    CatalogSession session;
    session.scanDisc();
    // The stored form after the first, synchronous scan.
    const QByteArray before = session.catalog().storedForm();
    // From here scans run on a worker, so scanAsGroup returns while the scan is still running.
    CatalogScanRunner::setSynchronousForTesting(false);

    // A scan that runs to its end: the progress window while it runs, the group after it.
    session.prompts.fileAnswers.push_back(session.disc(QStringLiteral("sub1")));
    session.frame().scanAsGroup();
    QVERIFY(session.frame().scans().isRunning());
    QProgressDialog* progress = session.frame().scans().progressDialog();
    QVERIFY(progress && progress->isVisible());
    // Application-modal, so nothing else in the program can change the catalog while the worker
    // scans.
    QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
    // QTRY_VERIFY spins the event loop, which is where the worker's outcome gets applied.
    QTRY_VERIFY(!session.frame().scans().isRunning());
    QCOMPARE(session.catalog().groupCount(), 2);

    // "Cancel": nothing is added, though the scan found everything.
    const QByteArray withTwo = session.catalog().storedForm();
    // Left alone, this scan would find everything. Cancel marks its progress cancelled, the scan
    // then returns its full result anyway, and the frame still has to drop it.
    session.scanUntilCancelled();
    session.prompts.fileAnswers.push_back(session.disc());
    session.frame().scanNewCatalog();
    QVERIFY(session.frame().scans().isRunning());
    session.frame().scans().progressDialog()->findChild<QPushButton*>()->click();
    QTRY_VERIFY(!session.frame().scans().isRunning());
    // scanNewCatalog would have replaced both groups with one; the unchanged stored form shows
    // that none of the scan was applied.
    QCOMPARE(session.catalog().storedForm(), withTwo);
    QCOMPARE(session.catalog().groupCount(), 2);
    // Shows that the compare above does not pass merely because the earlier scans changed nothing.
    QVERIFY(before != withTwo);
}

void TestCatalogFrame::everyWayOfCancellingKeepsTheCatalog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel clicked") << "click";
    QTest::newRow("Escape pressed") << "escape";
    QTest::newRow("window closed") << "close";
    QTest::newRow("dialog rejected") << "reject";
}

// However the user stops a scan in its progress window, the catalog stays as it was, with nothing
// of the scan in it, and the window goes away.
void TestCatalogFrame::everyWayOfCancellingKeepsTheCatalog()
{
    QFETCH(QString, how);
    CatalogSession session;
    session.scanDisc();
    const QByteArray before = session.catalog().storedForm();
    // StoreItem clears the changed mark, so isChanged after each cancel shows whether the
    // cancelled scan touched the catalog.
    session.frame().StoreItem();
    session.scanUntilCancelled();

    // The three scan commands run one after another in the same session, and each must leave the
    // catalog as it was before the loop.
    for (const QString& command : {QStringLiteral("add"), QStringLiteral("new"), QStringLiteral("into")}) {
        session.prompts.fileAnswers.push_back(session.disc());
        if (command == "add") {
            session.frame().scanAsGroup();
        } else if (command == "new") {
            session.frame().scanNewCatalog();
        } else {
            // scanIntoNode scans into the focused node, so sub1 is focused first.
            session.selectNodes({QStringLiteral("sub1")});
            session.frame().scanIntoNode();
        }
        QProgressDialog* progress = session.frame().scans().progressDialog();
        QVERIFY(progress && progress->isVisible());
        // The window is made active and awaited, so that the keys and clicks reach the dialog as
        // the user's would.
        progress->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(progress));
        if (how == "click")
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(progress->windowHandle(), Qt::Key_Escape); // through the window, as a real key
        else if (how == "close")
            progress->close();
        else
            progress->reject();
        QTRY_VERIFY(!session.frame().scans().isRunning());
        QCOMPARE(session.catalog().storedForm(), before);
        QVERIFY2(!session.frame().isChanged(), qPrintable(command));
        // However it was stopped, the runner has no progress window once the scan has ended.
        QVERIFY(!session.frame().scans().progressDialog());
    }
}

// A scan dropped with its catalog (the item or the package left) has its outcome already on its
// way; a scan started after it ends only with its own.
void TestCatalogFrame::anAbandonedScanIsNotTakenForTheNext()
{
    CatalogSession session;
    CatalogScanRunner::setSynchronousForTesting(false);
    CatalogScanRunner& scans = session.frame().scans();
    const QByteArray before = session.catalog().storedForm();
    session.prompts.fileAnswers.push_back(session.disc(QStringLiteral("sub1")));
    session.frame().scanAsGroup();
    scans.abandon(); // waits for the worker, whose outcome stays queued

    session.scanUntilCancelled();
    session.prompts.fileAnswers.push_back(session.disc());
    session.frame().scanAsGroup();
    // Processing events delivers the abandoned scan's queued outcome now, while the second scan
    // runs; the runner must not take it for the second scan's end.
    QCoreApplication::processEvents();
    // Still running with its window, and the catalog lacks the sub1 group that the abandoned scan
    // found.
    QVERIFY(scans.isRunning());
    QVERIFY(scans.progressDialog());
    QCOMPARE(session.catalog().storedForm(), before);
    // cancel ends the waiting scan, and the catalog still equals its state before either scan.
    scans.cancel();
    QTRY_VERIFY(!scans.isRunning());
    QCOMPARE(session.catalog().storedForm(), before);
}

// Adding a large scan takes the window's thread for seconds: the progress window says so, with no
// "Cancel" it could not honour, under the busy cursor, and it is gone before the user is told.
void TestCatalogFrame::addingAScanIsShownAndToldAfter()
{
    CatalogSession session;
    CatalogScanRunner::setSynchronousForTesting(false);
    // A real scan that also names one folder as unreadable, so that exactly one message follows
    // the adding step.
    CatalogScanRunner::setScanForTesting([](const QString& folder, ScanProgress& progress) {
        CatalogScan scan = CatalogScanner(progress).scan(folder);
        scan.unreadable << folder + QStringLiteral("/sub1: Permission denied");
        return scan;
    });
    CatalogScanRunner& scans = session.frame().scans();
    bool progressGone = false;
    bool cursorBack = false;
    // whileShown runs while a message is on screen, and records whether the progress window and
    // the busy cursor were already gone by then.
    session.prompts.whileShown = [&] {
        progressGone = !scans.progressDialog();
        cursorBack = !QGuiApplication::overrideCursor();
    };
    session.prompts.messages.clear();
    PaintedStates painted;
    session.prompts.fileAnswers.push_back(session.disc());
    session.frame().scanAsGroup();
    QVERIFY(scans.progressDialog());
    // The filter goes on just after the scan starts, so it sees the window's paints up to its end.
    scans.progressDialog()->installEventFilter(&painted);
    QTRY_VERIFY(!scans.isRunning());
    session.prompts.whileShown = {};

    QCOMPARE(session.catalog().groupCount(), 1);
    QVERIFY(!painted.states.isEmpty());
    // 4 folders are Root Dir, sub1, sub2 and deep; 10 files are a.txt and big.bin, sub1's three,
    // sub2's four, and leaf.txt.
    QCOMPARE(painted.states.last(),
             QStringLiteral("Adding 4 folders and 10 files to the catalog ... [no Cancel] [busy]"));
    // The unreadable-folder message alone.
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(progressGone);
    QVERIFY(cursorBack);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCatalogFrame::statusTellsWhereTheNodeIs_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("texts"); // ID left out: it is the counter's
    // Two groups: New Node from the whole disc, with 4 folders, and Second from sub1, with its
    // Root Dir only, since sub1 has no subfolders.
    QTest::newRow("a group") << "New Node" << QStringList{"Parent: none", "Group 1 of 2", "4 folders"};
    QTest::newRow("the scanned folder") << "Root Dir" << QStringList{"Group 1 of 2", "Folder 1 of 4"};
    QTest::newRow("a folder deep down") << "deep" << QStringList{"Group 1 of 2", "Folder 4 of 4"};
    QTest::newRow("a group of one folder") << "Second" << QStringList{"Parent: none", "Group 2 of 2", "1 folder"};
}

// The main window's status bar says where the focused node is in words a user reads.
void TestCatalogFrame::statusTellsWhereTheNodeIs()
{
    QFETCH(QString, node);
    QFETCH(QStringList, texts);
    CatalogSession session;
    session.scanDisc();
    session.scanDisc(session.disc(QStringLiteral("sub1")));
    // The second scan's group is the one with GroupIndex 1; it is renamed Second so that the rows
    // can name it.
    for (int row = 0; row < session.nodes().rowCount(); ++row) {
        const QModelIndex group = session.nodes().index(row, 0);
        if (session.nodes().entry(group).GroupIndex == 1)
            QVERIFY(session.nodes().setData(group, QStringLiteral("Second"), Qt::EditRole));
    }
    session.selectNodes({node});
    const rCatalogSub entry = session.nodes().entry(session.frame().tree().currentIndex());
    QCOMPARE(session.status(0), QStringLiteral("ID: %1").arg(entry.ItemID));
    // A folder's panel 1 holds its parent's ID. A group's panel 1 reads "Parent: none" and is
    // compared together with the rest instead.
    if (!entry.isGroup())
        QCOMPARE(session.status(1), QStringLiteral("Parent: %1").arg(entry.ParentID));
    QStringList shown;
    // Comparison starts at panel 1 for a group and panel 2 for a folder, and always stops at panel
    // 3; a group's panel 3 counts its folders.
    for (int panel = entry.isGroup() ? 1 : 2; panel < 4; ++panel)
        shown << session.status(panel);
    QCOMPARE(shown, texts);
}

void TestCatalogFrame::newReplacesTheCatalogOnlyOnceAFolderIsScanned()
{
    CatalogSession session;
    session.scanDisc();
    session.scanDisc(session.disc(QStringLiteral("sub2")));
    QCOMPARE(session.catalog().groupCount(), 2);

    // The folder dialog cancelled: nothing changes.
    session.frame().scanNewCatalog();
    QCOMPARE(session.catalog().groupCount(), 2);

    session.prompts.fileAnswers.push_back(session.disc(QStringLiteral("sub1")));
    // One folder given: the two groups give way to a single group for sub1, and Root Dir is
    // focused showing sub1's files.
    session.frame().scanNewCatalog();
    QCOMPARE(session.catalog().groupCount(), 1);
    QCOMPARE(session.catalog().ReadFolder(0, 0)->Source, session.disc(QStringLiteral("sub1")));
    QCOMPARE(session.nodes().entry(session.frame().tree().currentIndex()).Name, QStringLiteral("Root Dir"));
    QCOMPARE(session.rowNames(), QStringList({"one.txt", "three.txt", "two.txt"}));

    // A folder that cannot be listed: one message, nothing changes.
    session.prompts.messages.clear();
    // A path that does not exist cannot be listed, so one message is shown and the catalog keeps
    // its one group.
    session.prompts.fileAnswers.push_back(session.disc(QStringLiteral("missing")));
    session.frame().scanNewCatalog();
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.catalog().groupCount(), 1);
}

void TestCatalogFrame::unreadableFolderIsReportedOnce()
{
    CatalogSession session;
    // Folders the scan could not list (a super-user reads every folder, so they are named here).
    CatalogScanRunner::setScanForTesting([](const QString& folder, ScanProgress& progress) {
        CatalogScan scan = CatalogScanner(progress).scan(folder);
        scan.unreadable << folder + QStringLiteral("/sub1: Permission denied")
                        << folder + QStringLiteral("/sub2: Permission denied");
        return scan;
    });
    session.prompts.messages.clear();
    session.scanDisc();
    // The test scan is cleared at once, so the second part scans the disc for real.
    CatalogScanRunner::setScanForTesting({});
    QCOMPARE(session.prompts.messages.size(), 1);
    // Both unreadable folders go into a single message, counted and named.
    QVERIFY(session.prompts.lastMessageText().startsWith(QLatin1String("2 folders could not be read")));
    QVERIFY(session.prompts.lastMessageText().contains(session.disc(QStringLiteral("sub2"))));
    QCOMPARE(session.catalog().groupCount(), 1);
    // The scan is still added and announced as done despite the unreadable folders.
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Catalog import Done"));

    // A folder the scanner really cannot read, where the permissions say so.
    if (::geteuid() == 0)
        return;
    // sub1 with every permission removed: the scanner cannot list it, the message names it, and
    // the rest of the disc still becomes a second group.
    const QString closed = session.disc(QStringLiteral("sub1"));
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    session.prompts.messages.clear();
    session.scanDisc();
    // Permissions are restored before the checks, so the folder can still be removed with the
    // temporary directory even if a check fails.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(closed));
    QCOMPARE(session.catalog().groupCount(), 2);
}

void TestCatalogFrame::scanIntoAFolder()
{
    CatalogSession session;
    session.scanDisc(session.disc(QStringLiteral("sub2")));
    // scanIntoNode puts the new scan under the focused folder.
    session.selectNodes({"deep"});
    const rCatalogSub deep = session.nodes().entry(session.node("deep"));
    session.prompts.fileAnswers.push_back(session.disc(QStringLiteral("sub1")));
    session.frame().scanIntoNode();
    QCOMPARE(session.catalog().groupCount(), 1);
    const QModelIndex added = session.frame().tree().currentIndex();
    QCOMPARE(session.nodes().entry(added).Name, QStringLiteral("Root Dir"));
    // The new Root Dir hangs below deep both by ParentID and in the tree, and the catalog still
    // has one group.
    QCOMPARE(session.nodes().entry(added).ParentID, deep.ItemID);
    QCOMPARE(session.nodes().entry(added.parent()).Name, QStringLiteral("deep"));
    QCOMPARE(session.rowNames(), QStringList({"one.txt", "three.txt", "two.txt"}));
    QVERIFY(session.frame().isChanged());
}

void TestCatalogFrame::addRenameAndDeleteByHand()
{
    CatalogSession session;
    CatalogFrame& frame = session.frame();
    // Nothing focused: a group.
    frame.addChild();
    QCOMPARE(session.catalog().groupCount(), 1);
    // addChild opens an editor on the new node, and typeName commits the name into the catalog.
    CatalogSession::typeName(frame.tree(), QStringLiteral("Holidays"));
    QCOMPARE(session.catalog().ReadGroup(0)->Name, QStringLiteral("Holidays"));
    QVERIFY(frame.isChanged());

    // A group focused: a folder below it; renamed in place, the whole record written.
    frame.addChild();
    QCOMPARE(session.catalog().folderCount(0), 1);
    rCatalogSub folder = *session.catalog().ReadFolder(0, 0);
    QCOMPARE(folder.Name, QStringLiteral("New Dir"));
    QCOMPARE(folder.ParentID, session.catalog().ReadGroup(0)->CItemID);
    QCOMPARE(folder.Attr, 16);
    CatalogSession::typeName(frame.tree(), QStringLiteral("Beach"));
    QCOMPARE(session.catalog().ReadFolder(0, 0)->Name, QStringLiteral("Beach"));
    // The unchanged ItemID shows that the rename rewrote the existing record.
    QCOMPARE(session.catalog().ReadFolder(0, 0)->ItemID, folder.ItemID);

    // Siblings are kept in name order, blanks and case left out.
    session.selectNodes({"Holidays"});
    frame.addChild();
    CatalogSession::typeName(frame.tree(), QStringLiteral("a Mountain"));
    // "a Mountain" sorts before "Beach" because "amountain" is compared with "beach".
    QCOMPARE(session.childNames(session.node("Holidays")), QStringList({"a Mountain", "Beach"}));
    QCOMPARE(session.nodes().entry(frame.tree().currentIndex()).Name, QStringLiteral("a Mountain"));
}

void TestCatalogFrame::addItemAddsASiblingOrAGroup()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    // With a folder focused, addItem adds a sibling in the same parent.
    session.frame().addItem();
    CatalogSession::typeName(session.frame().tree(), QStringLiteral("sub3"));
    QCOMPARE(session.childNames(session.node("Root Dir")), QStringList({"sub1", "sub2", "sub3"}));

    session.selectNodes({"New Node"});
    // With a group focused, it adds another group.
    session.frame().addItem();
    CatalogSession::typeName(session.frame().tree(), QStringLiteral("Second"));
    QCOMPARE(session.childNames({}), QStringList({"New Node", "Second"}));
    QCOMPARE(session.catalog().groupCount(), 2);
}

void TestCatalogFrame::deleteAsksAndKeepsThePlace()
{
    CatalogSession session;
    session.scanDisc();
    session.scanDisc(session.disc(QStringLiteral("sub1")));
    QTreeView& tree = session.frame().tree();
    session.selectNodes({"sub2"});
    const int foldersBefore = session.catalog().folderCount(0);
    session.selectNodes({"sub2"});
    // Stored first, so isChanged shows whether the delete below changed anything.
    QVERIFY(session.frame().StoreItem());

    // Answered No: the question is asked, but nothing is deleted.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.frame().deleteNode();
    QCOMPARE(session.prompts.messages.last().text, QStringLiteral("Are you sure you want to delete this item?"));
    QCOMPARE(session.catalog().folderCount(0), foldersBefore);
    QVERIFY(!session.frame().isChanged());

    // The folder goes with the one below it; the tree is read again, still open where it was,
    // and the focus is on the deleted folder's parent.
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.frame().deleteNode();
    // Two folders fewer: sub2, and deep below it.
    QCOMPARE(session.catalog().folderCount(0), foldersBefore - 2);
    QVERIFY(session.frame().isChanged());
    const QModelIndex current = tree.currentIndex();
    QCOMPARE(session.nodes().entry(current).Name, QStringLiteral("Root Dir"));
    QVERIFY(tree.isExpanded(current));
    QCOMPARE(session.childNames(current), QStringList({"sub1"}));
    QCOMPARE(session.rowNames(), QStringList({"a.txt", "big.bin"}));

    // A group: the one after it takes its place.
    const QModelIndex firstGroup = session.nodes().index(0, 0);
    tree.setCurrentIndex(firstGroup);
    QCoreApplication::processEvents();
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.frame().deleteNode();
    QCOMPARE(session.catalog().groupCount(), 1);
    QCOMPARE(session.catalog().ReadFolder(0, 0)->Source, session.disc(QStringLiteral("sub1")));
    QCOMPARE(tree.currentIndex(), session.nodes().index(0, 0));
}

void TestCatalogFrame::clearAsksFirst()
{
    CatalogSession session;
    session.scanDisc();
    QVERIFY(session.frame().StoreItem());
    // No keeps the catalog and its unchanged mark; Yes empties the tree and the file list and
    // marks the catalog changed.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.frame().clearCatalog();
    QCOMPARE(session.catalog().groupCount(), 1);
    QVERIFY(!session.frame().isChanged());
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.frame().clearCatalog();
    QCOMPARE(session.catalog().groupCount(), 0);
    QCOMPARE(session.nodes().rowCount(), 0);
    QCOMPARE(session.frame().files().rowCount(), 0);
    QVERIFY(session.frame().isChanged());
}

void TestCatalogFrame::twoSelectedFoldersAreTotalled()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1", "sub2"});
    // Seven rows, three from sub1 and four from sub2; leaf.txt stays out, because only the
    // selected folders' own files are listed.
    QCOMPARE(session.frame().files().rowCount(), 7);
    QCOMPARE(session.frame().totalFilesPanel().text(), QStringLiteral("Total Files: 7"));
    // 6,010 = 1000 + 2000 + 3000 from sub1, plus 1 + 2 + 3 + 4 from sub2.
    QCOMPARE(session.frame().totalSizePanel().text(), QStringLiteral("Total Size: 6,010"));
    // Each row keeps its own folder's positions.
    const rCatalogSub sub1 = session.nodes().entry(session.node("sub1"));
    const rCatalogSub sub2 = session.nodes().entry(session.node("sub2"));
    for (const rCatalogSub& row : session.frame().files().entries())
        QCOMPARE(row.folderIndex, row.Name.size() == 5 ? sub2.ListIndex : sub1.ListIndex);
    // A group lists nothing.
    session.selectNodes({"New Node"});
    QCOMPARE(session.frame().files().rowCount(), 0);
    QCOMPARE(session.frame().totalSizePanel().text(), QStringLiteral("Total Size: 0"));
}

void TestCatalogFrame::listTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("sizeText");
    // File is the name before its last dot and Ext what follows it: "a.b.c" gives "a.b" and "c",
    // while "noext" and ".profile" have no extension. Sizes get a comma every three digits.
    QTest::newRow("millions") << "report.TXT" << qint64(1234567) << "report"
                              << "TXT"
                              << "1,234,567";
    QTest::newRow("below a thousand") << "a.b.c" << qint64(999) << "a.b"
                                      << "c"
                                      << "999";
    QTest::newRow("a thousand") << "noext" << qint64(1000) << "noext" << QString() << "1,000";
    QTest::newRow("the extension repeated") << "a.txt.txt" << qint64(0) << "a.txt"
                                            << "txt"
                                            << "0";
    QTest::newRow("dot file") << ".profile" << qint64(3000000000) << ".profile" << QString() << "3,000,000,000";
    QTest::newRow("terabytes") << "disc.iso" << qint64(1234567890123) << "disc"
                               << "iso"
                               << "1,234,567,890,123";
}

void TestCatalogFrame::listTexts()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, file);
    QFETCH(QString, ext);
    QFETCH(QString, sizeText);
    CatalogFileListModel model;
    rCatalogSub row;
    row.kind = CatalogEntryKind::File;
    row.Name = name;
    row.Size = size;
    row.Attr = 33;
    row.FDate = 43831.5; // 2020-01-01 12:00
    model.appendRow(row);
    const auto text = [&](int column) { return model.data(model.index(0, column), Qt::DisplayRole).toString(); };
    QCOMPARE(text(CatalogFileListModel::FileColumn), file);
    QCOMPARE(text(CatalogFileListModel::ExtColumn), ext);
    QCOMPARE(text(CatalogFileListModel::SizeColumn), sizeText);
    QCOMPARE(text(CatalogFileListModel::AttrColumn), QStringLiteral("33"));
    // The date as the desktop writes it.
    QCOMPARE(text(CatalogFileListModel::DateColumn),
             QLocale::system().toString(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QLocale::ShortFormat));
    // catalogDateText writes the short form of the locale given: the German locale with a
    // two-digit year, the British one with four digits.
    QCOMPARE(catalogDateText(row.FDate, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("01.01.20 12:00"));
    QCOMPARE(catalogDateText(row.FDate, QLocale(QLocale::English, QLocale::UnitedKingdom)),
             QStringLiteral("01/01/2020 12:00"));
    // A day number too large for any date gives empty text.
    QVERIFY(catalogDateText(1e300).isEmpty());
    QCOMPARE(model.data(model.index(0, CatalogFileListModel::SizeColumn), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
}

void TestCatalogFrame::equalSizesSortInCatalogOrder()
{
    CatalogFileListModel model;
    const struct
    {
        const char* name;
        qint64 size;
        double date;
    } rows[] = {{"c", 5, 2}, {"a", 5, 1}, {"d", 2, 2}, {"b", 5, 2}};
    for (int i = 0; i < 4; ++i) {
        rCatalogSub row;
        row.kind = CatalogEntryKind::File;
        row.Name = QString::fromLatin1(rows[i].name);
        row.Size = rows[i].size;
        row.FDate = rows[i].date;
        row.GroupIndex = 0;
        row.folderIndex = 0;
        row.ListIndex = i;
        model.appendRow(row);
    }
    const auto names = [&] {
        QString listed;
        for (const rCatalogSub& row : model.entries())
            listed += row.Name;
        return listed;
    };
    // Equal rows keep the catalog's order in both directions, however often sorted.
    model.sort(CatalogFileListModel::SizeColumn, Qt::AscendingOrder);
    // Ascending by size: d (2) first, then the size-5 tie in catalog order c, a, b.
    QCOMPARE(names(), QStringLiteral("dcab"));
    model.sort(CatalogFileListModel::SizeColumn, Qt::DescendingOrder);
    // Descending: d goes last, but the tie still reads c, a, b instead of being reversed.
    QCOMPARE(names(), QStringLiteral("cabd"));
    model.sort(CatalogFileListModel::SizeColumn, Qt::DescendingOrder);
    // Sorting the same way again changes nothing.
    QCOMPARE(names(), QStringLiteral("cabd"));
    model.sort(CatalogFileListModel::DateColumn, Qt::AscendingOrder);
    // Ascending by date: a (1) first, then c, d, b with date 2 in catalog order, whatever the
    // previous order was.
    QCOMPARE(names(), QStringLiteral("acdb"));
    model.sort(CatalogFileListModel::FileColumn, Qt::DescendingOrder);
    QCOMPARE(names(), QStringLiteral("dcba"));
}

void TestCatalogFrame::headerClickSortsAndToggles()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    QCOMPARE(session.rowNames(), QStringList({"one.txt", "three.txt", "two.txt"}));
    QHeaderView* header = session.frame().fileList().horizontalHeader();
    // A point inside the Size section of the header, 5 pixels from its left edge.
    const QPoint sizeHeader(header->sectionViewportPosition(CatalogFileListModel::SizeColumn) + 5,
                            header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
    // The first click sorts ascending by size (1000, 2000, 3000), the second descending.
    QCOMPARE(session.rowNames(), QStringList({"one.txt", "two.txt", "three.txt"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeHeader);
    QCOMPARE(session.rowNames(), QStringList({"three.txt", "two.txt", "one.txt"}));
}

void TestCatalogFrame::filesAreAddedRenamedAndDeleted()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    const rCatalogSub sub1 = session.nodes().entry(session.node("sub1"));
    QVERIFY(session.frame().StoreItem());

    // addFile appends to the focused folder as file index 3, after sub1's three files, and opens
    // the name editor in the file list.
    session.frame().addFile();
    QCOMPARE(session.catalog().fileCount(0, sub1.ListIndex), 4);
    const rCatalogSub added = *session.catalog().ReadFile(0, sub1.ListIndex, 3);
    QCOMPARE(added.Name, QStringLiteral("New File"));
    QCOMPARE(added.Attr, 32);
    QCOMPARE(session.frame().totalFilesPanel().text(), QStringLiteral("Total Files: 4"));
    CatalogSession::typeName(session.frame().fileList(), QStringLiteral("four.txt"));
    QCOMPARE(session.catalog().ReadFile(0, sub1.ListIndex, 3)->Name, QStringLiteral("four.txt"));
    QVERIFY(session.frame().isChanged());

    // Deleting asks nothing; the list is read again.
    const int messages = int(session.prompts.messages.size());
    session.frame().fileList().setCurrentIndex(session.frame().files().index(session.rowNamed("one.txt"), 0));
    session.frame().deleteFile();
    QCOMPARE(int(session.prompts.messages.size()), messages);
    QCOMPARE(session.rowNames(), QStringList({"four.txt", "three.txt", "two.txt"}));
    QCOMPARE(session.catalog().fileCount(0, sub1.ListIndex), 3);

    // A group focused: no file can be added.
    session.selectNodes({"New Node"});
    session.frame().addFile();
    QCOMPARE(session.frame().files().rowCount(), 0);
}

void TestCatalogFrame::filePropertiesWriteIntoTheRowsOwnFolder()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1", "sub2"});
    const rCatalogSub sub1 = session.nodes().entry(session.node("sub1"));
    const rCatalogSub sub2 = session.nodes().entry(session.node("sub2"));
    // sub1's files are kept to show that the edit lands only in x.txt's own folder, although sub1
    // was selected first.
    const std::vector<rCatalogSub> firstFolderBefore = session.catalog().readFiles(0, sub1.ListIndex);
    // x.txt is the second file of the second folder.
    session.frame().fileList().setCurrentIndex(session.frame().files().index(session.rowNamed("x.txt"), 0));
    session.frame().showFileProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Catalog Entry Properties"));
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->text(), QStringLiteral("x.txt"));
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("edtSize"))->text(), QStringLiteral("2"));
    dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("x2.txt"));
    // A leading blank and a value beyond 32 bits: the size is accepted and stored as 5000000000.
    dialog->findChild<QLineEdit*>(QStringLiteral("edtSize"))->setText(QStringLiteral(" 5000000000"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("memNote"))->setPlainText(QStringLiteral("a note"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());

    // File index 1 of sub2: the row carries its own folder index, so the write goes there.
    const rCatalogSub written = *session.catalog().ReadFile(0, sub2.ListIndex, 1);
    QCOMPARE(written.Name, QStringLiteral("x2.txt"));
    QCOMPARE(written.Size, qint64(5000000000));
    QCOMPARE(written.Note, QStringLiteral("a note"));
    QCOMPARE(session.catalog().readFiles(0, sub1.ListIndex), firstFolderBefore);
    QCOMPARE(session.frame().files().entry(session.rowNamed("x2.txt")).Note, QStringLiteral("a note"));
    QVERIFY(session.frame().isChanged());

    // "Cancel" keeps the entry as it was.
    session.frame().showFileProperties();
    dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("dropped"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    QCOMPARE(session.catalog().ReadFile(0, sub2.ListIndex, 1)->Name, QStringLiteral("x2.txt"));
}

void TestCatalogFrame::propertiesDateChangesOnlyWhenEdited_data()
{
    QTest::addColumn<QString>("date"); // typed into the date field; "none": "No Date" clicked
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QDateTime>("written"); // invalid: the day number as it was, to the last digit
    const QDateTime asItWas;
    QTest::newRow("left alone") << QString() << QString() << true << asItWas;
    QTest::newRow("typed") << "2020-01-02"
                           << "10:11:12" << true << QDateTime(QDate(2020, 1, 2), QTime(10, 11, 12));
    // Only the date is typed, so the stored time of day, milliseconds included, is kept.
    QTest::newRow("only the day typed") << "2020-01-02" << QString() << true
                                        << QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678));
    QTest::newRow("no date") << "none" << QString() << true << QDateTime();
    // A day the month does not have: Save refuses, the dialog stays open and the day number is
    // untouched.
    QTest::newRow("not a date") << "31.02.2020" << QString() << false << asItWas;
}

// The file date is shown and typed in the desktop's form; "Save" writes it only when the user
// changed it, so a day number with fractions of a second stays as it was.
void TestCatalogFrame::propertiesDateChangesOnlyWhenEdited()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, saved);
    QFETCH(QDateTime, written);
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    const rCatalogSub sub1 = session.nodes().entry(session.node("sub1"));
    rCatalogSub file = *session.catalog().ReadFile(0, sub1.ListIndex, 0);
    // A time with milliseconds, which rewriting the date without being asked would change.
    file.FDate = delphiDateTime(QDateTime(QDate(2010, 5, 6), QTime(3, 4, 5, 678)));
    QVERIFY(session.catalog().WriteFile(0, sub1.ListIndex, 0, file));
    // The record was written behind the frame's back, so the list is shown again before the row is
    // picked.
    session.frame().showSelectedFiles();
    session.frame().fileList().setCurrentIndex(session.frame().files().index(session.rowNamed(file.Name), 0));
    session.frame().showFileProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto* field = dialog->findChild<DateAndTimeField*>(QStringLiteral("dtpFileDate"));
    QVERIFY(field);
    QCOMPARE(field->moment(), QDateTime(QDate(2010, 5, 6), QTime(3, 4, 5, 678)));
    if (date == "none")
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnNoDate")), Qt::LeftButton);
    else if (!date.isEmpty())
        field->dateField().setText(date);
    if (!time.isEmpty())
        field->timeField().setText(time);
    session.prompts.messages.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    // A refused save leaves the dialog visible; a successful one closes it.
    QCOMPARE(dialog->isVisible(), !saved);
    const double stored = session.catalog().ReadFile(0, sub1.ListIndex, 0)->FDate;
    // No Date stores 0.0, a typed moment stores its own day number, and anything else must keep
    // the value written before, to the last digit.
    if (date == "none")
        QCOMPARE(stored, 0.0);
    else if (written.isValid())
        QCOMPARE(stored, delphiDateTime(written));
    else
        QCOMPARE(stored, file.FDate);
}

void TestCatalogFrame::groupPropertiesEditNameAndDescription()
{
    CatalogSession session;
    session.scanDisc();
    const std::vector<rCatalogSub> folders = session.catalog().readFolders(0);
    const rCatalog group = *session.catalog().ReadGroup(0);
    session.selectNodes({"New Node"});
    session.frame().showNodeProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    QVERIFY(dialog->showsGroup());
    QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("edtSize"))->isVisible());
    dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Photos 2020"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("memNote"))->setPlainText(QStringLiteral("The blue disc"));
    // save returns whether it wrote; the group's ID, count and folders must come through
    // unchanged.
    QVERIFY(dialog->save());

    const rCatalog written = *session.catalog().ReadGroup(0);
    QCOMPARE(written.Name, QStringLiteral("Photos 2020"));
    QCOMPARE(written.Description, QStringLiteral("The blue disc"));
    QCOMPARE(written.CItemID, group.CItemID);
    QCOMPARE(written.Count, group.Count);
    QCOMPARE(session.catalog().readFolders(0), folders);
    QCOMPARE(session.childNames({}), QStringList({"Photos 2020"}));

    // A folder shows every field.
    session.selectNodes({"sub2"});
    session.frame().showNodeProperties();
    // The same dialog switches from group to folder mode and shows the source path.
    QVERIFY(!dialog->showsGroup());
    QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("edtSize"))->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("edtSource"))->text(), session.disc(QStringLiteral("sub2")));
}

void TestCatalogFrame::propertiesRefuseNumbersThatAreNone_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("size") << "edtSize"
                          << "12a";
    QTest::newRow("attr") << "edtAttr"
                          << "";
    QTest::newRow("item id") << "edtItemID"
                             << "1.5";
    // 4294967296 is one past the largest 32-bit unsigned value, so it cannot be taken as an ID.
    QTest::newRow("parent id beyond 32 bits") << "edtParentID"
                                              << "4294967296";
}

void TestCatalogFrame::propertiesRefuseNumbersThatAreNone()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    const QByteArray before = session.catalog().storedForm();
    // Stored first, so a refused save must also leave the changed mark off.
    QVERIFY(session.frame().StoreItem());
    session.frame().showNodeProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("renamed"));
    dialog->findChild<QLineEdit*>(field)->setText(text);
    session.prompts.messages.clear();
    // The save is refused: one message quotes the text, the dialog stays open, and neither the
    // catalog nor its changed mark moves, although the name was edited too.
    QVERIFY(!dialog->save());
    QCOMPARE(session.prompts.lastMessageText(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    QVERIFY(dialog->isVisible());
    QCOMPARE(session.catalog().storedForm(), before);
    QVERIFY(!session.frame().isChanged());
}

void TestCatalogFrame::propertiesOfAnEntryThatMovedAreNotWritten()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub2"});
    session.frame().showNodeProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    QVERIFY(dialog->isVisible());
    // Deleting sub1 moves sub2 to another position: the dialog closes and can no longer write.
    session.selectNodes({"sub1"});
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.frame().deleteNode();
    QVERIFY(!dialog->isVisible());
    const QByteArray before = session.catalog().storedForm();
    dialog->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("written over"));
    // Even with a new name typed, a dialog closed by the move writes nothing.
    QVERIFY(!dialog->save());
    QCOMPARE(session.catalog().storedForm(), before);

    // Nor into the catalog of another item.
    session.selectNodes({"sub2"});
    session.frame().showNodeProperties();
    // Leaving the item closes the dialog; saving afterwards must not write into Other discs, whose
    // catalog stays empty.
    session.select(QStringLiteral("Other discs"));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->save());
    QCOMPARE(session.frame().storage().catalog()->groupCount(), 0);
}

void TestCatalogFrame::pictureIsKeptAndDropped()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    const rCatalogSub sub1 = session.nodes().entry(session.node("sub1"));
    rCatalogSub withPicture = *session.catalog().ReadFolder(0, sub1.ListIndex);
    // Picture data and its extension are written straight into sub1's record.
    withPicture.Image = QStringLiteral("iVBORw0KGgo=");
    withPicture.Ext = QStringLiteral(".png");
    session.catalog().WriteFolder(0, sub1.ListIndex, withPicture);
    session.frame().showNodeProperties();
    CatalogPropertiesDialog* dialog = session.frame().propertiesDialog();
    QVERIFY(dialog->imageFrame()->hasPictureBytes());
    QCOMPARE(dialog->imageFrame()->extension(), QStringLiteral(".png"));
    // Saving without touching the picture keeps the same bytes.
    QVERIFY(dialog->save());
    QCOMPARE(session.catalog().ReadFolder(0, sub1.ListIndex)->Image, withPicture.Image);

    // An entry without one shows none, and stores none.
    session.selectNodes({"sub2"});
    const rCatalogSub sub2 = session.nodes().entry(session.node("sub2"));
    session.frame().showNodeProperties();
    QVERIFY(!dialog->imageFrame()->hasPictureBytes());
    QVERIFY(dialog->save());
    QVERIFY(session.catalog().ReadFolder(0, sub2.ListIndex)->Image.isEmpty());
}

void TestCatalogFrame::damagedMemberIsShownEmptyAndNeverWritten()
{
    CatalogSession session;
    session.select(QStringLiteral("Elsewhere"));
    // The window is closed so the package can be changed on disk, then it is started again.
    session.window.reset();
    // A member cut off in the middle of a tag.
    const QByteArray damaged("<NWCollectionList><NWRoot1><nwCItemID>1</nwCIt");
    nw::test::writeMembers(session.packagePath, {{CatalogStorage::memberWriterName(1), damaged}});
    session.start();
    session.prompts.messages.clear();
    session.select(QStringLiteral("Discs"));
    // One message naming the item; the tree is empty and disabled.
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("\"Discs\"")));
    QCOMPARE(session.nodes().rowCount(), 0);
    QVERIFY(!session.frame().tree().isEnabled());

    // Adding and scanning do nothing on a catalog that failed to load, so nothing marks it
    // changed.
    session.frame().addChild();
    session.scanDisc();
    QVERIFY(session.frame().storage().catalog()->groupCount() == 0);
    QVERIFY(!session.frame().isChanged());
    session.select(QStringLiteral("Elsewhere"));
    // Leaving the item writes nothing over the damaged member; its bytes stay as they were.
    QCOMPARE(session.storedMember(1), damaged);
}

void TestCatalogFrame::typingFiltersEachView()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1", "sub2"});
    session.window->activateWindow();
    QTreeView& tree = session.frame().tree();
    // Typing a letter in the focused tree opens its filter box with that letter in it.
    tree.setFocus();
    QLineEdit& treeBox = session.frame().treeFilterBox();
    // The release of Ctrl+S, the package save, opens nothing.
    QTest::keyClick(&tree, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&tree, Qt::Key_S);
    QVERIFY(!treeBox.isVisible());
    QTest::keyClick(&tree, Qt::Key_D);
    QVERIFY(treeBox.isVisible());
    // Typing filters; the selection of both folders stays.
    QCOMPARE(tree.selectionModel()->selectedRows().size(), 2);
    QCOMPARE(treeBox.text(), QStringLiteral("D"));
    QTest::keyClicks(&treeBox, "ee");
    // With the filter "Dee", deep matches and sub2 does not; Escape hides the box and clears the
    // filter.
    QVERIFY(session.nodes().matchesFilter(session.node("deep")));
    QVERIFY(!session.nodes().matchesFilter(session.node("sub2")));
    QTest::keyClick(&treeBox, Qt::Key_Escape);
    QVERIFY(!treeBox.isVisible());
    QVERIFY(!session.nodes().matchesFilter(session.node("deep")));

    QTableView& list = session.frame().fileList();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Y);
    QLineEdit& fileBox = session.frame().fileFilterBox();
    QVERIFY(fileBox.isVisible());
    const CatalogFileListModel& files = session.frame().files();
    QVERIFY(files.matchesFilter(session.rowNamed("y.txt")));
    QVERIFY(!files.matchesFilter(session.rowNamed("z.txt")));
    // Matching rows are drawn in a different font from the others.
    QVERIFY(files.data(files.index(session.rowNamed("y.txt"), 0), Qt::FontRole) !=
            files.data(files.index(session.rowNamed("z.txt"), 0), Qt::FontRole));
    QTest::keyClick(&fileBox, Qt::Key_Escape);
    QVERIFY(!fileBox.isVisible());

    // Escape with the box hidden hides the window to the tray.
    QSignalSpy toTray(&session.frame(), &ItemFrame::hideToTrayRequested);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Escape);
    QCOMPARE(toTray.size(), 1);
}

void TestCatalogFrame::widthsComeFromAndGoToTheSettings()
{
    // Settings text for the session: tree width 260, File column 180, Size column 190.
    CatalogSession session(QStringLiteral("Width=1200\nCatTree=260\nCatName=180\nCatSize=190\n"));
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Discs"));
    CatalogFrame& frame = session.frame();
    QHeaderView* header = frame.fileList().horizontalHeader();
    QCOMPARE(frame.splitter().sizes().value(0), 260);
    QCOMPARE(header->sectionSize(CatalogFileListModel::FileColumn), 180);
    QCOMPARE(header->sectionSize(CatalogFileListModel::SizeColumn), 190);
    header->resizeSection(CatalogFileListModel::SizeColumn, 175);
    // A resize writes the new width straight into the window's settings.
    QCOMPARE(session.window->settings().catSize, 175);
    header->resizeSection(CatalogFileListModel::FileColumn, 20);
    // A width of 20 is raised to 100, and the raised width is what the settings store.
    QCOMPARE(header->sectionSize(CatalogFileListModel::FileColumn), 100);
    QCOMPARE(session.window->settings().catName, 100);
    // Never narrower than the sizes it shows.
    header->resizeSection(CatalogFileListModel::SizeColumn, 20);
    QVERIFY(header->sectionSize(CatalogFileListModel::SizeColumn) >
            frame.fileList().fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")));
}

QTEST_MAIN(TestCatalogFrame)
#include "tst_catalogframe.moc"

// The search lists files from every folder; choosing one opens the tree down to its folder.
void TestCatalogFrame::foundFileIsShownInItsFolder()
{
    CatalogSession session;
    session.scanDisc();
    session.selectNodes({"sub1"});
    // The search panel stays hidden until Find Files is pressed, and then hands focus to its name
    // box.
    QVERIFY(!session.frame().searchPanel().isVisibleTo(&session.frame()));
    session.frame().findFilesButton().click();
    QVERIFY(session.frame().searchPanel().isVisibleTo(&session.frame()));
    QCOMPARE(session.frame().searchPanel().focusProxy()->objectName(), QStringLiteral("edtCatSearch"));

    CatalogSearchPanel& search = session.frame().searchPanel();
    auto* name = search.findChild<QLineEdit*>(QStringLiteral("edtCatSearch"));
    QVERIFY(name);
    // Upper-case "LEAF" finds leaf.txt, with its full path and its group.
    name->setText(QStringLiteral("LEAF"));
    search.find();
    QCOMPARE(search.results().size(), size_t(1));
    const CatalogMatch leaf = search.results().front();
    QCOMPARE(leaf.path, session.disc(QStringLiteral("sub2/deep/leaf.txt")));
    QCOMPARE(leaf.group, QStringLiteral("New Node"));

    search.resultList().setCurrentIndex(search.resultList().model()->index(0, 0));
    // Return on a result focuses its folder in the tree and its file in the list.
    QTest::keyClick(&search.resultList(), Qt::Key_Return);
    const QModelIndex focused = session.frame().tree().currentIndex();
    QCOMPARE(session.nodes().entry(focused).Name, QStringLiteral("deep"));
    QCOMPARE(session.rowNames(), QStringList({"leaf.txt"}));
    QCOMPARE(session.frame().fileList().currentIndex().row(), 0);

    // Leaving the item drops the search's results with the catalog they pointed into.
    session.select(QStringLiteral("Elsewhere"));
    // The results are dropped when the item is left.
    QVERIFY(search.results().empty());
}
