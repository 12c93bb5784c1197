/*
 * Checks through a scripted window session that the import command behind mnuImportKeynote adds a
 * file's notes below the focused tree item, or at the top level when no item has focus, and that a
 * file it refuses leaves the package untouched. Session fills a package with a folder and a
 * document, starts the window on it, and offers helpers to write an input file and to list the
 * captions below a model index. Each test queues the file dialog's answer in prompts.fileAnswers
 * before it triggers the menu action that consumes it, then reads the messages, the balloon hint
 * and the tree.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/BalloonHint.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"

#include <QFile>
#include <QTest>
#include <QTextEdit>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package with a folder to import into and a document.
class Session : public gui::test::GuiSession
{
public:
    // Build fills the package before start shows it in the window. Inbox and Notes are passed no
    // parent ID, so both sit at the top level with no children, which aRefusedFileChangesNothing
    // relies on.
    Session()
    {
        build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Inbox"), QStringLiteral("Folder/Directory"));
            nw::test::addItem(package, QStringLiteral("Notes"), QStringLiteral("Document"));
        });
        start();
    }

    // The QFile closes as it leaves scope, so the bytes are flushed to disk before the returned
    // path is queued as the file dialog's answer.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = work.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Lists the column 0 captions of the direct children of parent in row order. An invalid index
    // lists the top level.
    QStringList childrenOf(const QModelIndex& parent) const
    {
        QStringList captions;
        for (int row = 0; row < model().rowCount(parent); ++row)
            captions << model().index(row, 0, parent).data().toString();
        return captions;
    }
};

// The tests expect this input to give Work and Diary as notes, with Plans below Work and Detail
// below Plans. Plans holds rich text whose plain text is "Big plans\n", and Detail holds "small".
const QByteArray keyNoteFile =
    "#!GFKNT 2.0\r\n#\r\n"
    "%+\r\nNN=Work\r\n"
    "%-\r\nLV=0\r\nDI=1\r\nND=Plans\r\n%:\r\n{\\rtf1\\ansi\r\n\\b Big\\b0  plans\\par\r\n}\r\n"
    "%-\r\nLV=1\r\nDI=2\r\nND=Detail\r\n%:\r\nsmall\r\n"
    "%\r\nNN=Diary\r\n%:\r\nMonday\r\n"
    "%%\r\n";

} // namespace

class TestKeyNoteImportCommand : public QObject
{
    Q_OBJECT

private slots:
    void importAddsTheFileUnderTheFocusedItem();
    void aRefusedFileChangesNothing();
};

void TestKeyNoteImportCommand::importAddsTheFileUnderTheFocusedItem()
{
    Session session;
    const QString path = session.writeFile(QStringLiteral("work.knt"), keyNoteFile);
    // Clearing the hint first means the checks below see only the hint this import shows.
    BalloonHint::forgetLastShown();
    session.select(QStringLiteral("Inbox"));
    // The import asks for its file through the scripted prompts; the queued path is the answer it
    // receives.
    session.prompts.fileAnswers.push_back(path);
    session.trigger("mnuImportKeynote");

    QVERIFY(session.prompts.messages.isEmpty());
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Successfully Imported"));
    QCOMPARE(BalloonHint::lastShown().text, QStringLiteral("Imported: ") + path);
    QCOMPARE(BalloonHint::lastShown().milliseconds, 2000);
    QCOMPARE(session.current(), QStringLiteral("Inbox")); // the focus stays where it was
    QVERIFY(session.window->package().isModified());
    // The imported notes come back sorted by caption, which is why Diary is listed before Work.
    QCOMPARE(session.childrenOf(session.find(QStringLiteral("Inbox"))), (QStringList{"Diary", "Work"}));
    QCOMPARE(session.childrenOf(session.find(QStringLiteral("Work"))), QStringList{"Plans"});
    QCOMPARE(session.childrenOf(session.find(QStringLiteral("Plans"))), QStringList{"Detail"});

    // A new document shows its note at once, and everything is there after a save and a new start.
    session.select(QStringLiteral("Plans"));
    auto* editor = session.window->findChild<QTextEdit*>(QStringLiteral("JvRichEdit1"));
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("Big plans\n"));
    session.trigger("mnuSave");
    // Destroying the window and starting again rereads the package from disk, so the checks below
    // see only what the save wrote.
    session.window.reset();
    session.start();
    // Each level is expanded in turn so that Detail is in the model before select looks for it.
    for (const char* caption : {"Inbox", "Work", "Plans"})
        session.tree().expand(session.find(QString::fromLatin1(caption)));
    session.select(QStringLiteral("Detail"));
    editor = session.window->findChild<QTextEdit*>(QStringLiteral("JvRichEdit1"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("small"));

    // Without a focused item the notes go to the top level.
    session.tree().setCurrentIndex(QModelIndex());
    session.prompts.fileAnswers.push_back(path);
    session.trigger("mnuImportKeynote");
    // The first import put its Work and Diary under Inbox, so exactly one of each at the top level
    // shows that this import landed there.
    QCOMPARE(session.childrenOf(QModelIndex()).count(QStringLiteral("Work")), 1);
    QCOMPARE(session.childrenOf(QModelIndex()).count(QStringLiteral("Diary")), 1);
}

void TestKeyNoteImportCommand::aRefusedFileChangesNothing()
{
    Session session;
    // Only the header differs from the readable input; the command refuses this file with a
    // warning that names the path.
    const QString path = session.writeFile(QStringLiteral("packed.knt"), "#!GFKNX 2.0\r\nxx\r\n");
    BalloonHint::forgetLastShown();
    session.select(QStringLiteral("Inbox"));
    session.prompts.fileAnswers.push_back(path);
    session.trigger("mnuImportKeynote");
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.messages.last().kind, QStringLiteral("warning"));
    QVERIFY(session.prompts.lastMessageText().contains(path));
    QVERIFY(session.prompts.lastMessageText().contains(QLatin1String("compressed or encrypted")));
    QVERIFY(BalloonHint::lastShown().header.isEmpty());
    QVERIFY(session.childrenOf(session.find(QStringLiteral("Inbox"))).isEmpty());
    QVERIFY(!session.window->package().isModified());

    // A cancelled file dialog does nothing at all.
    session.trigger("mnuImportKeynote");
    QCOMPARE(session.prompts.messages.size(), 1);
    QCOMPARE(session.prompts.fileCaptions.size(), 2);
}

QTEST_MAIN(TestKeyNoteImportCommand)
#include "tst_keynoteimportcommand.moc"
