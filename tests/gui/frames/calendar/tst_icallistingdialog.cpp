/*
 * Drives the calendar source list dialog against a freshly saved package that holds one calendar
 * item. A local file is added, renamed, copied in again and deleted; a file that is no calendar is
 * refused with a warning; and a web source whose server stalls is cancelled from its progress
 * window. File choices and message boxes are answered by ScriptedPrompts, so each test queues the
 * path the file dialog should return before it calls addSource. Every test then checks the stored
 * sources through CalendarSources on the same package, and checks the dialog's changedSources
 * flag.
 */
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/frames/calendar/ICalListingDialog.h"
#include "store/Package.h"
#include "types/calendar/CalendarStorage.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace nw;
using namespace nw::gui;

namespace {

// A calendar with one event; adding it from club.ics is expected to list a row reading "club".
const QByteArray club("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\nBEGIN:VEVENT\r\n"
                      "UID:a@club.example\r\nDTSTAMP:20060101T000000Z\r\nDTSTART:20060619T200000\r\n"
                      "SUMMARY:Training\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");

} // namespace

class TestICalListingDialog : public QObject
{
    Q_OBJECT

private slots:
    void addSaveUpdateAndDeleteALocalFile();
    void aFileThatIsNoCalendarIsNotAdded();
    void aSlowDownloadCanBeCancelled();
};

void TestICalListingDialog::addSaveUpdateAndDeleteALocalFile()
{
    QTemporaryDir dir;
    // Setup shared by all three tests: open a package in a temporary folder, add one Calendar
    // item, save it under the path without its extension, and make sure the item has a calendar
    // record before the dialog is built.
    Package package(nw::test::packageOptions());
    const QString path = dir.filePath(QStringLiteral("diary.zxx"));
    QVERIFY(package.OpenPackage(path).ok);
    const TNodeData item = nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    CalendarStorage(package).findOrCreateRecord(item.ItemID);
    const QString ics = dir.filePath(QStringLiteral("club.ics"));
    QVERIFY(nw::test::writeFileBytes(ics, club));

    gui::test::ScriptedPrompts prompts;
    ICalListingDialog listing(package, item.ItemID);
    // Index 0 of cbType takes a local file through the file prompt; the last test uses index 1,
    // where the address is read from edtSource instead.
    listing.findChild<QComboBox*>(QStringLiteral("cbType"))->setCurrentIndex(0);
    // Queued before addSource, so the scripted file dialog returns this path without asking.
    prompts.fileAnswers.push_back(ics);
    listing.addSource();
    auto* list = listing.findChild<QListWidget*>(QStringLiteral("lstSources"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("club"));
    QVERIFY(listing.changedSources());
    CalendarSources sources(package);
    // The source's stored bytes equal the file on disk byte for byte.
    QCOMPARE(*sources.file(item.ItemID, sources.sources(item.ItemID).at(0).SourceID).bytes, club);

    // Renamed and saved: the record changes and the file is copied in again.
    QByteArray changed = club;
    changed.replace("Training", "Match");
    // The file on disk changes after it was added, so the compare below shows that saveSource read
    // it again rather than keeping the first copy.
    QVERIFY(nw::test::writeFileBytes(ics, changed));
    // saveSource and deleteSource act on the current row, so the row is made current before each
    // call.
    list->setCurrentRow(0);
    listing.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Club"));
    listing.saveSource();
    const ICalSource saved = sources.sources(item.ItemID).at(0);
    QCOMPARE(saved.Name, QStringLiteral("Club"));
    QCOMPARE(*sources.file(item.ItemID, saved.SourceID).bytes, changed);

    list->setCurrentRow(0);
    listing.deleteSource();
    QCOMPARE(list->count(), 0);
    QVERIFY(sources.sources(item.ItemID).empty());
}

void TestICalListingDialog::aFileThatIsNoCalendarIsNotAdded()
{
    QTemporaryDir dir;
    Package package(nw::test::packageOptions());
    const QString path = dir.filePath(QStringLiteral("diary.zxx"));
    QVERIFY(package.OpenPackage(path).ok);
    const TNodeData item = nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    CalendarStorage(package).findOrCreateRecord(item.ItemID);
    const QString notes = dir.filePath(QStringLiteral("notes.ics"));
    QVERIFY(nw::test::writeFileBytes(notes, "shopping list"));

    gui::test::ScriptedPrompts prompts;
    ICalListingDialog listing(package, item.ItemID);
    listing.findChild<QComboBox*>(QStringLiteral("cbType"))->setCurrentIndex(0);
    prompts.fileAnswers.push_back(notes);
    listing.addSource();
    // One warning naming the file; because no source was written, changedSources stays false.
    QCOMPARE(prompts.messages.last().kind, QStringLiteral("warning"));
    QVERIFY(prompts.lastMessageText().contains(QLatin1String("notes.ics")));
    QVERIFY(CalendarSources(package).sources(item.ItemID).empty());
    QVERIFY(!listing.changedSources());
}

// The server announces the calendar and then sends nothing more; the download's window offers
// Cancel, which ends it without a message and without a source.
void TestICalListingDialog::aSlowDownloadCanBeCancelled()
{
    // A local server that answers the request headers with a Content-Length of 100000 but sends
    // only the first body line and keeps the connection open, so the download can never finish on
    // its own.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (socket->readAll().contains("\r\n\r\n"))
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nBEGIN:VCALENDAR\r\n");
            });
        }
    });
    QTemporaryDir dir;
    Package package(nw::test::packageOptions());
    const QString path = dir.filePath(QStringLiteral("diary.zxx"));
    QVERIFY(package.OpenPackage(path).ok);
    const TNodeData item = nw::test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    CalendarStorage(package).findOrCreateRecord(item.ItemID);

    gui::test::ScriptedPrompts prompts;
    ICalListingDialog listing(package, item.ItemID);
    // Index 1: a web source, named and addressed through the two line edits rather than through a
    // file prompt.
    listing.findChild<QComboBox*>(QStringLiteral("cbType"))->setCurrentIndex(1);
    listing.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Club"));
    listing.findChild<QLineEdit*>(QStringLiteral("edtSource"))
        ->setText(QStringLiteral("http://127.0.0.1:%1/club.ics").arg(server.serverPort()));
    QString shownText;
    bool cancelShown = false;
    // addSource does not return until the download ends, so the clicks come from a timer armed
    // before the call. After 300 ms the timer records the progress label and presses every button
    // labelled Cancel.
    QTimer::singleShot(300, &listing, [&] {
        auto* progress = listing.findChild<QProgressDialog*>(QStringLiteral("DownloadProgress"));
        QVERIFY(progress && progress->isVisible());
        shownText = progress->labelText();
        for (QPushButton* button : progress->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Cancel")) {
                cancelShown = true;
                button->click();
            }
        }
    });
    listing.addSource();
    // Checked only after addSource returns, because the timer's lambda ran inside that call.
    QVERIFY(cancelShown);
    QVERIFY2(shownText.contains(QLatin1String("/club.ics")), qPrintable(shownText));
    // A cancel shows no message box and leaves no source behind.
    QVERIFY(prompts.messages.isEmpty());
    QVERIFY(CalendarSources(package).sources(item.ItemID).empty());
    QVERIFY(!listing.changedSources());
}

QTEST_MAIN(TestICalListingDialog)
#include "tst_icallistingdialog.moc"
