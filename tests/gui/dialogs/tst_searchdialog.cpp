/*
 * Qt Test cases that drive the program's search dialog through a GuiSession built on a small
 * package: three plain documents, one password-protected document, a contact and, if asked, many
 * extra documents. Each test builds the package, starts the window, opens the dialog from the
 * "mnuSearch" action and then works its controls, which it finds by object name. It checks the
 * tree selection, the rich editor's selection, the hit list, the balloon hint and the stored
 * settings. Searches finish asynchronously, so tests wait with QTRY_ macros until isSearching() is
 * false before they read results.
 */
#include "GuiSession.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/SearchRun.h"
#include "gui/dialogs/SearchDialog.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/frames/rich/RichFrame.h"
#include "types/contacts/ContactStorage.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfWriter.h"
#include "types/search/SearchHistory.h"

#include "store/Package.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

using namespace nw;
using namespace nw::gui;

namespace {

// Holds "fox" twice, at offsets 16 and 45, so a first search selects the first one and Find All
// lists two rows for Beta; tests derive these offsets with indexOf and lastIndexOf rather than
// hard-coding them.
const QString betaText = QStringLiteral("the quick brown fox jumps over the lazy dog; fox again");

// Wraps plain text in a QTextDocument and converts it with RtfWriter, because document items are
// stored as RTF.
QByteArray rtfOf(const QString& text)
{
    QTextDocument document;
    document.setPlainText(text);
    return RtfWriter::write(document);
}

// The program on a package of documents, a contact and a protected document.
class Session : public gui::test::GuiSession
{
public:
    // Items are added in the order Alpha, Beta, Gamma, Locked, Jean, then the extras, and the
    // hit-list assertions rely on that tree order. Each extra is named with a four-digit
    // zero-padded number (i = 7 gives "Pile 0007") and contains "fox", so build(400) adds 400 more
    // hits.
    void build(int extraDocuments = 0)
    {
        GuiSession::build([&](Package& package) {
            RichStorage rich(package);
            // Adds a Document item, with a password when one is given, and queues its RTF content
            // to be stored on the next save.
            const auto document = [&](const QString& caption, const QString& text, const QString& password = {}) {
                const TNodeData item = nw::test::addItem(package, caption, QStringLiteral("Document"), 0, password);
                rich.storeItemWithNextSave(item, rtfOf(text), 0, 0);
            };
            document(QStringLiteral("Alpha"), QStringLiteral("nothing here"));
            document(QStringLiteral("Beta"), betaText);
            document(QStringLiteral("Gamma"), QStringLiteral("a third fox"));
            // The only protected item; its text matches both "fox" and "hidden", yet the tests
            // expect it to be left out unless its AccessMark is set.
            document(QStringLiteral("Locked"), QStringLiteral("a hidden fox"), QStringLiteral("pw"));
            TNodeData jean = nw::test::addItem(package, QStringLiteral("Jean"), QStringLiteral("Contact"));
            Contact contact;
            contact.name = QStringLiteral("Jean");
            contact.city = QStringLiteral("Paris");
            // requireOk fails the test at once if storing the contact does not succeed.
            nw::test::requireOk(ContactStorage(package).StoreItem(jean, contact, 0));
            for (int i = 0; i < extraDocuments; ++i)
                document(QStringLiteral("Pile %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("one more fox"));
        });
    }

    // Returns the first SearchDialog under the main window after the menu action, or null if the
    // action created none.
    SearchDialog* open()
    {
        trigger("mnuSearch");
        return window->findChild<SearchDialog*>();
    }
    // Returns null when no child has that name and type, so tests that depend on a control's
    // presence verify the pointer first.
    template <typename T> T* control(SearchDialog* dialog, const char* name)
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    RichFrame* richFrame() const { return window->findChild<RichFrame*>(QStringLiteral("TFrame1")); }
};

} // namespace

class TestSearchDialog : public QObject
{
    Q_OBJECT

private slots:
    // Clears the remembered balloon so each test sees only the hints it caused itself.
    void init() { BalloonHint::forgetLastShown(); }
    void everyControlAndTheSettings();
    void searchFindsTheNextHitAndSelectsIt();
    void treeViewUntickedDoesNothing();
    void contactFieldIsFoundExactly();
    void findAllListsHitsAndGoesToThem();
    void shownEditorKeepsItsContentAndModifiedState();
    void unlockedItemsOnlyAndNeverWithSkipPasswords();
    void longSearchShowsProgressAndCancels();
};

void TestSearchDialog::everyControlAndTheSettings()
{
    Session session;
    session.build();
    const QString history = SearchHistory::encode({QStringLiteral("older"), QStringLiteral("oldest")});
    // SDoc=0 leaves Documents unticked while the other keys tick their boxes, and SList supplies
    // the encoded two-entry history.
    session.start(QStringLiteral("STree=1\nSDoc=0\nSContact=1\nSCalendar=1\nSCatalog=1\nSList=%1\n").arg(history));
    SearchDialog* dialog = session.open();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->objectName(), QStringLiteral("TfrmSearch"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Search"));
    QCOMPARE(session.control<QTabWidget>(dialog, "pcSearch")->tabText(0), QStringLiteral("General"));

    // Expected caption, enabled and checked state of each box on opening; Backwards and Filter
    // start disabled.
    const struct
    {
        const char* name;
        const char* caption;
        bool enabled;
        bool checked;
    } boxes[] = {
        {"cbCaseSens", "Case Sensitive", true, false},
        {"cbWhole", "Whole Words", true, false},
        {"cbSkipPassword", "Skip Passwords", true, false},
        {"cbBackwards", "Backwards", false, false},
        {"cbFilter", "Filter", false, false},
        {"cbTreeView", "Tree View", true, true},
        {"cbDocuments", "Documents", true, false},
        {"cbContacts", "Contacts", true, true},
        {"cbCalender", "Calendar", true, true},
        {"cbSyntax", "Syntax", true, false},
        {"cbArchive", "Archive", true, false},
        {"cbSpreadsheet", "Spreadsheet", true, false},
        {"cbCatalog", "Catalog", true, true},
    };
    for (const auto& box : boxes) {
        auto* check = session.control<QCheckBox>(dialog, box.name);
        QVERIFY2(check, box.name);
        QCOMPARE(check->text(), QString::fromLatin1(box.caption));
        QCOMPARE(check->isEnabled(), box.enabled);
        QCOMPARE(check->isChecked(), box.checked);
    }
    auto* filter = session.control<QComboBox>(dialog, "cbxFilter");
    QVERIFY(!filter->isEnabled());
    QCOMPARE(filter->count(), 3);
    QCOMPARE(session.control<QPushButton>(dialog, "btnSearch")->text(), QStringLiteral("Search"));
    QCOMPARE(session.control<QPushButton>(dialog, "btnFindAll")->text(), QStringLiteral("Find All"));
    QVERIFY(session.control<QPushButton>(dialog, "btnCancel"));
    QVERIFY(session.control<QTreeWidget>(dialog, "lvHits"));
    auto* search = session.control<QComboBox>(dialog, "cbSearch");
    QVERIFY(search->isEditable());
    // QTRY because focus reaches the combo box only after the dialog has been shown.
    QTRY_VERIFY(search->hasFocus());
    QCOMPARE(dialog->history(), QStringList({"older", "oldest"}));
    QVERIFY(search->currentText().isEmpty());

    // "Search" stores the boxes and puts the text first in the history; again it moves to the top.
    session.control<QCheckBox>(dialog, "cbDocuments")->setChecked(true);
    session.control<QCheckBox>(dialog, "cbCatalog")->setChecked(false);
    session.control<QCheckBox>(dialog, "cbSyntax")->setChecked(true);
    // "oldest" is already second in the history; after Search it moves to the top instead of
    // appearing twice, giving oldest, older.
    search->setEditText(QStringLiteral("oldest"));
    QTest::mouseClick(session.control<QPushButton>(dialog, "btnSearch"), Qt::LeftButton);
    // The settings are read only once the search has finished.
    QTRY_VERIFY(!dialog->isSearching());
    const AppSettings& settings = session.window->settings();
    QVERIFY(settings.searchDoc);
    QVERIFY(!settings.searchCatalog);
    QVERIFY(settings.searchSyntax);
    QVERIFY(settings.searchContact);
    QCOMPARE(dialog->history(), QStringList({"oldest", "older"}));
    QCOMPARE(SearchHistory::decode(settings.searchList), QStringList({"oldest", "older"}));
    QCOMPARE(search->currentText(), QStringLiteral("oldest"));

    // The settings file gets them when the program closes.
    session.window->close();
    // Reads back the settings file written when the window closed.
    const AppSettings written = loadAppSettings(session.program.path());
    QCOMPARE(SearchHistory::decode(written.searchList), QStringList({"oldest", "older"}));
    QVERIFY(written.searchSyntax);
    QVERIFY(!written.searchCatalog);
}

void TestSearchDialog::searchFindsTheNextHitAndSelectsIt()
{
    Session session;
    session.build();
    session.start();
    session.select(QStringLiteral("Alpha"));
    SearchDialog* dialog = session.open();
    auto* search = session.control<QComboBox>(dialog, "cbSearch");
    QTRY_VERIFY(search->hasFocus());
    // Upper-case "FOX" still matches the lower-case text, with Case Sensitive left unticked.
    QTest::keyClicks(search, QStringLiteral("FOX"));
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(session.current(), QStringLiteral("Beta"));
    QTRY_VERIFY(!dialog->isSearching());
    // A hit from Search hides the dialog, and the editor receives the selection at offset 16 and
    // keyboard focus.
    QVERIFY(!dialog->isVisible());
    RichFrame* frame = session.richFrame();
    QCOMPARE(frame->editor().textCursor().selectedText(), QStringLiteral("fox"));
    QCOMPARE(frame->editor().textCursor().selectionStart(), betaText.indexOf(QLatin1String("fox")));
    QTRY_VERIFY(frame->editor().hasFocus());
    // Selecting the hit must not mark the frame as changed.
    QVERIFY(!frame->isChanged());

    // "Search Again" goes on from the item found, without the dialog, and never wraps around.
    session.trigger("mnuSearchAgain");
    QTRY_COMPARE(session.current(), QStringLiteral("Gamma"));
    QTRY_VERIFY(!dialog->isSearching());
    QVERIFY(!dialog->isVisible());
    // Past Gamma nothing else matches; the balloon reports this for 2000 ms and the selection
    // stays on Gamma.
    session.trigger("mnuSearchAgain");
    QTRY_VERIFY(!dialog->isSearching());
    QTRY_COMPARE(BalloonHint::lastShown().text, QStringLiteral("Search string not found"));
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Search"));
    QCOMPARE(BalloonHint::lastShown().milliseconds, 2000);
    QCOMPARE(session.current(), QStringLiteral("Gamma"));
}

void TestSearchDialog::treeViewUntickedDoesNothing()
{
    Session session;
    session.build();
    session.start();
    session.select(QStringLiteral("Alpha"));
    SearchDialog* dialog = session.open();
    session.control<QCheckBox>(dialog, "cbTreeView")->setChecked(false);
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("fox"));
    // With Tree View unticked, FindNext starts no search at all: isSearching is already false, and
    // after a short wait the selection, balloon and visible dialog are all unchanged.
    dialog->FindNext();
    QVERIFY(!dialog->isSearching());
    QTest::qWait(50);
    QCOMPARE(session.current(), QStringLiteral("Alpha"));
    QVERIFY(BalloonHint::lastShown().text.isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestSearchDialog::contactFieldIsFoundExactly()
{
    Session session;
    session.build();
    session.start();
    session.select(QStringLiteral("Alpha"));
    SearchDialog* dialog = session.open();
    session.control<QCheckBox>(dialog, "cbContacts")->setChecked(true);
    auto* search = session.control<QComboBox>(dialog, "cbSearch");
    // Lower-case "paris" is not found in the contact while "Paris" is, even though Case Sensitive
    // is not ticked.
    search->setEditText(QStringLiteral("paris"));
    dialog->FindNext();
    QTRY_VERIFY(!dialog->isSearching());
    QTRY_COMPARE(BalloonHint::lastShown().text, QStringLiteral("Search string not found"));
    search->setEditText(QStringLiteral("Paris"));
    dialog->FindNext();
    QTRY_COMPARE(session.current(), QStringLiteral("Jean"));
    // The item shown after the hit is a contact, so the contact frame is the one displayed.
    QCOMPARE(session.window->navigator().shownItem()->ItemType, qint32(ContactItem));
}

void TestSearchDialog::findAllListsHitsAndGoesToThem()
{
    Session session;
    session.build();
    session.start();
    // The search starts with Gamma selected, yet the list covers the whole tree from the top.
    session.select(QStringLiteral("Gamma"));
    SearchDialog* dialog = session.open();
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("fox"));
    QTest::mouseClick(session.control<QPushButton>(dialog, "btnFindAll"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isSearching());
    auto* list = session.control<QTreeWidget>(dialog, "lvHits");
    // From the top of the tree, every occurrence; the locked item is left out.
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Beta"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("document"));
    // Third column is the context: the text up to 40 characters past the hit; here 16 + 3 + 40 =
    // 59 exceeds Beta's 54 characters, so the whole text is expected.
    QCOMPARE(list->topLevelItem(0)->text(2), betaText.left(betaText.indexOf(QLatin1String("fox")) + 3 + 40));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Beta"));
    QVERIFY(list->topLevelItem(1)->text(2).endsWith(QLatin1String("fox again")));
    QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("Gamma"));
    QCOMPARE(session.control<QLabel>(dialog, "lblHits")->text(), QStringLiteral("3 hits"));
    QVERIFY(dialog->isVisible());
    // Find All keeps the dialog open and leaves the tree selection where it was.
    QCOMPARE(session.current(), QStringLiteral("Gamma"));

    // A double click goes to the hit: its item, and in a document the hit itself.
    QTreeWidgetItem* second = list->topLevelItem(1);
    const QRect rect = list->visualItemRect(second);
    // A single click first selects the row, then the double click opens it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(session.current(), QStringLiteral("Beta"));
    RichFrame* frame = session.richFrame();
    // The second hit in Beta is selected at offset 45, the last "fox".
    QCOMPARE(frame->editor().textCursor().selectionStart(), betaText.lastIndexOf(QLatin1String("fox")));
    QCOMPARE(frame->editor().textCursor().selectedText(), QStringLiteral("fox"));
    QVERIFY(dialog->isVisible());
    QVERIFY(!frame->isChanged());
}

// The search reads the stored content through the storage: the editor of the shown item keeps
// its unsaved edit, its modified state, and the package file stays as it was.
void TestSearchDialog::shownEditorKeepsItsContentAndModifiedState()
{
    Session session;
    session.build();
    session.start();
    session.select(QStringLiteral("Beta"));
    RichFrame* frame = session.richFrame();
    QTextCursor cursor(frame->editor().document());
    cursor.movePosition(QTextCursor::End);
    frame->editor().setTextCursor(cursor);
    QTest::keyClicks(&frame->editor(), QStringLiteral(" unsaved"));
    const QString edited = frame->editor().toPlainText();
    QCOMPARE(edited, betaText + QStringLiteral(" unsaved"));
    QVERIFY(frame->isChanged());
    // The package file's bytes are kept so the end of the test can show that searching wrote
    // nothing to disk.
    const QByteArray fileBefore = nw::test::fileBytes(session.packagePath);

    SearchDialog* dialog = session.open();
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("fox"));
    dialog->findAll();
    QTRY_VERIFY(!dialog->isSearching());
    QCOMPARE(session.control<QTreeWidget>(dialog, "lvHits")->topLevelItemCount(), 3);
    // What is stored is searched; the edit not stored yet is not.
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("unsaved"));
    dialog->findAll();
    QTRY_VERIFY(!dialog->isSearching());
    QCOMPARE(session.control<QTreeWidget>(dialog, "lvHits")->topLevelItemCount(), 0);

