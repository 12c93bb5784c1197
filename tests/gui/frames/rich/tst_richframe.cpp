/*
 * Tests the rich text frame inside the running main window. Each test builds a package file with
 * two document items, starts a GuiSession on it, and selects items in the tree. It drives the
 * editor with QTest keys and mouse events, clicks tool buttons found by object name, and queues
 * answers on the session's prompts for dialogs, files, texts, colours and questions. Leaving an
 * item or saving writes the editor's text as RTF into a package member, which tests read back with
 * RtfReader while comparing record dates with the stamp set at build time. Other tests call the
 * frame's helpers directly, and failed writes are simulated through
 * PackageArchive::failWritesAfterForTesting.
 */
#include "CliTestSupport.h"
#include "GuiSession.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/frames/rich/RichContextMenu.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/frames/rich/RichFileCommands.h"
#include "gui/frames/rich/RichFormatBar.h"
#include "gui/frames/rich/RichFrame.h"
#include "gui/frames/rich/RichSearch.h"
#include "gui/frames/rich/RichStatusBar.h"
#include "gui/frames/rich/RichTableCommands.h"
#include "gui/spell/SpellCheckDialog.h"
#include "gui/spell/SpellDictionaries.h"
#include "types/rich/RichLinks.h"

#include "store/ItemRecords.h"
#include "store/PackageArchive.h"
#include "types/rich/RichExport.h"
#include "types/rich/RichFormat.h"
#include "types/rich/RichListLabels.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>

using namespace nw;
using namespace nw::gui;

namespace {

// The stamp every item gets at build time; any later write of an item's record replaces it, so a
// differing ModifyDate shows the item was touched.
const QString oldDate = QStringLiteral("2001\\01\\02");

// As the editor stores a text: at its default size of 10 points.
QByteArray rtfOf(const QString& text)
{
    QTextDocument document;
    QFont font = document.defaultFont();
    // The default font is set to 10 points before writing, so the RTF carries the same size as
    // text the editor stores.
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setPlainText(text);
    return RtfWriter::write(document);
}

QString textOf(const QByteArray& rtf)
{
    QTextDocument document;
    // Only the plain text is returned, so tests compare words and ignore formatting.
    RtfReader::read(rtf, document);
    return document.toPlainText();
}

// The program on a package of documents. Every item is dated long ago, so a touch shows.
class Session : public gui::test::GuiSession
{
public:
    // Documents "Notes" (1) and "Other" (2); Notes holds `notesText` with its caret record.
    void build(const QString& notesText = QStringLiteral("first line\nsecond line"), int caretLine = 1,
               int caretColumn = 3)
    {
        // The package is written in two passes: first the two items, each record rewritten with
        // oldDate, then item 1's rich text on the reopened file.
        GuiSession::build([](Package& package) {
            for (const QString& caption : {QStringLiteral("Notes"), QStringLiteral("Other")}) {
                TNodeData item = nw::test::addItem(package, caption, QStringLiteral("Document"));
                item.ModifyDate = oldDate;
                nw::test::requireOk(WriteItemRecord(package.mainList(), item, parentFromData));
            }
        });
        // The RTF and the caret record are stored through RichStorage for item 1, then saved back
        // to the same file.
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        TNodeData notes;
        notes.ItemID = 1;
        nw::test::requireOk(RichStorage(package).StoreItem(notes, rtfOf(notesText), caretLine, caretColumn));
        // QVERIFY in a helper returns only from build, so a failed save is reported but the
        // calling test goes on.
        QVERIFY(package.SavePackage(withoutExtension(packagePath)).ok);
    }

    // DontFocusOut=0 is the default extra setting, and callers that pass their own settings
    // include it again.
    void start(const QString& extraSettings = QStringLiteral("DontFocusOut=0\n"))
    {
        GuiSession::start(extraSettings);
        // The frame is found by its object name "TFrame1"; without it, start fails and every test
        // using frame would stop.
        frame = window->findChild<RichFrame*>(QStringLiteral("TFrame1"));
        QVERIFY(frame);
    }

    using GuiSession::member;
    // Maps an item id to its member name through RichStorage and reads it with the base overload
    // that the using line brings in.
    QByteArray member(qint32 itemId) const { return member(RichStorage::memberName(itemId)); }
    RichEditor& editor() { return frame->editor(); }
    QToolButton* button(const char* name) { return frame->findChild<QToolButton*>(QString::fromLatin1(name)); }
    void setText(const QString& text)
    {
        // The modified flag is cleared after setting the text, so a test starts from an unchanged
        // document.
        editor().setPlainText(text);
        editor().document()->setModified(false);
    }
    // The format of the character at a position of the document.
    QTextCharFormat formatAt(int position)
    {
        QTextCursor cursor(editor().document());
        cursor.setPosition(position);
        // Selecting exactly that character makes charFormat report its own format; with no
        // selection it would report the character before the position.
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return cursor.charFormat();
    }
    void caretTo(int block, int column = 0)
    {
        // The column is added to the block's start position; nothing keeps it within the block.
        QTextCursor cursor(editor().document()->findBlockByNumber(block));
        cursor.setPosition(cursor.position() + column);
        editor().setTextCursor(cursor);
    }

    // Null until start finds the frame.
    RichFrame* frame = nullptr;
};

} // namespace

// QTest runs the private slots in the order declared. Each test builds and starts its own Session,
// so no test shares a package or a window with another.
class TestRichFrame : public QObject
{
    Q_OBJECT

private slots:
    void showPlacesTheCaretWithoutChanging();
    void paragraphDialogSetsModifiedOnlyForAChange();
    void insertObjectInsertsAPictureThatIsStored();
    void pasteSpecialOffersTheClipboardsFormats();
    void printWritesTheDocumentToThePrinter();
    void typedTextIsStoredWhenLeaving();
    void damagedMemberIsNeverStoredOverUnasked();
    void damagedMemberIsReplacedWhenTheUserSaysSo();
    void focusLeavingTheEditorStoresOnce();
    void leavingWithoutAChangeWritesNothing();
    void untickedSaveLosesTheEdit();
    void frameHostedElsewhereStoresNothing();
    void failedStoreReportsAndKeepsTheChange();
    void grepMarksEveryOccurrenceUntilTheNextKey();
    void itemLinkFocusesTheItem();
    void badItemLinkGivesAMessage();
    void resolveLinks_data();
    void resolveLinks();
    void lineDeletingKeys_data();
    void lineDeletingKeys();
    void groupedNumbers_data();
    void groupedNumbers();
    void statusBarCountsWithGroups();
    void statusBarFollowsEveryChange_data();
    void statusBarFollowsEveryChange();
    void exportsWriteTheFiles();
    void protectedTextRefusesTyping();
    void spellingCheckEndsWhenTheItemIsLeft();
    void sourceColouringColoursTheSelection();
    void protectedTextRefusesEveryEditingPath_data();
    void protectedTextRefusesEveryEditingPath();
    void toolbarFollowsTheSelectionWithoutChanging();
    void wordListInsertsTheChosenWord();
    void wordListIsFoundWhereTheSettingPoints_data();
    void wordListIsFoundWhereTheSettingPoints();
    void importReplacesTheContent_data();
    void importReplacesTheContent();
    void releasedKeys();
    void numberedListsTakeTheirLevelsWithTab();
    void tablesAreFilledWithTabAndMerged();
    void tablesAndListsTravelThroughTheClipboard();
    void listsFromThreeKeepTheirNumbers();
    void copiedTextKeepsTheEditorsSize();
};

