/*
 * Drives nwtool against a package holding one calendar item to check how iCalendar files move in
 * and out of it. A plain import makes a file the calendar's source, shown as an "ical" line. An
 * import with --entries copies the file's events in, and a repeat of the same file counts as
 * skipped. Export writes the stored entries back out, and a broken file or a file of another kind
 * is refused with exit failure and no new items. The slot gets fresh folders from init and loses
 * them in cleanup, so nothing carries between runs.
 */
#include "ToolTestCase.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// iCalendar files through nwtool import and export.
class TestCalendarFiles : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void calendarsExchangeICalendarFiles();
};

// A web calendar's file as a source (shown after the entries, kind "ical"), as entries (not twice),
// and the item written out again.
void TestCalendarFiles::calendarsExchangeICalendarFiles()
{
    const QString package = makePackage();
    // add returns the new item's ID; as the first item in a fresh package the calendar gets 1, the
    // ID every later command names.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"),
                           QStringLiteral("Diary")}),
             1);
    const QString ics = workFile(QStringLiteral("club.ics"));
    // The times have no trailing Z and SUMMARY holds an escaped comma: the two things the show
    // line below checks.
    QVERIFY(test::writeFileBytes(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                                      "BEGIN:VEVENT\r\nUID:match-1@club.example\r\nDTSTAMP:20060101T000000Z\r\n"
                                      "DTSTART:20060619T093000\r\nDTEND:20060619T110000\r\n"
                                      "SUMMARY:Match\\, home\r\nLOCATION:Field\r\nEND:VEVENT\r\n"
                                      "END:VCALENDAR\r\n"));
    ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1"}));
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    // The source line gives start and end in ISO form, then 0, the summary with its backslash
    // escape removed and the location, with the trailing fields empty.
    QCOMPARE(run.outLines(),
             QStringList({"ical\t2006-06-19T09:30:00\t2006-06-19T11:00:00\t0\tMatch, home\tField\t\t\t"}));

    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"1 added, 0 updated, 0 skipped"}));
    // The same file a second time adds nothing: its one event counts as skipped, not updated.
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"0 added, 0 updated, 1 skipped"}));

    // A rule the repeat fields cannot hold is shown as its RRULE after them.
    const QString training = workFile(QStringLiteral("training.ics"));
    QVERIFY(test::writeFileBytes(training, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Club//EN\r\n"
                                           "BEGIN:VEVENT\r\nUID:training@club.example\r\nDTSTAMP:20060101T000000Z\r\n"
                                           "DTSTART:20060605T180000\r\nDTEND:20060605T193000\r\n"
                                           "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4\r\nSUMMARY:Training\r\n"
                                           "END:VEVENT\r\nEND:VCALENDAR\r\n"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), training, QStringLiteral("--entries")});
    QCOMPARE(run.outLines(), QStringList({"1 added, 0 updated, 0 skipped"}));
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    // Weekly on Monday and Wednesday, four times from Monday 5 June, gives 5, 7, 12 and 14 June,
    // so the end shown is the last one's 19:30 on the 14th. The rule is written back with COUNT
    // before BYDAY. contains is used because show now lists more than this one line.
    QVERIFY2(run.outLines().contains("event\t2006-06-05T18:00:00\t2006-06-14T19:30:00\t0\tTraining\t\t0%\t0,0,1,0\t"
                                     "FREQ=WEEKLY;COUNT=4;BYDAY=MO,WE"),
             run.out.constData());
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-06-01"), QStringLiteral("--to"), QStringLiteral("2006-06-30")});
    // Within June the four occurrences are each listed on a line of their own.
    QCOMPARE(run.outLines().filter(QStringLiteral("Training")).size(), 4);

    const QString out = workFile(QStringLiteral("diary.ics"));
    run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), out});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Two entries are written, the match and the training; the match keeps its UID and gets its
    // comma escaped again.
    QCOMPARE(run.outLines(), QStringList({"2 written, 0 skipped"}));
    const QByteArray written = test::fileBytes(out);
    QVERIFY(written.contains("UID:match-1@club.example"));
    QVERIFY(written.contains("SUMMARY:Match\\, home"));

    QVERIFY(test::writeFileBytes(ics, "not a calendar"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), ics});
    // With club.ics overwritten by text that is no calendar, import fails and names the file.
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.err.contains("club.ics"));

    // A calendar takes files into itself only: other files make no items below it.
    const QString notes = workFile(QStringLiteral("notes.knt"));
    QVERIFY(test::writeFileBytes(notes, "#!GFKNT 2.0\r\n%-\r\nND=Note\r\n%:text\r\n%%\r\n"));
    run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), notes});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.err.contains(".ics"));
    // tree still prints one line, the calendar alone, so the refused file added nothing.
    QCOMPARE(nwtool({QStringLiteral("tree"), package}).outLines().size(), 1);
}

QTEST_MAIN(TestCalendarFiles)
#include "tst_calendarfiles.moc"
