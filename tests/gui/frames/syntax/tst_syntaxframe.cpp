#include "GuiSession.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/frames/syntax/AutoCorrectDialog.h"
#include "gui/frames/syntax/SyntaxEditor.h"
#include "gui/frames/syntax/SyntaxFrame.h"
#include "gui/frames/syntax/SyntaxLexer.h"
#include "store/ItemRecords.h"
#include "types/syntax/SyntaxStorage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package with a source item ("Code", C++ in its record, with a text) and a
// folder to leave it for; a definition of C++ beside the program.
class Session : public gui::test::GuiSession
{
public:
    explicit Session(const QString& password = {})
    {
        build([&](Package& package) {
            code =
                nw::test::addItem(package, QStringLiteral("Code"), QStringLiteral("Syntax Highlighter"), 0, password);
            nw::test::addItem(package, QStringLiteral("Elsewhere"), QStringLiteral("Folder/Directory"));
            SyntaxStorage storage(package);
            nw::test::requireOk(storage.StoreItem(code, QStringLiteral("int main()\n{\n}")));
            storage.replaceRecord(code.ItemID, 2);
        });
        QDir(program.path()).mkpath(QStringLiteral("Highlighters"));
        QFile definition(program.path() + QStringLiteral("/Highlighters/C++ Source.hgl"));
        definition.open(QIODevice::WriteOnly);
        definition.write("[language]\nname = C++ Source\n[styles]\nkeyword = #0000FF bold\n[keywords keyword]\nint\n");
        definition.close();
        start(QStringLiteral("DontFocusOut=0\n"));
        select(QStringLiteral("Code"));
        frame = qobject_cast<SyntaxFrame*>(window->navigator().existingFrame(SyntaxItem));
    }

    SyntaxStorage::Content stored() const
    {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        return SyntaxStorage(package).ShowItem(code);
    }
    int storedLanguage() const
    {
        Package package(nw::test::packageOptions());
        nw::test::requireOk(package.OpenPackage(packagePath));
        return SyntaxStorage(package).ReadSynRecord(code.ItemID).HighLight;
    }
    void saveThePackage() { trigger("mnuSave"); }

    TNodeData code;
    SyntaxFrame* frame = nullptr;
};

} // namespace

class TestSyntaxFrame : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTextInItsLanguage();
    void chosenLanguageIsKeptEvenWithSaveUnticked();
    void protectedItemShowsWhatWasStored();
    void toolbarCommands();
    void gutterBookmarks();
    void completionMacrosAndPythonIndent();
    void droppedFileIsInsertedAndSelected();
    void searchAndReplace();
    void regularReplaceReplacesEveryMatchOnce_data();
    void regularReplaceReplacesEveryMatchOnce();
    void selectedTextOnlyNeverReachesBeyondASelection();
    void packageSaveStoresTheTextEvenWithSaveUnticked();
    void searchOutcomeLeavesWithTheItem_data();
    void searchOutcomeLeavesWithTheItem();
    void autoCorrect();
    void autoCorrectTakesPunctuationAndTheMouse();
    void endAndTabKeys();
};

void TestSyntaxFrame::showsTheTextInItsLanguage()
{
    Session session;
    QVERIFY(session.frame);
    QCOMPARE(session.frame->editor().plainText(), QStringLiteral("int main()\n{\n}"));
    QCOMPARE(session.frame->languageList().currentText(), QStringLiteral("C++"));
    QCOMPARE(session.frame->editor().lexer().definition().name, QStringLiteral("C++ Source"));
    QVERIFY(!session.frame->isChanged());
    QCOMPARE(session.frame->languageList().count(), 17);

    // A language without a definition leaves the highlighting as it was. Without a word list of
    // its own and without the global one, completion is empty, and nothing is said.
    session.frame->languageList().setCurrentIndex(15);
    emit session.frame->languageList().activated(15);
    QCOMPARE(session.frame->editor().lexer().definition().name, QStringLiteral("C++ Source"));
    QVERIFY(session.frame->editor().completionWords().isEmpty());
    QVERIFY(session.prompts.messages.isEmpty());
    // With the global list its words are the completion list, and a change of the file is seen.
    QFile dictionary(session.program.path() + QStringLiteral("/english.dic"));
    QVERIFY(dictionary.open(QIODevice::WriteOnly));
    dictionary.write("apple\r\nbanana\r\n");
    dictionary.close();
    emit session.frame->languageList().activated(14);
    QCOMPARE(session.frame->editor().completionWords(), (QStringList{"apple", "banana"}));
    QVERIFY(dictionary.open(QIODevice::Append));
    dictionary.write("cherry\r\n");
    dictionary.flush();
    // A later time than the first reading saw, however fast this runs.
    dictionary.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    dictionary.close();
    emit session.frame->languageList().activated(13);
    QCOMPARE(session.frame->editor().completionWords(), (QStringList{"apple", "banana", "cherry"}));
    QVERIFY(session.prompts.messages.isEmpty());
}