    QCOMPARE(frame->editor().toPlainText(), edited);
    QVERIFY(frame->isChanged());
    QVERIFY(frame->isModified());
    QCOMPARE(frame->shownItem()->Caption, QStringLiteral("Beta"));
    QCOMPARE(session.current(), QStringLiteral("Beta"));
    QCOMPARE(nw::test::fileBytes(session.packagePath), fileBefore);
}

void TestSearchDialog::unlockedItemsOnlyAndNeverWithSkipPasswords()
{
    Session session;
    session.build();
    session.start();
    SearchDialog* dialog = session.open();
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("hidden"));
    // Runs Find All, waits for it to finish and returns the row count. The inner lambda is needed
    // because QTRY_VERIFY returns from its enclosing function on failure, which must return void,
    // while this lambda returns an int.
    const auto listed = [&] {
        dialog->findAll();
        [&] { QTRY_VERIFY(!dialog->isSearching()); }();
        return session.control<QTreeWidget>(dialog, "lvHits")->topLevelItemCount();
    };
    QCOMPARE(listed(), 0);

    // Given its password in this run (as the prompt marks it), the item is searched...
    const QModelIndex locked = session.find(QStringLiteral("Locked"));
    // Setting the mark to dontAskMark marks the item as already opened with its password in this
    // run.
    session.model().nodeData(locked)->AccessMark = TNodeData::dontAskMark();
    QCOMPARE(listed(), 1);
    // ...unless protected items are skipped.
    session.control<QCheckBox>(dialog, "cbSkipPassword")->setChecked(true);
    QCOMPARE(listed(), 0);
}