void TestRichFrame::showPlacesTheCaretWithoutChanging()
{
    Session session;
    session.build();
    session.start();
    session.select(QStringLiteral("Notes"));
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("first line\nsecond line"));
    QCOMPARE(session.editor().textCursor().blockNumber(), 1);
    QCOMPARE(session.editor().textCursor().positionInBlock(), 3);
    QVERIFY(session.editor().hasFocus());
    // Showing an item is no edit: the frame and the document stay unmodified, there is no undo
    // step, and the package is unmodified.
    QVERIFY(!session.frame->isModified());
    QVERIFY(!session.editor().document()->isModified());
    QVERIFY(!session.editor().document()->isUndoAvailable());
    QVERIFY(!session.frame->isChanged());
    // Panel 0 counts lines and panel 2 is where "Modified" appears, here empty.
    QCOMPARE(session.frame->statusBar().panelText(0), QStringLiteral("Line Count: 2"));
    QCOMPARE(session.frame->statusBar().panelText(2), QString());
    QVERIFY(!session.window->package().isModified());
}

void TestRichFrame::typedTextIsStoredWhenLeaving()
{
    Session session;
    session.build(QStringLiteral("abc"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // Column 3 is the end of "abc", so the typing appends.
    session.caretTo(0, 3);
    QTest::keyClicks(&session.editor(), QStringLiteral(" typed"));
    QTest::keyClick(&session.editor(), Qt::Key_Return);
    QTest::keyClicks(&session.editor(), QStringLiteral("more"));
    // Typing alone shows Modified and enables undo; nothing is stored yet.
    QCOMPARE(session.frame->statusBar().panelText(2), QStringLiteral("Modified"));
    QVERIFY(session.frame->isChanged());
    QVERIFY(session.button("btnUndo")->isEnabled());

    // Selecting another item is what stores the text: item 1's member holds it and its record gets
    // a new date, while item 2 keeps oldDate. No message may appear.
    session.select(QStringLiteral("Other"));
    QCOMPARE(textOf(session.member(1)), QStringLiteral("abc typed\nmore"));
    QVERIFY(session.record(1).ModifyDate != oldDate);
    QCOMPARE(session.record(2).ModifyDate, oldDate);
    QVERIFY(session.window->package().isModified());
    QVERIFY(session.prompts.messages.isEmpty());

    session.select(QStringLiteral("Notes"));
    // Coming back shows the stored text with the stored caret, in block 1 after "more".
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("abc typed\nmore"));
    QCOMPARE(session.editor().textCursor().blockNumber(), 1);
    QCOMPARE(session.editor().textCursor().positionInBlock(), 4);
    QVERIFY(!session.frame->isModified());
    // Typed at the editor's size, shown again at it (not at the 12 points of RTF without a size).
    QTextDocument* document = session.editor().document();
    // Every fragment holding typed text must resolve to 10 points against the document's default
    // font.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(QLatin1String("typed")) || it.fragment().text() == QLatin1String("more"))
                QCOMPARE(it.fragment().charFormat().font().resolve(document->defaultFont()).pointSizeF(), 10.0);
        }
    }
}

void TestRichFrame::damagedMemberIsNeverStoredOverUnasked()
{
    Session session;
    session.build(QStringLiteral("precious words"), 0, 0);
    // The member's data is damaged before start, so Notes cannot be read. The file's bytes are
    // kept to show later that the save rewrote the file.
    QVERIFY(nw::test::corruptMemberData(session.packagePath, QStringLiteral("Rich/rch1.Mzx")));
    const QByteArray before = nw::test::fileBytes(session.packagePath);
    session.start();
    // The queued No declines replacing the damaged member.
    session.prompts.questionAnswers.push_back(QMessageBox::No);
    session.select(QStringLiteral("Notes"));
    // Read-only at once; the question comes when the page is shown.
    QVERIFY(session.editor().isReadOnly());
    // QTRY lets the event loop run until the question has been asked.
    QTRY_COMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages.first().kind, QStringLiteral("question"));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("\"Notes\" cannot be read")));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("Rich/rch1.Mzx")));
    QVERIFY(session.editor().isReadOnly());
    session.editor().setFocus();
    // Typing in the read-only editor changes nothing, so isChanged stays false and StoreItem
    // succeeds without anything to write.
    QTest::keyClicks(&session.editor(), QStringLiteral("typed over"));
    QVERIFY(!session.frame->isChanged());
    QVERIFY(session.frame->StoreItem());

    session.select(QStringLiteral("Other"));
    QVERIFY(!session.editor().isReadOnly());
    // Leaving Notes did not write its record, so its date is still oldDate.
    QCOMPARE(session.record(1).ModifyDate, oldDate);
    session.window->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    // The save rewrote the parts, never the member.
    PackageArchive archive(session.packagePath, AppSettings::defaultPackagePassword());
    archive.SelectZipMode(ZipMode::Members);
    // After the save the member is still unreadable, since readMember throws, while the file's
    // bytes have changed.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.readMember(QStringLiteral("Rich/rch1.Mzx")));
    QVERIFY(nw::test::fileBytes(session.packagePath) != before);
}

void TestRichFrame::damagedMemberIsReplacedWhenTheUserSaysSo()
{
    Session session;
    session.build(QStringLiteral("precious words"), 0, 0);
    QVERIFY(nw::test::corruptMemberData(session.packagePath, QStringLiteral("Rich/rch1.Mzx")));
    session.start();
    // Yes empties the editor and makes it writable. The new text is then stored on leaving like
    // any other edit.
    session.prompts.questionAnswers.push_back(QMessageBox::Yes);
    session.select(QStringLiteral("Notes"));
    QTRY_VERIFY(!session.editor().isReadOnly());
    QCOMPARE(session.editor().toPlainText(), QString());

    QTest::keyClicks(&session.editor(), QStringLiteral("a new start"));
    session.select(QStringLiteral("Other"));
    QCOMPARE(textOf(session.member(1)), QStringLiteral("a new start"));
}