void TestSyntaxFrame::chosenLanguageIsKeptEvenWithSaveUnticked()
{
    Session session;
    session.frame->saveBox()->setChecked(false);
    session.frame->editor().append(QStringLiteral("\n// dropped"));
    session.frame->languageList().setCurrentIndex(15);
    emit session.frame->languageList().activated(15);
    session.select(QStringLiteral("Elsewhere"));
    session.saveThePackage();
    QCOMPARE(session.stored().text, QStringLiteral("int main()\n{\n}"));
    QCOMPARE(session.storedLanguage(), 15);

    // With the box ticked the text is stored too, and the record holds the language.
    session.select(QStringLiteral("Code"));
    QCOMPARE(session.frame->languageList().currentText(), QStringLiteral("Python"));
    session.frame->saveBox()->setChecked(true);
    session.frame->editor().append(QStringLiteral("\n// kept"));
    session.select(QStringLiteral("Elsewhere"));
    session.saveThePackage();
    QCOMPARE(session.stored().text, QStringLiteral("int main()\n{\n}\n// kept"));
    QCOMPARE(session.storedLanguage(), 15);
}

void TestSyntaxFrame::protectedItemShowsWhatWasStored()
{
    Session session(QStringLiteral("pw"));
    // Locked: nothing shows until it is unlocked.
    QVERIFY(!session.frame || !session.frame->shownItem());
    TNodeData* node = session.model().nodeData(session.find(QStringLiteral("Code")));
    node->AccessMark = QStringLiteral("DontAsk");
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Code"));
    SyntaxFrame* frame = qobject_cast<SyntaxFrame*>(session.window->navigator().existingFrame(SyntaxItem));
    QVERIFY(frame);
    QCOMPARE(frame->editor().plainText(), QStringLiteral("int main()\n{\n}"));
    frame->editor().append(QStringLiteral("\n\u4e2d\u00e9"));
    session.select(QStringLiteral("Elsewhere"));
    session.select(QStringLiteral("Code"));
    QCOMPARE(frame->editor().plainText(), QStringLiteral("int main()\n{\n}\n\u4e2d\u00e9"));
}