void TestSearchDialog::longSearchShowsProgressAndCancels()
{
    Session session;
    // 400 extras plus Beta's two hits and Gamma's one make 403 possible hits, so any count below
    // 403 shows the search was cancelled before the end.
    session.build(400);
    session.start();
    SearchRun::setTimingForTesting(0, 0);
    // The scope guard resets the timing when the test exits, even if it fails, so other tests keep
    // the normal values.
    const auto restore = qScopeGuard([] { SearchRun::setTimingForTesting(40, 400); });
    SearchDialog* dialog = session.open();
    session.control<QComboBox>(dialog, "cbSearch")->setEditText(QStringLiteral("fox"));
    dialog->findAll();
    // findAll returns while the search is still running; the work continues from the event loop.
    QVERIFY(dialog->isSearching());
    // One item a slice; between slices the window's events are handled, a slice at a time here.
    auto* progress = session.window->findChild<QProgressDialog*>(QStringLiteral("SearchProgress"));
    QVERIFY(progress);
    QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
    auto* list = session.control<QTreeWidget>(dialog, "lvHits");
    // Handles events for at most 1000 rounds, stopping once the progress dialog is visible and at
    // least one hit has been listed.
    for (int turn = 0; turn < 1000 && !(progress->isVisible() && list->topLevelItemCount() > 0); ++turn)
        QCoreApplication::processEvents();
    QVERIFY(progress->isVisible());
    QVERIFY(progress->value() > 0);
    QVERIFY(dialog->isSearching());
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isSearching());
    const int rows = list->topLevelItemCount();
    QVERIFY2(rows > 0 && rows < 403, qPrintable(QString::number(rows)));
    QVERIFY(session.control<QLabel>(dialog, "lblHits")->text().endsWith(QLatin1String("(cancelled)")));
    // The progress dialog is destroyed, not just hidden, once the cancelled search has ended.
    QTRY_VERIFY(!session.window->findChild<QProgressDialog*>(QStringLiteral("SearchProgress")));
}

QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