void TestRichFrame::focusLeavingTheEditorStoresOnce()
{
    Session session;
    session.build(QStringLiteral("abc"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    QVERIFY(session.editor().hasFocus());
    session.caretTo(0, 3);
    QTest::keyClicks(&session.editor(), QStringLiteral("d"));
    // Moving focus to the tree stores at once: the frame is unmodified, the member reads "abcd",
    // the date has changed and the package is modified.
    session.window->tree().setFocus();
    QVERIFY(!session.frame->isModified());
    QCOMPARE(textOf(session.member(1)), QStringLiteral("abcd"));
    QVERIFY(session.record(1).ModifyDate != oldDate);
    QVERIFY(session.window->package().isModified());

    // A click on another item while the disk is full: one message, not one for the focus change
    // and another for the leaving step; the edit stays.
    session.editor().setFocus();
    QTest::keyClicks(&session.editor(), QStringLiteral("e"));
    PackageArchive::failWritesAfterForTesting(0);
    // Other's index is found by its display text, so the click hits its row in the tree.
    const QModelIndex other = session.window->model()
                                  .match(session.window->model().index(0, 0), Qt::DisplayRole, QStringLiteral("Other"))
                                  .value(0);
    const QRect rect = session.window->tree().visualRect(other);
    QTest::mouseClick(session.window->tree().viewport(), Qt::LeftButton, {}, rect.center());
    // There must be exactly one message. The frame stays modified and on item 1, and the member
    // still holds the "abcd" stored before.
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.frame->isModified());
    QCOMPARE(session.frame->shownItem()->ItemID, 1);
    QCOMPARE(textOf(session.member(1)), QStringLiteral("abcd"));
}

void TestRichFrame::leavingWithoutAChangeWritesNothing()
{
    Session session;
    session.build();
    session.start();
    // Any write of the package would fail now and show a message.
    PackageArchive::failWritesAfterForTesting(0);
    session.select(QStringLiteral("Notes"));
    session.caretTo(0, 2); // moving the caret is no change
    session.select(QStringLiteral("Other"));
    session.select(QStringLiteral("Notes"));
    // No message means no write was tried while every write would fail; the unchanged date and
    // package flag agree.
    QVERIFY(session.prompts.messages.isEmpty());
    QCOMPARE(session.record(1).ModifyDate, oldDate);
    QVERIFY(!session.window->package().isModified());
}

void TestRichFrame::untickedSaveLosesTheEdit()
{
    Session session;
    session.build(QStringLiteral("kept"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // With cbSave unticked the frame drops edits when leaving, so the typed text does not count as
    // a change.
    session.frame->findChild<QCheckBox*>(QStringLiteral("cbSave"))->setChecked(false);
    session.caretTo(0, 4);
    QTest::keyClicks(&session.editor(), QStringLiteral(" lost"));
    QVERIFY(session.frame->dropsChangesOnLeave());
    QVERIFY(!session.frame->isChanged());
    // btnSave stores nothing either: the member still reads "kept".
    session.button("btnSave")->click();
    QCOMPARE(textOf(session.member(1)), QStringLiteral("kept"));

    session.select(QStringLiteral("Other"));
    QCOMPARE(textOf(session.member(1)), QStringLiteral("kept"));
    session.select(QStringLiteral("Notes"));
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("kept"));
    // The item is still touched when it is left with an edit that is not saved.
    QVERIFY(session.record(1).ModifyDate != oldDate);
}

void TestRichFrame::frameHostedElsewhereStoresNothing()
{
    // Another host (the calendar item dialog) reads and writes the editor itself: the frame must
    // not write its text over the shown item.
    Session session;
    session.build(QStringLiteral("kept"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // With the host tag "None", StoreItem returns false and writes nothing, while SaveIfModified
    // still returns true. Setting RichFrame::mainHost back lets the same typed text be stored.
    session.frame->setHostTag(QStringLiteral("None"));
    session.caretTo(0, 4);
    QTest::keyClicks(&session.editor(), QStringLiteral(" typed"));
    QVERIFY(!session.frame->StoreItem());
    QVERIFY(session.frame->SaveIfModified());
    QCOMPARE(textOf(session.member(1)), QStringLiteral("kept"));

    session.frame->setHostTag(QString::fromLatin1(RichFrame::mainHost));
    QVERIFY(session.frame->StoreItem());
    QCOMPARE(textOf(session.member(1)), QStringLiteral("kept typed"));
}

void TestRichFrame::failedStoreReportsAndKeepsTheChange()
{
    Session session;
    session.build(QStringLiteral("before"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.caretTo(0, 6);
    QTest::keyClicks(&session.editor(), QStringLiteral(" after"));

    // With every write failing, the save shows one warning naming the item, keeps the frame
    // modified and leaves the date as it was.
    PackageArchive::failWritesAfterForTesting(0);
    session.button("btnSave")->click();
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages.first().kind, QStringLiteral("warning"));
    QVERIFY(session.prompts.lastMessageText().contains(QStringLiteral("Notes")));
    QVERIFY(session.frame->isModified());
    QCOMPARE(session.record(1).ModifyDate, oldDate);

    // -1 lets writes succeed again, so the second save stores the text, dates the record and adds
    // no message.
    PackageArchive::failWritesAfterForTesting(-1);
    QCoreApplication::processEvents();
    session.button("btnSave")->click();
    QVERIFY(!session.frame->isModified());
    QCOMPARE(textOf(session.member(1)), QStringLiteral("before after"));
    QVERIFY(session.record(1).ModifyDate != oldDate);
    QCOMPARE(session.prompts.messages.size(), 1);
}

void TestRichFrame::paragraphDialogSetsModifiedOnlyForAChange()
{
    Session session;
    session.build(QStringLiteral("first paragraph"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));

    // A rejected dialog leaves the frame unmodified.
    session.prompts.dialogAnswers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    session.button("btnParagraph")->click();
    QVERIFY(!session.frame->isModified());

    session.prompts.dialogAnswers.push_back([](QDialog& dialog) {
        // The text is typed into the spin box and interpretText makes the box take "36" as its
        // value before the dialog is accepted, as a user's typing would.
        auto* left = dialog.findChild<QAbstractSpinBox*>(QStringLiteral("LeftIndent"));
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, QStringLiteral("36"));
        left->interpretText();
        return int(QDialog::Accepted);
    });
    session.button("btnParagraph")->click();
    QVERIFY(session.frame->isModified());
    // The 36 entered must give a left margin above zero.
    QVERIFY(session.editor().document()->firstBlock().blockFormat().leftMargin() > 0);
}

void TestRichFrame::insertObjectInsertsAPictureThatIsStored()
{
    Session session;
    session.build(QStringLiteral("before the picture"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));

    // An 8 by 6 dark green PNG is saved in the work folder and queued as the answer to the file
    // prompt.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString picturePath = session.work.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(picturePath));
    session.prompts.fileAnswers.push_back(picturePath);
    session.button("btnObjects")->click();
    QVERIFY(session.frame->isModified());
    bool hasImage = false;
    for (QTextBlock block = session.editor().document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            hasImage = hasImage || it.fragment().charFormat().isImageFormat();
    }
    QVERIFY(hasImage);
    // Storing must write the picture into the RTF as a PNG blip.
    QVERIFY(session.frame->StoreItem());
    QVERIFY(session.member(1).contains("\\pngblip"));

    // A text file chosen at the same prompt is refused with a message instead of being inserted.
    const QString notAPicture = session.work.filePath(QStringLiteral("notes.txt"));
    QFile text(notAPicture);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    session.prompts.fileAnswers.push_back(notAPicture);
    session.button("btnObjects")->click();
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("is not a PNG or JPEG picture")));
}

void TestRichFrame::pasteSpecialOffersTheClipboardsFormats()
{
    Session session;
    session.build(QString(), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));

    // setMimeData gives the clipboard ownership of data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>bold words</b>"));
    data->setText(QStringLiteral("plain words"));
    QGuiApplication::clipboard()->setMimeData(data);
    QStringList offered;
    // The answer records the offered formats in order and picks "Unformatted Text" by its place in
    // that list.
    session.prompts.dialogAnswers.push_back([&offered](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstFormats"));
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        list->setCurrentRow(int(offered.indexOf(QStringLiteral("Unformatted Text"))));
        return int(QDialog::Accepted);
    });
    session.frame->contextMenu().pasteSpecial();
    QCOMPARE(offered, (QStringList{QStringLiteral("HTML Format"), QStringLiteral("Unformatted Text")}));
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("plain words"));
    QTextCursor cursor(session.editor().document());
    // Moving one character on makes charFormat read the first pasted character, which must not be
    // bold, so the HTML was not used.
    cursor.movePosition(QTextCursor::NextCharacter);
    QVERIFY(cursor.charFormat().fontWeight() < QFont::Bold);
}

