/*
 * Checks where export file prompts start and which file name they suggest, for each kind of item
 * that exports. Session opens the program on a package with one item of each kind, and runExport
 * selects an item and starts its export through the same frame method or menu action the program
 * uses. Each test queues an answer for the file prompt and then reads back the paths the prompt
 * was offered. The order is: set the remembered export folder, queue an answer, run the export,
 * then compare. The folder of the answer is then checked in the next export and in the written
 * settings.
 */
#include "GuiSession.h"
#include "TestPackages.h"

#include "gui/ExportPlace.h"
#include "gui/MainWindow.h"
#include "gui/frames/calendar/CalendarFrame.h"
#include "gui/frames/rich/RichFileCommands.h"
#include "gui/frames/rich/RichFrame.h"
#include "gui/frames/spreadsheet/SpreadFrame.h"
#include "store/AppSettings.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace nw;
using namespace nw::gui;

namespace {

// The program on a package with an item of every kind that exports.
class Session : public gui::test::GuiSession
{
public:
    Session()
    {
        build([](Package& package) {
            nw::test::addItem(package, QStringLiteral("Meeting notes"), QStringLiteral("Document"));
            nw::test::addItem(package, QStringLiteral("Snippets 1.2"), QStringLiteral("Syntax Highlighter"));
            nw::test::addItem(package, QStringLiteral("Budget 2024/25"), QStringLiteral("Spreadsheet"));
            nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
            nw::test::addItem(package, QStringLiteral("Friends"), QStringLiteral("Contact"));
        });
        start();
    }

    // Runs the export of the item with the caption, as its menu or button does.
    void runExport(const QString& caption, const QString& kind) const
    {
        // Selecting first makes the item the current one, so the frame or action found below works
        // on it. An unknown kind selects the item and does nothing more.
        select(caption);
        if (kind == QLatin1String("rich"))
            window->findChild<RichFrame*>(QStringLiteral("TFrame1"))->files().exportRtf();
        else if (kind == QLatin1String("syntax"))
            actionNamed(QStringLiteral("popExport"), QStringLiteral("Export Html"))->trigger();
        else if (kind == QLatin1String("sheet"))
            window->findChild<SpreadFrame*>()->exportSheet(SpreadExchange::Kind::Csv);
        else if (kind == QLatin1String("calendar"))
            window->findChild<CalendarFrame*>(QStringLiteral("TFrame3"))->exportICalendar();
        else if (kind == QLatin1String("contacts"))
            trigger("mnuExportContactsCsv");
        else if (kind == QLatin1String("branch"))
            trigger("mnuExportContainer");
    }

    // Looks through every menu with the object name and returns the first action whose text
    // matches exactly, or nullptr when no menu holds one.
    QAction* actionNamed(const QString& menuName, const QString& text) const
    {
        for (QMenu* menu : window->findChildren<QMenu*>(menuName)) {
            for (QAction* action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
};

} // namespace

class TestExportPlace : public QObject
{
    Q_OBJECT

private slots:
    void exportsStartWhereTheLastEndedWithTheItemsName_data();
    void exportsStartWhereTheLastEndedWithTheItemsName();
    void aFolderThatIsGoneIsNoPlaceToStart();
};

void TestExportPlace::exportsStartWhereTheLastEndedWithTheItemsName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("document") << "Meeting notes"
                              << "rich"
                              << "Meeting notes.rtf";
    QTest::newRow("source text") << "Snippets 1.2"
                                 << "syntax"
                                 << "Snippets 1.2.htm";
    QTest::newRow("spreadsheet") << "Budget 2024/25"
                                 << "sheet"
                                 << "Budget 2024_25.csv";
    QTest::newRow("calendar") << "Diary"
                              << "calendar"
                              << "Diary.ics";
    QTest::newRow("contacts") << "Friends"
                              << "contacts"
                              << "Friends.csv";
    QTest::newRow("branch") << "Meeting notes"
                            << "branch"
                            << "Meeting notes.zxx";
}

void TestExportPlace::exportsStartWhereTheLastEndedWithTheItemsName()
{
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    QFETCH(QString, fileName);

    // A new session per row keeps one row's chosen folder out of the next row.
    Session session;
    // The last export of another kind went here, in an earlier run.
    QDir(session.work.path()).mkpath(QStringLiteral("earlier"));
    const QString earlier = session.work.filePath(QStringLiteral("earlier"));
    session.window->settings().exportFolder = earlier;
    QDir(session.work.path()).mkpath(QStringLiteral("chosen"));
    const QString chosen = session.work.filePath(QStringLiteral("chosen"));

    // The answer is queued before the export because the prompt takes its answer from this list.
    // The answer is a file inside chosen, so the folder to remember is chosen, not the file.
    session.prompts.fileAnswers.push_back(chosen + QStringLiteral("/exported"));
    session.runExport(caption, kind);
    QCOMPARE(session.prompts.filePaths.size(), 1);
    // The suggestion joins the earlier folder with the caption and the kind's extension. A slash
    // in a caption becomes an underscore, while a dot inside a caption stays and the extension is
    // added after it.
    QCOMPARE(session.prompts.filePaths.last(), earlier + QLatin1Char('/') + fileName);

    // The next export of any kind starts where this one went, in this run and the next.
    session.runExport(QStringLiteral("Meeting notes"), QStringLiteral("rich"));
    QCOMPARE(session.prompts.filePaths.last(), chosen + QStringLiteral("/Meeting notes.rtf"));
    QVERIFY(session.window->writeAppSettings());
    // Written out and read again from the program folder, the setting carries into the next run.
    QCOMPARE(loadAppSettings(session.program.path()).exportFolder, chosen);
}

void TestExportPlace::aFolderThatIsGoneIsNoPlaceToStart()
{
    Session session;
    // Nothing creates the removed folder, so the remembered export folder does not exist.
    session.window->settings().exportFolder = session.work.filePath(QStringLiteral("removed"));
    // A missing folder falls back to the home folder, and the suggested path is built there from
    // the caption plus a dot and the extension.
    QCOMPARE(ExportPlace::startFolder(), QDir::homePath());
    QCOMPARE(ExportPlace::suggestedPath(QStringLiteral("Diary"), QStringLiteral("ics")),
             QDir::home().filePath(QStringLiteral("Diary.ics")));
}

QTEST_MAIN(TestExportPlace)
#include "tst_exportplace.moc"