void TestSyntaxFrame::toolbarCommands()
{
    Session session;
    SyntaxFrame& frame = *session.frame;
    // Word wrap, Ctrl+W.
    frame.editor().setFocus();
    QTRY_VERIFY(frame.editor().hasFocus());
    QVERIFY(!frame.editor().wordWrap());
    QTest::keyClick(&frame.editor(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(frame.editor().wordWrap());

    // "Rtf Exportation": the whole text with its colours.
    frame.findChild<QToolButton*>(QStringLiteral("btnRTF"))->click();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat(QStringLiteral("text/rtf")));
    QVERIFY(copied->data(QStringLiteral("text/rtf")).contains("\\b int}"));
    QCOMPARE(copied->text(), QStringLiteral("int main()\n{\n}"));

    // Export Html to a name without an extension: ".htm" is added, the title names the file.
    const QString listing = session.work.filePath(QStringLiteral("listing"));
    session.prompts.fileAnswers.push_back(listing);
    QMenu* exports = frame.findChild<QToolButton*>(QStringLiteral("JvArrowButton1"))->menu();
    exports->actions().at(1)->trigger();
    QFile html(listing + QStringLiteral(".htm"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QByteArray written = html.readAll();
    QVERIFY(written.contains("<title>listing.htm \xc2\xb7 Syn v</title>"));
    QVERIFY(written.contains("main()"));

    // Help: the six lines.
    frame.findChild<QToolButton*>(QStringLiteral("ToolButton3"))->click();
    QCOMPARE(session.prompts.lastMessageText().count(QStringLiteral("\n\r")), 5);
}

// Clicks in the gutter's bookmark column set 1, 2, 3 on three lines; a click on the line of 2
// takes it away and the next new one is 2 again. After 1 to 9, 0; then none.
void TestSyntaxFrame::gutterBookmarks()
{
    Session session;
    SyntaxEditor& editor = session.frame->editor();
    editor.loadText(QString(12, QLatin1Char('\n')));
    const auto lineTop = [&](int line) {
        return int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0,
                                        editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line)));
    };
    // A real click, 5 pixels into the gutter, on line 2.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(5, lineTop(2) + 3));
    QCOMPARE(editor.bookmarkLine(1), 2);
    editor.clickGutterLine(4);
    editor.clickGutterLine(6);
    QCOMPARE(editor.bookmarkLine(2), 4);
    QCOMPARE(editor.bookmarkLine(3), 6);
    editor.clickGutterLine(4);
    QCOMPARE(editor.bookmarkLine(2), -1);
    editor.clickGutterLine(8);
    QCOMPARE(editor.bookmarkLine(2), 8);

    QCOMPARE(SyntaxEditor::nextBookmarkNumber({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0);
    QCOMPARE(SyntaxEditor::nextBookmarkNumber({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), -1);
    QCOMPARE(SyntaxEditor::nextBookmarkNumber({0, 2}), 1);

    // The keys: Ctrl+Shift+digit sets on the caret's line, Ctrl+digit goes there.
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    editor.setCursorPosition(10, 0);
    QTest::keyClick(&editor, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.bookmarkLine(5), 10);
    editor.setCursorPosition(0, 0);
    QTest::keyClick(&editor, Qt::Key_5, Qt::ControlModifier);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 10);
    QCOMPARE(editor.text(), QString(12, QLatin1Char('\n'))); // no digit typed
}

void TestSyntaxFrame::completionMacrosAndPythonIndent()
{
    Session session;
    const QString folder = session.program.path() + QStringLiteral("/Highlighters/");
    for (const auto& [name, text] :
         {std::pair<QString, QByteArray>{QStringLiteral("C++ Source.Dst"), "alpha\nbeta\nbetamax\n"},
          {QStringLiteral("C++ Source.Ist"), "alpha()\nbeta()\nbetamax(x)\n"}}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    SyntaxFrame& frame = *session.frame;
    SyntaxEditor& editor = frame.editor();
    frame.SelectLanguage(2);
    QCOMPARE(editor.completionWords(), (QStringList{"alpha", "beta", "betamax"}));
    editor.loadText(QString());
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());

    // Ctrl+Space: the entries that go on from what is typed; the chosen one inserts its line.
    QTest::keyClicks(&editor, QStringLiteral("x = be"));
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(editor.SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    editor.SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);
    emit editor.userListActivated(1, QStringLiteral("betamax"));
    QCOMPARE(editor.text(), QStringLiteral("x = betamax(x)"));
    // With an insert list, "." opens the list by itself after a moment.
    QTest::keyClicks(&editor, QStringLiteral("."));
    QTRY_VERIFY(editor.SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    editor.SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);

    // A macro: recorded keys played again.
    editor.loadText(QString());
    QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor.isRecordingMacro());
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QTest::keyClick(&editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.text(), QStringLiteral("abab"));

    // Python: the line after a colon is indented once more.
    frame.SelectLanguage(15);
    editor.loadText(QString());
    QTest::keyClicks(&editor, QStringLiteral("if x:"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("y"));
    QCOMPARE(editor.text(), QStringLiteral("if x:\n    y"));
    frame.SelectLanguage(2);
    editor.loadText(QString());
    QTest::keyClicks(&editor, QStringLiteral("case 1:"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.text(), QStringLiteral("case 1:\n"));
}

void TestSyntaxFrame::droppedFileIsInsertedAndSelected()
{
    Session session;
    SyntaxEditor& editor = session.frame->editor();
    const QString path = session.work.filePath(QStringLiteral("part.h"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("void f();\r\nint g;");
    file.close();
    editor.setCursorPosition(1, 1);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // As a drag from a file manager arrives: entering, then the drop.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    QCOMPARE(editor.text(), QStringLiteral("int main()\n{void f();\nint g;\n}"));
    QCOMPARE(editor.selectedText(), QStringLiteral("void f();\nint g;"));
    QVERIFY(session.frame->isChanged());
}

namespace {

// Answers the search or replace dialog as a user would.
std::function<int(QDialog&)> answerSearch(const QString& text, const QString& replacement = {},
                                          const std::function<void(QDialog&)>& more = {})
{
    return [=](QDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cbSearchText"))->setEditText(text);
        if (auto* replace = dialog.findChild<QComboBox*>(QStringLiteral("cbReplaceText")))
            replace->setEditText(replacement);
        if (more)
            more(dialog);
        return int(QDialog::Accepted);
    };
}

} // namespace

void TestSyntaxFrame::searchOutcomeLeavesWithTheItem_data()
{
    QTest::addColumn<QString>("leaveFor");
    QTest::newRow("another item") << "Elsewhere";
    QTest::newRow("a new package") << "";
}

void TestSyntaxFrame::searchOutcomeLeavesWithTheItem()
{
    QFETCH(QString, leaveFor);
    Session session;
    session.prompts.dialogAnswers.push_back(answerSearch(QStringLiteral("delta")));
    session.frame->runSearch(false);
    QCOMPARE(session.frame->statusText(2), QStringLiteral("Text not found"));
    if (leaveFor.isEmpty()) {
        session.trigger("mnuNew"); // the name it asks for is not given: the new package stays untitled
    } else {
        session.select(leaveFor);
        session.select(QStringLiteral("Code"));
    }
    QVERIFY(session.frame->statusText(2).isEmpty());
}

void TestSyntaxFrame::searchAndReplace()
{
    Session session;
    SyntaxFrame& frame = *session.frame;
    SyntaxEditor& editor = frame.editor();
    editor.loadText(QStringLiteral("alpha beta\nbeta gamma\nBETA"));

    session.prompts.dialogAnswers.push_back(answerSearch(QStringLiteral("beta")));
    frame.runSearch(false);
    QCOMPARE(editor.selectedText(), QStringLiteral("beta"));
    int line = 0, index = 0;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 0);

    // Not found: "Text not found", the selection collapsed onto its end.
    session.prompts.dialogAnswers.push_back(answerSearch(QStringLiteral("delta")));
    frame.runSearch(false);
    QCOMPARE(frame.statusText(2), QStringLiteral("Text not found"));
    QVERIFY(!editor.hasSelectedText());

    // The same text twice: one history entry, first.
    session.prompts.dialogAnswers.push_back(answerSearch(QStringLiteral("beta")));
    frame.runSearch(false);
    QCOMPARE(frame.searchState().searchHistory, (QStringList{"beta", "delta"}));
    QVERIFY(frame.statusText(2).isEmpty());

    // A regular expression, case-sensitive.
    session.prompts.dialogAnswers.push_back(answerSearch(QStringLiteral("B[A-Z]+"), {}, [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("cbRegularExpression"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbSearchCaseSensitive"))->setChecked(true);
    }));
    frame.runSearch(false);
    QCOMPARE(editor.selectedText(), QStringLiteral("BETA"));

    // Replace without "from the caret": every occurrence of the text, without asking; one undo.
    session.prompts.dialogAnswers.push_back(
        answerSearch(QStringLiteral("beta"), QStringLiteral("B"), [](QDialog& dialog) {
            QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("cbRegularExpression"))->isChecked());
            dialog.findChild<QCheckBox*>(QStringLiteral("cbSearchCaseSensitive"))->setChecked(false);
        }));
    frame.runSearch(true);
    QCOMPARE(editor.text(), QStringLiteral("alpha B\nB gamma\nB"));
    QCOMPARE(frame.searchState().replaceHistory, QStringList{"B"});
    QVERIFY(frame.isChanged());
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("alpha beta\nbeta gamma\nBETA"));
    QCOMPARE(session.prompts.dialogsRun, 5);
}

void TestSyntaxFrame::regularReplaceReplacesEveryMatchOnce_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // On "ab  \ncd\n": patterns that may match no characters end, each match replaced once.
    QTest::newRow("line ends") << "$"
                               << ";"
                               << "ab  ;\ncd;\n;";
    QTest::newRow("blanks before line ends") << " *$"
                                             << ";"
                                             << "ab;\ncd;\n;";
    QTest::newRow("no characters anywhere") << "x*"
                                            << "-"
                                            << "-a-b- - -\n-c-d-\n-";
    QTest::newRow("line starts") << "^"
                                 << "> "
                                 << "> ab  \n> cd\n> ";
    QTest::newRow("groups") << "([a-z])([a-z])"
                            << "\\2\\1"
                            << "ba  \ndc\n";
    QTest::newRow("blank lines") << "^$"
                                 << "(empty)"
                                 << "ab  \ncd\n(empty)";
}

// Each run ends (an empty match once looped for ever) and is one step to undo.
void TestSyntaxFrame::regularReplaceReplacesEveryMatchOnce()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    Session session;
    SyntaxFrame& frame = *session.frame;
    SyntaxEditor& editor = frame.editor();
    const QString original = QStringLiteral("ab  \ncd\n");
    editor.loadText(original);
    session.prompts.dialogAnswers.push_back(answerSearch(pattern, replacement, [](QDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("cbRegularExpression"))->setChecked(true);
    }));
    frame.runSearch(true);
    QCOMPARE(editor.text(), expected);
    QVERIFY(frame.statusText(2).isEmpty());
    editor.undo();
    QCOMPARE(editor.text(), original);
}

