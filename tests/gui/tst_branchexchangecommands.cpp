/*
 * Drives the branch export and import menu commands through a running program window, then checks
 * their outcome in written files, in the tree and in the recorded hint. A Session builds the
 * package and starts the window. It runs an action by name while a QSignalSpy on
 * BranchExchangeCommands::finished waits for the boolean outcome. Each file prompt is answered
 * from a queue filled before the trigger. The filters, suffixes and messages the prompts were
 * given are read back afterwards. The cases cover an export that carries an unsaved edit and its
 * import into another folder, a plain text file refused on import, and protected items left out of
 * an export.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/BranchExchangeCommands.h"
#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/frames/ItemFrame.h"
#include "store/ItemRecords.h"
#include "store/PackageArchive.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package with a folder holding two documents and an empty folder.
class Session : public gui::test::GuiSession
{
public:
    Session()
    {
        // Plan's rich text member is named after its ItemID, so the exported and imported copies
        // can be checked through that member.
        build([&](Package& package) {
            const TNodeData trip =
                nw::test::addItem(package, QStringLiteral("Trip"), QStringLiteral("Folder/Directory"));
            const TNodeData plan =
                nw::test::addItem(package, QStringLiteral("Plan"), QStringLiteral("Document"), trip.ItemID);
            nw::test::addItem(package, QStringLiteral("Packing"), QStringLiteral("Document"), trip.ItemID);
            nw::test::addItem(package, QStringLiteral("Inbox"), QStringLiteral("Folder/Directory"));
            QVERIFY(package
                        .writeMember(
                            {QStringLiteral("\\Rich\\rch%1.Mzx").arg(plan.ItemID), "{\\rtf1\\ansi plan text\\par}"})
                        .ok);
        });
        start();
    }

    // Expects the window to hold a BranchExchangeCommands child; the result of findChild is
    // dereferenced at once.
    BranchExchangeCommands& commands() const { return *window->findChild<BranchExchangeCommands*>(); }

    // Triggers the action and waits for its work to end; its outcome, or false without one.
    bool run(const char* action) const
    {
        // The spy is created before the trigger, so a finished signal emitted while the action is
        // still running is caught too.
        QSignalSpy finished(&commands(), &BranchExchangeCommands::finished);
        trigger(action);
        // If the signal already came during the trigger, no wait happens. Otherwise it waits up to
        // 20 seconds, and a timeout gives false.
        if (finished.isEmpty() && !finished.wait(20000))
            return false;
        // The first argument of the first emission is the outcome; any later emissions are
        // ignored.
        return finished.first().first().toBool();
    }

    QString filePath(const QString& name) const { return work.filePath(name); }
    // Counts the rows the model currently holds under the item with that caption.
    int childCount(const QString& caption) const { return model().rowCount(find(caption)); }
};

} // namespace

class TestBranchExchangeCommands : public QObject
{
    Q_OBJECT

private slots:
    void exportAndImportThroughTheTreeMenu();
    void aFileThatIsNotAPackageIsRefused();
    void lockedItemsStayBehind();
};

// The shown document's unsaved edit goes into the export; an imported folder appears under the
// focused item at once, its own children loading when it is opened.
void TestBranchExchangeCommands::exportAndImportThroughTheTreeMenu()
{
    Session session;
    session.select(QStringLiteral("Trip"));
    session.tree().expand(session.find(QStringLiteral("Trip")));
    session.select(QStringLiteral("Plan"));
    // Plan is shown in the document frame's editor. Typing there leaves an edit that has not yet
    // been saved to the package.
    auto* editor = session.window->navigator().existingFrame(DocumentItem)->findChild<QTextEdit*>();
    QVERIFY(editor);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" typed"));

    // The answer carries no suffix, so the export appends .zxx, as the hint text and the read
    // below expect.
    const QString single = session.filePath(QStringLiteral("plan"));
    session.prompts.fileAnswers.push_back(single);
    QVERIFY(session.run("mnuExportContainer"));
    // The filter offers both cases of the suffix and a fallback for all files; the default suffix
    // handed to the prompt is zxx.
    QCOMPARE(session.prompts.fileFilters.last(), QStringLiteral("Nodewright Documents (*.zxx *.ZXX);;All Files (*)"));
    QCOMPARE(session.prompts.fileSuffixes.last(), QStringLiteral("zxx"));
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Exported"));
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Saved: ") + single + QStringLiteral(".zxx"));
    QCOMPARE(BalloonHint::lastShown().milliseconds, 3000);
    // Reading the member back from the written file shows that the unsaved typing went into the
    // export.
    QVERIFY(nw::test::readMember(single + QStringLiteral(".zxx"), QStringLiteral("Rich/rch1.Mzx")).contains("typed"));

    // Exporting Trip writes the whole folder with both documents; that file is the package
    // imported next.
    const QString branch = session.filePath(QStringLiteral("trip.zxx"));
    session.select(QStringLiteral("Trip"));
    session.prompts.fileAnswers.push_back(branch);
    QVERIFY(session.run("mnuExportContainer"));

    session.select(QStringLiteral("Inbox"));
    session.prompts.fileAnswers.push_back(branch);
    // Importing with Inbox selected places the copy under Inbox.
    QVERIFY(session.run("mnuImportContainer"));
    QCOMPARE(session.prompts.fileFilters.last(), QStringLiteral("Nodewright Documents (*.zxx *.ZXX);;All Files (*)"));
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Imported"));
    // No message at all is expected, not even a note that a command is unfinished.
    QCOMPARE(session.prompts.messages.size(), 0); // nothing says the commands are unfinished
    // The import changes the open package, so the package reports itself modified.
    QVERIFY(session.window->package().isModified());
    // The focus stays on Inbox instead of moving to the new copy.
    QCOMPARE(session.current(), QStringLiteral("Inbox"));

    const QModelIndex inbox = session.find(QStringLiteral("Inbox"));
    QCOMPARE(session.model().rowCount(inbox), 1);
    const QModelIndex copy = session.model().index(0, 0, inbox);
    QCOMPARE(copy.data().toString(), QStringLiteral("Trip"));
    // The copied folder reports children before it is expanded; expanding it loads its two
    // documents.
    QVERIFY(session.model().hasChildren(copy));
    session.tree().expand(copy);
    QCOMPARE(session.model().rowCount(copy), 2);
    // ItemIdRole gives the copy's own item ID. Its caption and its rich text member are then
    // looked up by that ID.
    const qint32 copiedPlan = session.model().index(1, 0, copy).data(ItemTreeModel::ItemIdRole).toInt();
    QCOMPARE(session.record(copiedPlan).Caption, QStringLiteral("Plan"));
    QVERIFY(session.member(QStringLiteral("Rich/rch%1.Mzx").arg(copiedPlan)).contains("typed"));

    // The copy is shown as any item is.
    session.tree().setCurrentIndex(session.model().index(1, 0, copy));
    // Selecting the copy makes the navigator show it, and the same editor then holds the copy's
    // text with the typing.
    QCOMPARE(session.window->navigator().shownItem()->ItemID, copiedPlan);
    QVERIFY2(editor->toPlainText().contains(QLatin1String("typed")), qPrintable(editor->toPlainText()));
}

void TestBranchExchangeCommands::aFileThatIsNotAPackageIsRefused()
{
    Session session;
    // A plain text file is offered as the import source.
    const QString path = session.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some text");
    file.close();

    session.select(QStringLiteral("Inbox"));
    session.prompts.fileAnswers.push_back(path);
    // run returns the outcome carried by finished, which is false for a refused file.
    QVERIFY(!session.run("mnuImportContainer"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages.last().kind, QStringLiteral("warning"));
    // The single warning must name the refused path.
    QVERIFY2(session.prompts.lastMessageText().contains(path), qPrintable(session.prompts.lastMessageText()));
    // A refused import adds nothing to Inbox and leaves the package unmodified.
    QCOMPARE(session.childCount(QStringLiteral("Inbox")), 0);
    QVERIFY(!session.window->package().isModified());
}

// Only what was opened in this run leaves the package: a locked item stays behind with
// everything below it, and a locked item is not exported at all.
void TestBranchExchangeCommands::lockedItemsStayBehind()
{
    // A plain GuiSession is used here, so this package can be built with locked items.
    gui::test::GuiSession session;
    session.build([&](Package& package) {
        const TNodeData shelf = nw::test::addItem(package, QStringLiteral("Shelf"), QStringLiteral("Folder/Directory"));
        nw::test::addItem(package, QStringLiteral("Open note"), QStringLiteral("Document"), shelf.ItemID);
        // The trailing argument sets a password. Diary and Vault lie under Shelf locked, Inside
        // sits in Vault, and Safe is a locked root item.
        nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Contact"), shelf.ItemID,
                          QStringLiteral("pw"));
        const TNodeData vault = nw::test::addItem(package, QStringLiteral("Vault"), QStringLiteral("Folder/Directory"),
                                                  shelf.ItemID, QStringLiteral("pw"));
        nw::test::addItem(package, QStringLiteral("Inside"), QStringLiteral("Contact"), vault.ItemID);
        nw::test::addItem(package, QStringLiteral("Safe"), QStringLiteral("Contact"), 0, QStringLiteral("pw"));
    });
    session.start();
    session.tree().expand(session.find(QStringLiteral("Shelf")));
    // Diary was opened with its password in this run; Vault was not.
    session.model().nodeData(session.find(QStringLiteral("Diary")))->AccessMark = TNodeData::dontAskMark();
    BranchExchangeCommands& commands = *session.window->findChild<BranchExchangeCommands*>();

    const QString target = session.work.filePath(QStringLiteral("shelf.zxx"));
    session.select(QStringLiteral("Shelf"));
    session.prompts.fileAnswers.push_back(target);
    // The spy and the wait are written out here because the run helper belongs to the other
    // Session class.
    QSignalSpy finished(&commands, &BranchExchangeCommands::finished);
    session.trigger("mnuExportContainer");
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.first().first().toBool());
    // One message reports the export. Vault is the one item counted, and Inside is left out with
    // it without being counted.
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY2(session.prompts.lastMessageText().contains(QLatin1String("1 protected item left out")),
             qPrintable(session.prompts.lastMessageText()));

    // Reopens the written file as a package, so its main list can show what was exported.
    Package exported(nw::test::packageOptions());
    QVERIFY(exported.OpenPackage(target).ok);
    QStringList captions;
    // Walks the main list in stored order; the expected list puts the parent before its children.
    for (int position = 0; position < exported.mainList().count(); ++position)
        captions << ReadItemRecord(position, exported.mainList())->Caption;
    // Vault and its child Inside are absent, while the unlocked Diary is present.
    QCOMPARE(captions, QStringList({"Shelf", "Open note", "Diary"}));

    session.prompts.messages.clear();
    session.select(QStringLiteral("Safe"));
    session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("safe.zxx")));
    // Selecting a locked item directly is refused with one message before any file is written, so
    // no finished wait is needed.
    session.trigger("mnuExportContainer");
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("\"Safe\" is protected")));
    QVERIFY(!QFile::exists(session.work.filePath(QStringLiteral("safe.zxx"))));
}

QTEST_MAIN(TestBranchExchangeCommands)
#include "tst_branchexchangecommands.moc"