void TestRichFrame::printWritesTheDocumentToThePrinter()
{
    Session session;
    session.build(QStringLiteral("a page to print"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    const QString pdf = session.work.filePath(QStringLiteral("printed.pdf"));
    session.prompts.dialogAnswers.push_back([&pdf](QDialog& dialog) {
        // The printer is pointed at a PDF file, so printing needs no real printer, and a non-empty
        // file shows the document was written.
        auto& print = static_cast<QPrintDialog&>(dialog);
        print.printer()->setOutputFormat(QPrinter::PdfFormat);
        print.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    session.frame->files().print();
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(!session.frame->isModified());
}

void TestRichFrame::grepMarksEveryOccurrenceUntilTheNextKey()
{
    Session session;
    session.build(QStringLiteral("abc x ABC"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));

    // "abc" answers the search prompt, whose recorded caption is the title and the label joined by
    // "|".
    session.prompts.textAnswers.push_back(QStringLiteral("abc"));
    session.button("btnGrep")->click();
    QCOMPARE(session.prompts.inputCaptions, QStringList{QStringLiteral("Grep Search|Search for:")});
    QVERIFY(session.frame->search().grepMarked());
    QList<QPair<int, int>> marked;
    for (const QTextEdit::ExtraSelection& each : session.editor().extraSelections()) {
        if (each.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            marked.append({each.cursor.selectionStart(), each.cursor.selectionEnd()});
    }
    // "abc" at 0..3 and "ABC" at 6..9 are both marked, so the match ignores case, and the first
    // match is selected.
    QCOMPARE(marked, (QList<QPair<int, int>>{{0, 3}, {6, 9}}));
    QCOMPARE(session.editor().textCursor().selectionStart(), 0);
    QCOMPARE(session.editor().textCursor().selectionEnd(), 3);
    // Marks are no edit: nothing to store, nothing to undo, nothing in the RTF.
    QVERIFY(!session.frame->isModified());
    QVERIFY(!session.editor().document()->isUndoAvailable());

    session.caretTo(0, 9);
    // Position 9 is the end of the text; any key there clears the marks.
    QTest::keyClick(&session.editor(), Qt::Key_Z);
    QVERIFY(!session.frame->search().grepMarked());
    for (const QTextEdit::ExtraSelection& each : session.editor().extraSelections())
        QVERIFY(each.format.underlineStyle() != QTextCharFormat::WaveUnderline);

    // A cancelled box marks nothing.
    session.button("btnGrep")->click();
    QVERIFY(!session.frame->search().grepMarked());
}

void TestRichFrame::itemLinkFocusesTheItem()
{
    Session session;
    session.build(QStringLiteral("see www.goto.2 there"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    QCOMPARE(session.editor().links().size(), 1);
    QCOMPARE(session.editor().links().first().text, QStringLiteral("www.goto.2"));

    QTextCursor onLink(session.editor().document());
    // The link runs from position 4 to 14, so position 8 lies inside it; one pixel right of the
    // caret rectangle's centre lands on its text.
    onLink.setPosition(8);
    const QPoint at = session.editor().cursorRect(onLink).center() + QPoint(1, 0);
    QTest::mouseClick(session.editor().viewport(), Qt::LeftButton, {}, at);
    // Following the link selects item 2, so the tree's current item becomes Other and the frame
    // shows id 2.
    QTRY_COMPARE(session.current(), QStringLiteral("Other"));
    QCOMPARE(session.frame->shownItem()->ItemID, 2);
}

void TestRichFrame::badItemLinkGivesAMessage()
{
    Session session;
    session.build(QStringLiteral("x"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // "12x" is not a valid id: one message names it and the selection stays on Notes.
    session.frame->followLink(QStringLiteral("www.goto.12x"));
    QCOMPARE(session.prompts.messages.size(), 1);
    QVERIFY(session.prompts.lastMessageText().contains(QStringLiteral("12x")));
    QCOMPARE(session.current(), QStringLiteral("Notes"));
}

void TestRichFrame::resolveLinks_data()
{
    // itemId is -1 for every kind but Item, and path is filled only for files.
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint32>("itemId");
    QTest::addColumn<QString>("path");

    // The prefix is matched without regard to case. Ids that do not parse, are missing or are too
    // large, such as "99999999999", give BadItem with id -1.
    QTest::newRow("item") << "www.goto.17" << int(LinkTarget::Item) << 17 << "";
    QTest::newRow("item, capitals") << "WWW.GoTo.5" << int(LinkTarget::Item) << 5 << "";
    QTest::newRow("not a number") << "www.goto.17a" << int(LinkTarget::BadItem) << -1 << "";
    QTest::newRow("no number") << "www.goto." << int(LinkTarget::BadItem) << -1 << "";
    QTest::newRow("too large") << "www.goto.99999999999" << int(LinkTarget::BadItem) << -1 << "";
    // "|" starts a path in the program folder, given as "/prog". Backslashes become slashes and
    // underscores become spaces, giving "/prog/docs/my file.txt".
    QTest::newRow("file in program folder")
        << "www.file.|docs\\my_file.txt" << int(LinkTarget::File) << -1 << "/prog/docs/my file.txt";
    QTest::newRow("absolute file") << "www.file./tmp/a_b" << int(LinkTarget::File) << -1 << "/tmp/a b";
    // Any other address becomes an http URL.
    QTest::newRow("address") << "www.example.com" << int(LinkTarget::Url) << -1 << "";
}

void TestRichFrame::resolveLinks()
{
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(qint32, itemId);
    QFETCH(QString, path);
    const LinkTarget target = resolveLink(link, QStringLiteral("/prog"));
    QCOMPARE(int(target.kind), kind);
    QCOMPARE(target.itemId, itemId);
    // For files the URL must be the local-file URL of the same path.
    if (kind == LinkTarget::File) {
        QCOMPARE(target.path, path);
        QCOMPARE(target.url, QUrl::fromLocalFile(path));
    }
    if (kind == LinkTarget::Url)
        QCOMPARE(target.url.scheme(), QStringLiteral("http"));
}

void TestRichFrame::lineDeletingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // Ctrl+Y and Shift+Delete delete the caret's line; on the last line, the break before it goes
    // too, leaving "one\ntwo\nthree". Ctrl+Shift+Delete changes nothing.
    QTest::newRow("Ctrl+Y on the third line") << int(Qt::Key_Y) << ctrl << 2 << "one\ntwo\nfour";
    QTest::newRow("Ctrl+Y on the last line") << int(Qt::Key_Y) << ctrl << 3 << "one\ntwo\nthree";
    QTest::newRow("Ctrl+Y on the first line") << int(Qt::Key_Y) << ctrl << 0 << "two\nthree\nfour";
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << shift << 1 << "one\nthree\nfour";
    QTest::newRow("Ctrl+Shift+Delete keeps the line")
        << int(Qt::Key_Delete) << (ctrl | shift) << 1 << "one\ntwo\nthree\nfour";
}

void TestRichFrame::lineDeletingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, line);
    QFETCH(QString, expected);
    Session session;
    session.build(QStringLiteral("one\ntwo\nthree\nfour"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.caretTo(line, 0);
    QTest::keyClick(&session.editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(session.editor().toPlainText(), expected);
    // The frame is modified only when the text actually changed.
    QCOMPARE(session.frame->isModified(), expected != QStringLiteral("one\ntwo\nthree\nfour"));
}

void TestRichFrame::groupedNumbers_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0";
    QTest::newRow("999") << qint64(999) << "999";
    // Groups of three digits from the right are separated by commas, and numbers below 1000 get
    // none.
    QTest::newRow("1000") << qint64(1000) << "1,000";
    QTest::newRow("1234") << qint64(1234) << "1,234";
    QTest::newRow("123456") << qint64(123456) << "123,456";
    QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
}

void TestRichFrame::groupedNumbers()
{
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(groupedNumber(number), text);
}

void TestRichFrame::statusBarCountsWithGroups()
{
    Session session;
    // 1,000 lines of 4 characters and their breaks: 4,999 characters.
    QStringList lines(1000, QStringLiteral("abcd"));
    session.build(lines.join(QLatin1Char('\n')), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // The line panel shows 1,000 and the character panel 4,999, both grouped.
    QCOMPARE(session.frame->statusBar().panelText(0), QStringLiteral("Line Count: 1,000"));
    QCOMPARE(session.frame->statusBar().panelText(1), QStringLiteral("Character Count: 4,999"));

    session.caretTo(0, 0);
    // An "x" and a new break add two characters and one line: 5,001 characters on 1,001 lines.
    QTest::keyClick(&session.editor(), Qt::Key_X);
    QTest::keyClick(&session.editor(), Qt::Key_Return);
    QCOMPARE(session.frame->statusBar().panelText(0), QStringLiteral("Line Count: 1,001"));
    QCOMPARE(session.frame->statusBar().panelText(1), QStringLiteral("Character Count: 5,001"));
    QCOMPARE(session.frame->statusBar().panelText(2), QStringLiteral("Modified"));
}

void TestRichFrame::statusBarFollowsEveryChange_data()
{
    QTest::addColumn<QString>("keys"); // typed at the end of the first line; "^" is Backspace, "<" undo
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("modified");

    // The document: "abcd", a break and "efgh": 9 characters on 2 lines.
    QTest::newRow("a letter") << "x"
                              << "Line Count: 2"
                              << "Character Count: 10"
                              << "Modified";
    QTest::newRow("a word") << "xyz"
                            << "Line Count: 2"
                            << "Character Count: 12"
                            << "Modified";
    QTest::newRow("a deletion") << "^"
                                << "Line Count: 2"
                                << "Character Count: 8"
                                << "Modified";
    QTest::newRow("undone") << "x<"
                            << "Line Count: 2"
                            << "Character Count: 9"
                            << "";
    QTest::newRow("a new line") << "\n"
                                << "Line Count: 3"
                                << "Character Count: 10"
                                << "Modified";
}

void TestRichFrame::statusBarFollowsEveryChange()
{
    QFETCH(QString, keys);
    QFETCH(QString, lines);
    QFETCH(QString, characters);
    QFETCH(QString, modified);
    Session session;
    session.build(QStringLiteral("abcd\nefgh"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    session.caretTo(0, 4);
    // Each character of the row's key string becomes one key event, with "^", "<" and a newline
    // standing for special keys.
    for (const QChar key : keys) {
        if (key == QLatin1Char('^'))
            QTest::keyClick(&session.editor(), Qt::Key_Backspace);
        else if (key == QLatin1Char('<'))
            QTest::keyClick(&session.editor(), Qt::Key_Z, Qt::ControlModifier);
        else if (key == QLatin1Char('\n'))
            QTest::keyPress(&session.editor(), Qt::Key_Return); // the press alone: no release needed
        else
            QTest::keyClicks(&session.editor(), QString(key));
    }
    QCOMPARE(session.frame->statusBar().panelText(0), lines);
    QCOMPARE(session.frame->statusBar().panelText(1), characters);
    QCOMPARE(session.frame->statusBar().panelText(2), modified);
}

void TestRichFrame::exportsWriteTheFiles()
{
    Session session;
    // The é, the markup-like "<b>" and the euro sign test each export's encoding and escaping.
    session.build(QStringLiteral("H\u00e9llo <b>\nworld \u20ac"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    const QString folder = session.work.path();
    // One file answer for each export, in the order the exports are called.
    session.prompts.fileAnswers = {folder + QStringLiteral("/out.txt"), folder + QStringLiteral("/out.rtf"),
                                   folder + QStringLiteral("/out.htm"), folder + QStringLiteral("/out.bmp")};
    session.frame->files().exportText();
    session.frame->files().exportRtf();
    session.frame->files().exportHtml();
    session.frame->files().exportBitmap();

    // Plain text is one byte per character with CRLF breaks and a final CRLF: é as 0xE9 and € as
    // 0x80.
    QCOMPARE(nw::test::fileBytes(folder + QStringLiteral("/out.txt")), QByteArray("H\xe9llo <b>\r\nworld \x80\r\n"));
    QCOMPARE(textOf(nw::test::fileBytes(folder + QStringLiteral("/out.rtf"))),
             QStringLiteral("H\u00e9llo <b>\nworld \u20ac"));

    const QByteArray html = nw::test::fileBytes(folder + QStringLiteral("/out.htm"));
    // The HTML uses the item's caption as title and CRLF breaks. "<" and ">" are escaped, and é
    // and € become numeric entities, so every byte is below 0x80.
    QVERIFY(html.startsWith("<HTML>\r\n  <HEAD>\r\n    <TITLE>Notes</TITLE>\r\n  </HEAD>\r\n  <BODY>\r\n"));
    QVERIFY(html.endsWith("\r\n  </BODY>\r\n</HTML>\r\n"));
    QVERIFY(html.contains("H&#233;llo &lt;b&gt;"));
    QVERIFY(html.contains("world &#8364;"));
    for (const char c : html)
        QVERIFY(uchar(c) < 0x80);

    // The bitmap has the viewport's width and the editor's full height.
    const QImage bitmap(folder + QStringLiteral("/out.bmp"));
    QVERIFY(!bitmap.isNull());
    QCOMPARE(bitmap.width(), session.editor().viewport()->width());
    QCOMPARE(bitmap.height(), session.editor().height());
    QVERIFY(session.prompts.messages.isEmpty());
    // Exports are no change.
    QVERIFY(!session.frame->isModified());
}

void TestRichFrame::protectedTextRefusesTyping()
{
    Session session;
    session.build(QStringLiteral("x"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // "fixed" is appended with RichProtected, giving "xfixed", and the flag is cleared so only
    // refused edits would show.
    QTextCursor cursor(session.editor().document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat locked;
    locked.setProperty(nw::RichProtected, true);
    cursor.insertText(QStringLiteral("fixed"), locked);
    session.editor().document()->setModified(false);
    const QString before = session.editor().toPlainText();

    session.caretTo(0, 3); // inside "fixed"
    QTest::keyClicks(&session.editor(), QStringLiteral("ab"));
    QTest::keyClick(&session.editor(), Qt::Key_Backspace);
    QTest::keyClick(&session.editor(), Qt::Key_Delete);
    // Two letters, Backspace and Delete inside the protected word must all leave the text
    // unchanged.
    QCOMPARE(session.editor().toPlainText(), before);

    session.caretTo(0, 0);
    QTest::keyClick(&session.editor(), Qt::Key_Delete); // the unprotected "x"
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("fixed"));
}

// A spelling check works through the shown document; leaving the item ends it, so it never walks
// the next item's text with the old one's positions.
void TestRichFrame::spellingCheckEndsWhenTheItemIsLeft()
{
    QTemporaryDir dictionaries;
    QFile aff(dictionaries.filePath(QStringLiteral("en_GB.aff")));
    QVERIFY(aff.open(QIODevice::WriteOnly));
    // A minimal affix file and a two-word dictionary make "teh" unknown, so the check finds
    // something to stop at and its dialog stays open.
    aff.write("SET UTF-8\nTRY esianrtolcdugmphbyfvkwz'\n");
    aff.close();
    QFile dic(dictionaries.filePath(QStringLiteral("en_GB.dic")));
    QVERIFY(dic.open(QIODevice::WriteOnly));
    dic.write("2\nthe\ncat\n");
    dic.close();
    SpellDictionaries::setFolderOverride(dictionaries.path());
    // The guard clears the folder override when the test ends, even after a failed check.
    const auto restore = qScopeGuard([] { SpellDictionaries::setFolderOverride(QString()); });

    Session session;
    session.build(QStringLiteral("teh cat"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    // ToolButton25 starts the spelling check on the editor.
    session.frame->findChild<QToolButton*>(QStringLiteral("ToolButton25"))->click();
    SpellCheckDialog* dialog = SpellCheckDialog::find(&session.editor());
    QVERIFY(dialog && dialog->isVisible());
    session.select(QStringLiteral("Other"));
    // After Other is selected, no check dialog is attached to the editor any more.
    QVERIFY(!SpellCheckDialog::find(&session.editor()));
}

// "Syn" and its menu: the selected text coloured by the syntax editor's definition of the language.
void TestRichFrame::sourceColouringColoursTheSelection()
{
    Session session;
    session.build(QStringLiteral("int x; // c"), 0, 0);
    // The definition is written under the program folder's Highlighters before start.
    QDir(session.program.path()).mkpath(QStringLiteral("Highlighters"));
    QFile definition(session.program.path() + QStringLiteral("/Highlighters/C++ Source.hgl"));
    QVERIFY(definition.open(QIODevice::WriteOnly));
    // It makes "int" a blue bold keyword and "//" a line comment, but it gives comments no style;
    // the test still expects green italic there.
    definition.write("[language]\nname = C++ Source\n[styles]\nkeyword = #0000FF bold\n[keywords keyword]\nint\n"
                     "[comments]\nline = //\n");
    definition.close();
    session.start();
    session.select(QStringLiteral("Notes"));
    QMenu* languages = session.frame->findChild<QToolButton*>(QStringLiteral("JvArrowButton2"))->menu();
    QVERIFY(languages->isEnabled());

    // Nothing selected: nothing happens.
    languages->actions().at(2)->trigger();
    QVERIFY(!session.editor().document()->isModified());

    session.editor().selectAll();
    languages->actions().at(2)->trigger();
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("int x; // c"));
    // Position 1 is the "n" of "int", blue and bold, and position 9 is the space inside "// c",
    // green (0, 128, 0) and italic.
    const QTextCharFormat keyword = session.formatAt(1);
    QCOMPARE(keyword.foreground().color(), QColor(0, 0, 255));
    QCOMPARE(keyword.fontWeight(), int(QFont::Bold));
    QCOMPARE(session.formatAt(9).foreground().color(), QColor(0, 128, 0));
    QVERIFY(session.formatAt(9).fontItalic());
    QVERIFY(session.frame->isChanged());
    // One undo takes back the colouring.
    session.editor().undo();
    QVERIFY(session.formatAt(1).fontWeight() < QFont::Bold);
}

void TestRichFrame::protectedTextRefusesEveryEditingPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("after"); // "fixed" is protected, " fixed" after it is not
    // Cut copies but removes nothing, and Replace on the protected selection changes nothing.
    // Replace All skips the protected first "fixed" and replaces only the second. Word list,
    // paste, paste special and drop all leave the text as it was.
    QTest::newRow("pop-up Cut") << "cut"
                                << "fixed fixed";
    QTest::newRow("Replace") << "replace"
                             << "fixed fixed";
    QTest::newRow("Replace All") << "replace all"
                                 << "fixed new";
    QTest::newRow("word list") << "word list"
                               << "fixed fixed";
    QTest::newRow("paste") << "paste"
                           << "fixed fixed";
    QTest::newRow("paste special") << "paste special"
                                   << "fixed fixed";
    QTest::newRow("drop") << "drop"
                          << "fixed fixed";
}

// Every way of changing the text other than keys goes through the same check as the keys.
void TestRichFrame::protectedTextRefusesEveryEditingPath()
{
    QFETCH(QString, path);
    QFETCH(QString, after);
    Session session;
    session.build(QStringLiteral(" fixed"), 0, 0);
    QFile words(session.program.path() + QStringLiteral("/english.dic"));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write("mango\r\n");
    words.close();
    session.start();
    session.select(QStringLiteral("Notes"));
    QTextCursor cursor(session.editor().document());
    QTextCharFormat locked;
    locked.setProperty(nw::RichProtected, true);
    // The protected "fixed" goes in at the start, before " fixed", so only the first word is
    // locked.
    cursor.insertText(QStringLiteral("fixed"), locked);
    session.editor().document()->setModified(false);
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("fixed fixed"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    QTextCursor selection(session.editor().document());
    // Positions 1 to 4 select "ixe", which lies inside the protected word.
    selection.setPosition(1);
    selection.setPosition(4, QTextCursor::KeepAnchor); // "ixe", inside the protected word
    session.editor().setTextCursor(selection);
    if (path == QLatin1String("cut")) {
        for (QAction* action : session.frame->contextMenu().actions()) {
            if (action->text() == QLatin1String("Cut"))
                action->trigger();
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ixe")); // copied all the same
    } else if (path == QLatin1String("replace") || path == QLatin1String("replace all")) {
        session.frame->search().openReplaceDialog();
        auto* dialog = session.frame->findChild<QDialog*>(QStringLiteral("ReplaceDialog1"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("fixed"));
        dialog->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("new"));
        QTextCursor whole(session.editor().document());
        whole.setPosition(5, QTextCursor::KeepAnchor); // the protected "fixed", as a find selects it
        session.editor().setTextCursor(whole);
        const QString button =
            path == QLatin1String("replace") ? QStringLiteral("&Replace") : QStringLiteral("Replace &All");
        for (QPushButton* each : dialog->findChildren<QPushButton*>()) {
            if (each->text() == button)
                each->click();
        }
        dialog->close();
    } else if (path == QLatin1String("word list")) {
        // The caret is inside the protected word. The list may not appear at all; if it does,
        // choosing a word must be refused.
        session.caretTo(0, 3);
        QTest::keyClick(&session.editor(), Qt::Key_Space, Qt::ControlModifier);
        auto* list = session.frame->findChild<QComboBox*>(QStringLiteral("cbAdded"));
        if (list && list->isVisible()) {
            list->setCurrentIndex(0);
            QTest::keyClick(list, Qt::Key_Return);
        }
    } else if (path == QLatin1String("paste")) {
        session.editor().paste();
    } else if (path == QLatin1String("paste special")) {
        session.editor().pasteAs(QStringLiteral("Unformatted Text"));
    } else if (path == QLatin1String("drop")) {
        // Dropped into the middle of the protected word.
        QTextCursor inside(session.editor().document());
        inside.setPosition(2);
        auto* data = new QMimeData;
        data->setText(QStringLiteral("dropped"));
        // The drop event is built by hand at position 2 and sent to the viewport. The event does
        // not take the mime data, so it is deleted afterwards.
        QDropEvent drop(QPointF(session.editor().cursorRect(inside).center()), Qt::CopyAction, data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(session.editor().viewport(), &drop);
        delete data;
    }
    QCOMPARE(session.editor().toPlainText(), after);
}

void TestRichFrame::toolbarFollowsTheSelectionWithoutChanging()
{
    Session session;
    QTextDocument fixture;
    QTextCursor writer(&fixture);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    writer.insertText(QStringLiteral("plain "), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    writer.insertText(QStringLiteral("bold"), bold);
    session.build(QStringLiteral("x"), 0, 0);
    {
        Package package(nw::test::packageOptions());
        QVERIFY(package.OpenPackage(session.packagePath).ok);
        TNodeData notes;
        notes.ItemID = 1;
        QVERIFY(RichStorage(package).StoreItem(notes, RtfWriter::write(fixture), 0, 8).ok);
        QVERIFY(package.SavePackage(withoutExtension(session.packagePath)).ok);
    }
    session.start();
    session.select(QStringLiteral("Notes"));
    QToolButton* btnBold = session.button("btnBold");
    auto* size = session.frame->findChild<QSpinBox*>(QStringLiteral("spnFontSize"));
    // The caret in the bold text shows bold and its size; showing them is no edit.
    QVERIFY(btnBold->isChecked());
    QCOMPARE(size->value(), 14);
    // Column 2 lies inside "plain ", so the toolbar switches to its format.
    session.caretTo(0, 2);
    QVERIFY(!btnBold->isChecked());
    QCOMPARE(size->value(), 10);
    QVERIFY(!session.frame->isModified());

    // The user's click formats the selection.
    QTextCursor select(session.editor().document());
    select.setPosition(0);
    // 0 to 5 selects "plain".
    select.setPosition(5, QTextCursor::KeepAnchor);
    session.editor().setTextCursor(select);
    btnBold->click();
    QVERIFY(session.editor().textCursor().charFormat().fontWeight() >= QFont::Bold);
    QVERIFY(btnBold->isChecked());
    QVERIFY(session.frame->isModified());

    // The queued colour answers the dialog that the last entry, "Other Colors...", opens.
    session.prompts.colorAnswers.push_back(QColor(1, 2, 3));
    auto* colors = session.frame->findChild<QComboBox*>(QStringLiteral("cbColor"));
    QCOMPARE(colors->itemText(colors->count() - 1), QStringLiteral("Other Colors..."));
    session.frame->formatBar().applyColorChoice(colors->count() - 1);
    QCOMPARE(session.editor().textCursor().charFormat().foreground().color(), QColor(1, 2, 3));
    session.frame->formatBar().applyColorChoice(colors->findText(QStringLiteral("Automatic")));
    // "Automatic" removes the foreground property instead of setting some colour.
    QVERIFY(!session.editor().textCursor().charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

void TestRichFrame::wordListInsertsTheChosenWord()
{
    Session session;
    session.build(QStringLiteral("x"), 0, 0);
    QFile words(session.program.path() + QStringLiteral("/english.dic"));
    QVERIFY(words.open(QIODevice::WriteOnly));
    // The words are written unsorted with CRLF. The list shows them sorted, so "apple" comes first
    // and index 1 is "mango".
    words.write("zebra\r\napple\r\nmango\r\n");
    words.close();
    session.start();
    session.select(QStringLiteral("Notes"));
    session.caretTo(0, 1);
    // Ctrl+Space opens the word list cbAdded at the caret.
    QTest::keyClick(&session.editor(), Qt::Key_Space, Qt::ControlModifier);
    auto* list = session.frame->findChild<QComboBox*>(QStringLiteral("cbAdded"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), QStringLiteral("apple"));
    QCOMPARE(list->width(), 160);
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    // The chosen word is inserted at the caret after "x", and the list hides.
    QCOMPARE(session.editor().toPlainText(), QStringLiteral("xmango"));
}

void TestRichFrame::wordListIsFoundWhereTheSettingPoints_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("elsewhere");
    // Settings relative to the program folder work with a backslash or a slash; the third row uses
    // a full path elsewhere in place of a setting.
    QTest::newRow("program folder, stored form") << QStringLiteral(".\\words.dic") << false;
    QTest::newRow("program folder, forward slash") << QStringLiteral("./words.dic") << false;
    QTest::newRow("full path elsewhere") << QString() << true;
}

void TestRichFrame::wordListIsFoundWhereTheSettingPoints()
{
    QFETCH(QString, setting);
    QFETCH(bool, elsewhere);
    Session session;
    session.build(QStringLiteral("x"), 0, 0);
    const QString path = elsewhere ? session.work.filePath(QStringLiteral("mine.dic"))
                                   : session.program.path() + QStringLiteral("/words.dic");
    QFile words(path);
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write("kiwi\nfig\n");
    words.close();
    // The Dictionary value under [Rich] is appended to the default extra settings.
    session.start(QStringLiteral("DontFocusOut=0\n[Rich]\nDictionary=%1\n").arg(elsewhere ? path : setting));
    session.select(QStringLiteral("Notes"));
    QTest::keyClick(&session.editor(), Qt::Key_Space, Qt::ControlModifier);
    auto* list = session.frame->findChild<QComboBox*>(QStringLiteral("cbAdded"));
    QCOMPARE(list->count(), 2);
    // The two words are shown sorted, so "fig" comes before "kiwi".
    QCOMPARE(list->itemText(0), QStringLiteral("fig"));
}

void TestRichFrame::importReplacesTheContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // An RTF file, 8-bit text with CRLF, where 0xE9 is read as é, and UTF-8 text each replace the
    // editor's content.
    QTest::newRow("rtf") << rtfOf(QStringLiteral("from rtf")) << "from rtf";
    QTest::newRow("8-bit text") << QByteArray("caf\xe9\r\nline") << "caf\u00e9\nline";
    QTest::newRow("UTF-8 text") << QByteArray("\xe2\x82\xac") << "\u20ac";
}

void TestRichFrame::importReplacesTheContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Session session;
    session.build(QStringLiteral("old"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    const QString path = session.work.filePath(QStringLiteral("in.file"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    session.prompts.fileAnswers.push_back(path);
    // ToolButton14 imports the queued file.
    session.button("ToolButton14")->click();
    // Line separators become newlines before comparing, so the check does not depend on which kind
    // of break the import made.
    QCOMPARE(session.editor().toPlainText().replace(QChar(QChar::LineSeparator), QLatin1Char('\n')), text);
    QVERIFY(session.frame->isChanged());
}

void TestRichFrame::releasedKeys()
{
    Session session;
    session.build(QStringLiteral("find me"), 0, 0);
    session.start();
    session.select(QStringLiteral("Notes"));
    QVERIFY(session.editor().hasFocus());
    QSignalSpy hidden(session.frame, &RichFrame::hideToTrayRequested);
    // A full Escape click asks once to hide to the tray.
    QTest::keyClick(&session.editor(), Qt::Key_Escape);
    QCOMPARE(hidden.size(), 1);

    QTextCursor select(session.editor().document());
    select.setPosition(5);
    select.setPosition(7, QTextCursor::KeepAnchor);
    session.editor().setTextCursor(select);
    // With "me" selected, at 5 to 7, F7 opens FindDialog1 with the selection as its search text.
    QTest::keyClick(&session.editor(), Qt::Key_F7);
    auto* find = session.frame->findChild<QDialog*>(QStringLiteral("FindDialog1"));
    QVERIFY(find && find->isVisible());
    QCOMPARE(find->findChild<QLineEdit*>(QStringLiteral("edtFind"))->text(), QStringLiteral("me"));
    QVERIFY(!session.frame->isModified());
}

// QTEST_MAIN needs only the class declaration, so the tests defined below it still run.
QTEST_MAIN(TestRichFrame)
// Typed as a user does: the numbering button, Enter for the next item, Tab at an item's start for a
// level deeper, Shift+Tab for one higher; the numbers are stored.
void TestRichFrame::numberedListsTakeTheirLevelsWithTab()
{
    Session session;
    session.build(QString());
    session.start();
    session.select(QStringLiteral("Notes"));
    RichEditor& editor = session.editor();
    editor.setFocus();
    // "one" is typed before numbering is switched on, so that paragraph becomes item 1.
    QTest::keyClicks(&editor, QStringLiteral("one"));
    session.button("BtnNumbering")->click();
    QVERIFY(session.button("BtnNumbering")->isChecked());
    QVERIFY(!session.button("BtnBullet")->isChecked());
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("two"));
    QTest::keyClick(&editor, Qt::Key_Return);
    // Tab at the start of the new empty item moves it one level deeper, labelled with letters, and
    // Shift+Tab later brings the next item back up.
    QTest::keyClick(&editor, Qt::Key_Tab);
    QTest::keyClicks(&editor, QStringLiteral("sub"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClicks(&editor, QStringLiteral("three"));
    // shownText includes the list labels, so the numbering is checked as it is shown.
    QCOMPARE(shownText(*editor.document()), QStringLiteral("1. one\n2. two\na. sub\n3. three"));
    QVERIFY(session.frame->isModified());
    session.select(QStringLiteral("Other"));
    QString stored;
    // The stored RTF reads back with the same labels, and showing Notes again gives the same text.
    QVERIFY(RtfReader::readText(session.member(1), stored));
    QCOMPARE(stored, QStringLiteral("1. one\n2. two\na. sub\n3. three"));
    session.select(QStringLiteral("Notes"));
    QCOMPARE(shownText(*session.editor().document()), stored);
}

void TestRichFrame::tablesAreFilledWithTabAndMerged()
{
    Session session;
    session.build(QString());
    session.start();
    session.select(QStringLiteral("Notes"));
    RichEditor& editor = session.editor();
    editor.setFocus();
    // One row of three cells: "a", "b" and "c" fill it, and Tab after "c" adds a second row. "d"
    // goes into cell (1,0) and the last Tab moves to (1,1).
    session.frame->tables().insertTable(1, 3);
    for (const QString& cell : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
        QTest::keyClicks(&editor, cell);
        QTest::keyClick(&editor, Qt::Key_Tab);
    }
    // Tab from the last cell made the second row.
    QTextTable* table = editor.textCursor().currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    // The selection runs from cell (1,1) into cell (1,2), the two cells to merge.
    QTextCursor cells = table->cellAt(1, 1).firstCursorPosition();
    cells.setPosition(table->cellAt(1, 2).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    editor.setTextCursor(cells);
    session.frame->tables().mergeCells();
    QCOMPARE(table->cellAt(1, 1).columnSpan(), 2);
    editor.setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    // The expected text shows the new column lands right of column 0, since deleting column 1
    // brings back a, b and c in order.
    session.frame->tables().insertColumn(true);
    QCOMPARE(table->columns(), 4);
    editor.setTextCursor(table->cellAt(0, 1).firstCursorPosition());
    session.frame->tables().deleteColumns();
    QCOMPARE(table->columns(), 3);
    // The second row holds "d" and the merged empty cell, which gives two tabs, and the table ends
    // with a break.
    QCOMPARE(shownText(*editor.document()), QStringLiteral("a\tb\tc\nd\t\t\n"));
    session.select(QStringLiteral("Other"));
    const QByteArray stored = session.member(1);
    // The stored RTF has one \trowd for each row.
    QCOMPARE(stored.count("\\trowd"), 2);
    QString text;
    QVERIFY(RtfReader::readText(stored, text));
    QCOMPARE(text, QStringLiteral("a\tb\tc\nd\t\t\n"));
    session.select(QStringLiteral("Notes"));
    // Shown again, the table is the root frame's first child frame and keeps its merged cell.
    QTextTable* back = qobject_cast<QTextTable*>(session.editor().document()->rootFrame()->childFrames().value(0));
    QVERIFY(back);
    QCOMPARE(back->cellAt(1, 1).columnSpan(), 2);
}

// Copied, a table and a list go to the clipboard as RTF and HTML that other programs read; pasted
// back (as RTF, or as HTML from another program), they are a table and a list again.
void TestRichFrame::tablesAndListsTravelThroughTheClipboard()
{
    Session session;
    session.build(QString());
    session.start();
    session.select(QStringLiteral("Notes"));
    RichEditor& editor = session.editor();
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(QStringLiteral("item"));
    // An upper-roman list item "item", then an unformatted empty paragraph, then a one-row,
    // two-cell table with "cell" in the second cell.
    cursor.createList(QTextListFormat::ListUpperRoman);
    cursor.insertBlock();
    cursor.setBlockFormat(QTextBlockFormat());
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
    editor.selectAll();
    editor.copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    // The copied RTF must hold table rows and a list, and the HTML a table.
    QVERIFY(copied->hasFormat(QStringLiteral("text/rtf")));
    QVERIFY(copied->data(QStringLiteral("text/rtf")).contains("\\trowd"));
    QVERIFY(copied->data(QStringLiteral("text/rtf")).contains("\\ls1"));
    QVERIFY(copied->html().contains(QStringLiteral("<table")));
    editor.clear();
    editor.paste();
    // Pasting the copy back gives the list label, the empty paragraph, and the table with its
    // empty first cell.
    QCOMPARE(shownText(*editor.document()), QStringLiteral("I. item\n\n\tcell\n"));
    auto* fromOther = new QMimeData;
    // HTML as another program might write it: a lettered list and a two-cell table.
    fromOther->setHtml(QStringLiteral("<html><body><ol type=\"a\"><li>item</li></ol><table border=\"1\"><tr><td>x</td>"
                                      "<td>cell</td></tr></table></body></html>"));
    QGuiApplication::clipboard()->setMimeData(fromOther);
    editor.clear();
    editor.paste();
    QCOMPARE(shownText(*editor.document()), QStringLiteral("a. item\nx\tcell\n"));
}

// A list that starts at 3 shows, copies and prints 3; made a bullet list, or numbered again, Qt
// draws its marks once more.
void TestRichFrame::listsFromThreeKeepTheirNumbers()
{
    Session session;
    session.build(QString());
    session.start();
    session.select(QStringLiteral("Notes"));
    RichEditor& editor = session.editor();
    // Everything is selected, so the paste replaces the whole content.
    editor.selectAll();
    // Pasted from a program that writes the older numbering.
    auto* fromOther = new QMimeData;
    fromOther->setData(QStringLiteral("text/rtf"),
                       "{\\rtf1\\pard{\\pntext III.\\tab}{\\*\\pn\\pnlvlbody\\pnstart3\\pnucrm{\\pntxta.}}three\\par"
                       "{\\pntext IV.\\tab}four\\par\\pard end}");
    QGuiApplication::clipboard()->setMimeData(fromOther);
    editor.paste();
    // Counts the blocks that carry a list label of their own.
    const auto marked = [&editor] {
        int count = 0;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            count += hasOwnListLabel(block) ? 1 : 0;
        return count;
    };
    // The pasted RTF gives two items, III and IV, each with its own label.
    QCOMPARE(marked(), 2);
    // Enter makes a fifth item, marked as the others.
    QTextCursor cursor = editor.textCursor();
    // Block 1 is "four", so an offset of 4 puts the caret at its end.
    cursor.setPosition(editor.document()->findBlockByNumber(1).position() + 4);
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("five"));
    QCOMPARE(marked(), 3);
    QCOMPARE(shownText(*editor.document()), QStringLiteral("III. three\nIV. four\nV. five\nend"));
    editor.selectAll();
    editor.copy();
    // The HTML copy keeps the start at 3.
    QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<ol start=\"3\"")));
    editor.setTextCursor(QTextCursor(editor.document()->begin()));
    // As bullets, no block keeps its own label. Numbered again, the list restarts at 1 with labels
    // drawn by Qt, so none is counted.
    session.button("BtnBullet")->click();
    QCOMPARE(marked(), 0);
    session.button("BtnNumbering")->click();
    QCOMPARE(shownText(*editor.document()), QStringLiteral("1. three\n2. four\n3. five\nend"));
    QCOMPARE(marked(), 0);
}

// Text of no size of its own shows in the editor's size: copied and pasted, it keeps that size, in
// this editor and in other programs.
void TestRichFrame::copiedTextKeepsTheEditorsSize()
{
    Session session;
    session.build(QString());
    session.start();
    session.select(QStringLiteral("Notes"));
    RichEditor& editor = session.editor();
    QFont font = editor.document()->defaultFont();
    // 15 is chosen unless the default is already 15, so the new size always differs from the one
    // the editor started with.
    font.setPointSize(font.pointSize() == 15 ? 16 : 15);
    editor.document()->setDefaultFont(font);
    editor.selectAll();
    // An empty character format leaves the text with no size of its own.
    editor.textCursor().insertText(QStringLiteral("sized"), QTextCharFormat());
    editor.selectAll();
    editor.copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    // RTF gives sizes in half points, so 15 points must appear as \fs30.
    QVERIFY2(copied->data(QStringLiteral("text/rtf")).contains("\\fs" + QByteArray::number(font.pointSize() * 2)),
             copied->data(QStringLiteral("text/rtf")).constData());
    const QList<std::pair<QString, QByteArray>> formats{
        {QStringLiteral("text/rtf"), copied->data(QStringLiteral("text/rtf"))},
        {QStringLiteral("text/html"), copied->data(QStringLiteral("text/html"))}};
    // Each format is pasted alone, so the RTF reader and the HTML reader are both checked.
    for (const auto& [format, bytes] : formats) {
        auto* only = new QMimeData;
        only->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(only);
        editor.selectAll();
        editor.paste();
        QCOMPARE(editor.document()->toPlainText(), QStringLiteral("sized"));
        QTextCursor inText(editor.document());
        inText.movePosition(QTextCursor::NextCharacter);
        // QFontInfo reports the size actually used, which must equal the editor's default.
        QCOMPARE(QFontInfo(inText.charFormat().font()).pointSize(), font.pointSize());
    }
}

#include "tst_richframe.moc"