// "Selected text only" without a selection shows unticked and greyed, and the replace runs as
// without it; with a selection nothing outside it changes, and the choice was kept meanwhile.
void TestSyntaxFrame::selectedTextOnlyNeverReachesBeyondASelection()
{
    Session session;
    SyntaxFrame& frame = *session.frame;
    SyntaxEditor& editor = frame.editor();
    const QString original = QStringLiteral("beta one\nbeta two\nbeta three");
    editor.loadText(original);
    editor.setSelection(1, 0, 1, 8);
    bool tickable = false;
    session.prompts.dialogAnswers.push_back(
        answerSearch(QStringLiteral("beta"), QStringLiteral("B"), [&](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("cbSearchSelectedOnly"));
            tickable = box->isEnabled();
            box->setChecked(true);
        }));
    frame.runSearch(true);
    QVERIFY(tickable);
    QCOMPARE(editor.text(), QStringLiteral("beta one\nB two\nbeta three"));

    editor.setCursorPosition(2, 4);
    QVERIFY(!editor.hasSelectedText());
    bool shownTicked = true;
    session.prompts.dialogAnswers.push_back(
        answerSearch(QStringLiteral("beta"), QStringLiteral("B"), [&](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("cbSearchSelectedOnly"));
            tickable = box->isEnabled();
            shownTicked = box->isChecked();
        }));
    frame.runSearch(true);
    QVERIFY(!tickable);
    QVERIFY(!shownTicked);
    QCOMPARE(editor.text(), QStringLiteral("B one\nB two\nB three"));
    QVERIFY(frame.searchState().selectedOnly);

    // The editor itself never replaces outside a selection it was told to keep to.
    editor.setCursorPosition(0, 0);
    SyntaxSearchState state = frame.searchState();
    state.searchText = QStringLiteral("B");
    state.replaceText = QStringLiteral("beta");
    QVERIFY(!editor.searchOrReplace(state, true));
    QCOMPARE(editor.text(), QStringLiteral("B one\nB two\nB three"));
}

// The package save stores the text as the frame's own save button does, whatever the box says,
// so leaving the item afterwards loses nothing.
void TestSyntaxFrame::packageSaveStoresTheTextEvenWithSaveUnticked()
{
    Session session;
    session.frame->saveBox()->setChecked(false);
    session.frame->editor().append(QStringLiteral("\n// kept by the save"));
    session.saveThePackage();
    QCOMPARE(session.stored().text, QStringLiteral("int main()\n{\n}\n// kept by the save"));
    QVERIFY(!session.frame->isChanged());
    QVERIFY(!session.frame->dropsChangesOnLeave());
    session.select(QStringLiteral("Elsewhere"));
    session.saveThePackage();
    QCOMPARE(session.stored().text, QStringLiteral("int main()\n{\n}\n// kept by the save"));
    session.select(QStringLiteral("Code"));
    QCOMPARE(session.frame->editor().plainText(), QStringLiteral("int main()\n{\n}\n// kept by the save"));
}

// The list of the program's folder is read at start; the dialog adds, refuses and saves entries;
// a listed word is corrected at the word break typed after it, and Ctrl+Q corrects everything.
void TestSyntaxFrame::autoCorrect()
{
    Session session;
    SyntaxFrame& frame = *session.frame;
    SyntaxEditor& editor = frame.editor();
    QCOMPARE(editor.autoCorrect().entries().size(), 0);

    // What the dialog showed, checked once it closed.
    bool deleteEnabled = true;
    bool maintainShown = true;
    QString errorTitle;
    int afterEmpty = -1;
    int afterAdd = -1;
    session.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lbxItems"));
        // Delete without a selection: the error, nothing changes.
        deleteEnabled = dialog.findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled();
        // The boxes show the options as they are: "Maintain CASE" is off.
        maintainShown = dialog.findChild<QCheckBox*>(QStringLiteral("chkMaintainCase"))->isChecked();
        static_cast<AutoCorrectDialog&>(dialog).deleteEntry();
        errorTitle = session.prompts.messages.isEmpty() ? QString() : session.prompts.messages.last().title;
        // An empty correction adds nothing; teh -> the is added.
        session.prompts.textAnswers = {QStringLiteral("nope"), QString(""), QStringLiteral("teh"),
                                       QStringLiteral("the")};
        dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        afterEmpty = list->count();
        dialog.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
        afterAdd = list->count();
        // Save writes the shown entries.
        session.prompts.fileAnswers.push_back(session.work.filePath(QStringLiteral("mine.dic")));
        dialog.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        return int(QDialog::Accepted);
    });
    frame.findChild<QAction*>(QStringLiteral("mnuAutoCorrect"))->trigger();
    QVERIFY(!deleteEnabled);
    QVERIFY(!maintainShown);
    QCOMPARE(errorTitle, QStringLiteral("Error"));
    QCOMPARE(afterEmpty, 0);
    QCOMPARE(afterAdd, 1);
    QCOMPARE(editor.autoCorrect().entries().size(), 1);
    QFile saved(session.work.filePath(QStringLiteral("mine.dic")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("teh\tthe"));

    editor.loadText(QString());
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    QTest::keyClicks(&editor, QStringLiteral("teh cat teh"));
    QCOMPARE(editor.text(), QStringLiteral("the cat teh"));
    QTest::keyClick(&editor, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(editor.text(), QStringLiteral("the cat the"));

    // A new start reads autoCorrect.dic of the program's folder, not the list saved elsewhere.
    QFile programList(session.program.path() + QStringLiteral("/autoCorrect.dic"));
    QVERIFY(programList.open(QIODevice::WriteOnly));
    programList.write("recieve\treceive\r\n");
    programList.close();
    SyntaxFrame another(
        FrameContext{&session.window->package(), nullptr, &session.window->settings(), session.program.path()});
    QCOMPARE(another.editor().autoCorrect().entries().size(), 1);
    QCOMPARE(another.editor().autoCorrect().entries()[0].match, QStringLiteral("recieve"));
}

// Entries with punctuation apply as they are typed; "Correct on MouseDown" corrects the word the
// caret ends when the text is clicked, and only then.
void TestSyntaxFrame::autoCorrectTakesPunctuationAndTheMouse()
{
    Session session;
    SyntaxEditor& editor = session.frame->editor();
    editor.autoCorrect() = AutoCorrectList::fromText(QStringLiteral("(c)\t\u00a9\r\nnot-yet\tstill\r\nteh\tthe"));
    editor.loadText(QString());
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    QTest::keyClicks(&editor, QStringLiteral("(c) not-yet f(c) "));
    QCOMPARE(editor.text(), QStringLiteral("\u00a9 still f(c) "));

    QTest::keyClicks(&editor, QStringLiteral("teh"));
    const QPoint start = QPoint(editor.viewport()->width() - 5, 5);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, start);
    QCOMPARE(editor.text(), QStringLiteral("\u00a9 still f(c) teh"));
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    editor.autoCorrect().options.correctOnMouseDown = true;
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, start);
    QCOMPARE(editor.text(), QStringLiteral("\u00a9 still f(c) the"));
}

// End stops at the last character that is not blank, then goes to the line's end; Tab goes to
// the start of the next word of the line above.
void TestSyntaxFrame::endAndTabKeys()
{
    Session session;
    SyntaxEditor& editor = session.frame->editor();
    editor.loadText(QStringLiteral("int   value = 1;\nx   "));
    editor.setFocus();
    QTRY_VERIFY(editor.hasFocus());
    int line = 0, index = 0;
    editor.setCursorPosition(1, 0);
    QTest::keyClick(&editor, Qt::Key_End);
    editor.getCursorPosition(&line, &index);
    QCOMPARE(index, 1);
    QTest::keyClick(&editor, Qt::Key_End);
    editor.getCursorPosition(&line, &index);
    QCOMPARE(index, 4);

    editor.loadText(QStringLiteral("int   value = 1;\n"));
    editor.setCursorPosition(1, 0);
    QTest::keyClick(&editor, Qt::Key_Tab);
    QCOMPARE(editor.text(1), QStringLiteral("      "));
    QTest::keyClick(&editor, Qt::Key_Tab);
    QCOMPARE(editor.text(1), QStringLiteral("            "));
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(editor.text(), QStringLiteral("int   value = 1;\n            x"));
}

QTEST_MAIN(TestSyntaxFrame)
#include "tst_syntaxframe.moc"
