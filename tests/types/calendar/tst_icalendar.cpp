/*
 * Checks reading and writing of iCalendar files. readICalendar turns bytes into events with their
 * line numbers, a list of problems, and a refusal for files too deep or too busy to read.
 * occurrenceStarts expands an event's repeats within a range of days. writeICalendar turns stored
 * entries into a file, and entriesFromICalendar turns a read back into entries. The initTestCase
 * slot sets the process's zone to Europe/Berlin, and every expected local time and every TZID the
 * writer emits depends on that. Several tests chain the writer and the reader, and one compares
 * the export with an outside Python reader when it is installed.
 */
#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/RepeatDates.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <ctime>

using namespace nw;

// Registers TCalNodeData so it can be used as a QTest data column.
Q_DECLARE_METATYPE(TCalNodeData)

namespace {

// A calendar around the lines, as a mail client writes it; its first line after the header is 4.
QByteArray calendar(std::initializer_list<QByteArray> lines)
{
    QByteArray bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Mail//EN\r\n";
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes + "END:VCALENDAR\r\n";
}

QByteArray vevent(std::initializer_list<const char*> lines)
{
    // Each event gets a UID and a DTSTAMP before the caller's lines, so one event takes four lines
    // more than it is given. The last line has no CRLF because calendar adds one.
    QByteArray bytes = "BEGIN:VEVENT\r\nUID:1@example.com\r\nDTSTAMP:20240101T000000Z\r\n";
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes + "END:VEVENT";
}

// Eastern time under the name Outlook gives it, so that only the file's own rules can convert it.
const char* easternZone = "BEGIN:VTIMEZONE\r\nTZID:Eastern Standard Time\r\n"
                          "BEGIN:STANDARD\r\nDTSTART:16011104T020000\r\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\n"
                          "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                          "BEGIN:DAYLIGHT\r\nDTSTART:16010311T020000\r\nRRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\n"
                          "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE";

// The text carries no offset, so the QDateTime is in local time, which is Berlin once initTestCase
// has run.
QDateTime local(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

QList<QDateTime> moments(std::initializer_list<const char*> texts)
{
    QList<QDateTime> list;
    for (const char* text : texts)
        list << local(text);
    return list;
}

// Descriptions are stored as RTF, so the tests write plain text through the RTF writer with the
// default font.
QByteArray rtf(const QString& text)
{
    return RtfWriter::writePlainText(text, QTextDocument().defaultFont());
}

// Dates and times are passed in the stored text form. The name is "Entry <id>", so the writer has
// a summary to emit.
TCalNodeData entry(qint32 id, qint32 type, const char* start, const char* end, const char* from, const char* to)
{
    TCalNodeData made;
    made.EntryID = id;
    made.EntryType = type;
    made.Name = QStringLiteral("Entry %1").arg(id);
    made.DateStart = QString::fromLatin1(start);
    made.DateEnd = QString::fromLatin1(end);
    made.TimeStart = QString::fromLatin1(from);
    made.TimeEnd = QString::fromLatin1(to);
    return made;
}

// Returns a copy of the base entry with the four repeat steps in year, month, week, day order.
TCalNodeData repeating(const TCalNodeData& base, qint32 year, qint32 month, qint32 week, qint32 day)
{
    TCalNodeData made = base;
    made.RptYear = year;
    made.RptMonth = month;
    made.RptWeek = week;
    made.RptDay = day;
    return made;
}

// The file's logical lines, unfolded, for finding what the writer put there.
QList<QByteArray> unfoldedLines(QByteArray bytes)
{
    // A fold is CRLF followed by one space. Removing those three bytes rejoins a logical line.
    // Each line split on \n keeps its trailing \r.
    bytes.replace("\r\n ", "");
    return bytes.split('\n');
}

bool hasLine(const QByteArray& bytes, const QByteArray& line)
{
    // The appended \r matches the end that each split line keeps, so only whole lines match.
    return unfoldedLines(bytes).contains(line + '\r');
}

// DTSTAMP lines differ between exports made at different stamps, so they are dropped before two
// exports are compared.
QByteArray withoutStamps(const QByteArray& bytes)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.startsWith("DTSTAMP:"))
            kept << line;
    }
    return kept.join('\n');
}

// A fixed UTC stamp, so every DTSTAMP written with it reads 20240102T030405Z.
const QDateTime stamp(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);

} // namespace

class TestICalendar : public QObject
{
    Q_OBJECT

private slots:
    void entriesBeyondTheFormatsYearsAreLeftOut();
    void initTestCase();
    void readsEvents_data();
    void readsEvents();
    void problemsNameTheirLines_data();
    void problemsNameTheirLines();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void notICalendar_data();
    void notICalendar();
    void occurrences_data();
    void occurrences();
    void occurrencesStopAtTheLimit();
    void zonesOfOneNameDefinedApart();
    void writerLines();
    void writerRules_data();
    void writerRules();
    void writerStatusAndPriority_data();
    void writerStatusAndPriority();
    void writerKeepsUids();
    void exportReadsBack();
    void exportGivesTheViewsOccurrences_data();
    void exportGivesTheViewsOccurrences();
    void anotherReaderGetsTheViewsOccurrences_data() { exportGivesTheViewsOccurrences_data(); }
    void anotherReaderGetsTheViewsOccurrences();
    void importAsEntries_data();
    void importAsEntries();
    void roundTrip();
};

void TestICalendar::initTestCase()
{
    // TZ is set and tzset is called before any test runs, so both the C library and Qt's local
    // time use Berlin.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestICalendar::readsEvents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isTask");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("line");

    // The second line begins with two spaces. Unfolding removes one, so " year" joins the summary.
    // The escaped comma, semicolon and \n become plain characters.
    QTest::newRow("folded and escaped texts")
        << calendar({vevent({"SUMMARY:Planning\\, budget\\; and the rest of the", "  year",
                             "DESCRIPTION:First line\\nsecond line", "DTSTART:20240115T090000"})})
        << false << QStringLiteral("Planning, budget; and the rest of the year")
        << QStringLiteral("First line\nsecond line") << local("2024-01-15T09:00:00") << local("2024-01-15T09:00:00")
        << false << 4;
    // The folded line continues the description. It does not start a second SUMMARY property, even
    // though its text begins that way.
    QTest::newRow("a description holding SUMMARY:")
        << calendar({vevent({"SUMMARY:Real title", "DESCRIPTION:Agenda:", " SUMMARY:not a property\\nSUMMARY:nor this",
                             "DTSTART:20240115T090000"})})
        << false << QStringLiteral("Real title") << QStringLiteral("Agenda:SUMMARY:not a property\nSUMMARY:nor this")
        << local("2024-01-15T09:00:00") << local("2024-01-15T09:00:00") << false << 4;
    // A date-only DTEND is exclusive. An end of 12 March means the last day is the 11th, and the
    // event reads as all day from midnight.
    QTest::newRow("date-only: all day, DTEND exclusive")
        << calendar({vevent({"SUMMARY:Holiday", "DTSTART;VALUE=DATE:20240310", "DTEND;VALUE=DATE:20240312"})}) << false
        << QStringLiteral("Holiday") << QString() << local("2024-03-10T00:00:00") << local("2024-03-11T00:00:00")
        << true << 4;
    // In July, Berlin is two hours ahead of UTC, so 08:00Z reads as 10:00 local time.
    QTest::newRow("UTC converted to local")
        << calendar({vevent({"SUMMARY:Call", "DTSTART:20240715T080000Z", "DTEND:20240715T090000Z"})}) << false
        << QStringLiteral("Call") << QString() << local("2024-07-15T10:00:00") << local("2024-07-15T11:00:00") << false
        << 4;
    // The offsets come from the file's own zone. In January, 09:00 at -0500 is 14:00 UTC, which is
    // 15:00 in Berlin. In July, 09:30 at -0400 is 13:30 UTC, which is 15:30 in Berlin.
    QTest::newRow("TZID with the file's VTIMEZONE")
        << calendar({easternZone, vevent({"SUMMARY:Standup", "DTSTART;TZID=Eastern Standard Time:20240115T090000",
                                          "DTEND;TZID=Eastern Standard Time:20240715T093000"})})
        << false << QStringLiteral("Standup") << QString() << local("2024-01-15T15:00:00")
        << local("2024-07-15T15:30:00") << false << 19; // after the zone's 15 lines
    // Asia/Tokyo is nine hours ahead of UTC, so 09:00 there is 01:00 in Berlin in January.
    // DURATION adds an hour and a half, giving 02:30.
    QTest::newRow("TZID of a known zone without VTIMEZONE")
        << calendar({vevent({"SUMMARY:Tokyo", "DTSTART;TZID=Asia/Tokyo:20240115T090000", "DURATION:PT1H30M"})}) << false
        << QStringLiteral("Tokyo") << QString() << local("2024-01-15T01:00:00") << local("2024-01-15T02:30:00") << false
        << 4;
    // Times with no zone are floating and are kept as the same clock time here.
    QTest::newRow("floating times kept") << calendar({vevent(
                                                {"SUMMARY:Lunch", "DTSTART:20240115T120000", "DTEND:20240115T130000"})})
                                         << false << QStringLiteral("Lunch") << QString()
                                         << local("2024-01-15T12:00:00") << local("2024-01-15T13:00:00") << false << 4;
    QTest::newRow("VTODO with DUE") << calendar({"BEGIN:VTODO", "UID:t@example.com", "SUMMARY:Report",
                                                 "DTSTART:20240301T090000", "DUE:20240305T170000", "END:VTODO"})
                                    << true << QStringLiteral("Report") << QString() << local("2024-03-01T09:00:00")
                                    << local("2024-03-05T17:00:00") << false << 4;
    // A task with only a due date takes that date as both start and end, and is all day.
    QTest::newRow("VTODO with only a due date")
        << calendar({"BEGIN:VTODO", "UID:t@example.com", "SUMMARY:Taxes", "DUE;VALUE=DATE:20240531", "END:VTODO"})
        << true << QStringLiteral("Taxes") << QString() << local("2024-05-31T00:00:00") << local("2024-05-31T00:00:00")
        << true << 4;
    // An end before the start is not swapped. It is set to the start.
    QTest::newRow("an end before the start becomes the start")
        << calendar({vevent({"SUMMARY:Backwards", "DTSTART:20240115T100000", "DTEND:20240115T090000"})}) << false
        << QStringLiteral("Backwards") << QString() << local("2024-01-15T10:00:00") << local("2024-01-15T10:00:00")
        << false << 4;
}

void TestICalendar::readsEvents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isTask);

    const ICalRead read = readICalendar(bytes);
    // Any problem fails the row, and the problems are printed joined by a bar.
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    QCOMPARE(read.events.size(), std::size_t(1));
    const ICalEvent& got = read.events.front();
    QCOMPARE(got.isTask, isTask);
    QTEST(got.summary, "summary");
    QTEST(got.description, "description");
    QTEST(got.start, "start");
    QTEST(got.end, "end");
    QTEST(got.allDay, "allDay");
    QTEST(got.line, "line");
}

// Files made to crash a recursive reader or to keep it busy for minutes: refused at once, with
// the reason, before libical works on them.
void TestICalendar::hostileFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Probe//EN\r\n";
    QTest::newRow("50,000 nested VEVENTs")
        << head + QByteArray("BEGIN:VEVENT\r\n").repeated(50000) + QByteArray("END:VEVENT\r\n").repeated(50000) +
               "END:VCALENDAR\r\n"
        << QStringLiteral("line 11: components are nested more than 8 deep; the file is not read");
    // Builds one zone called Probe from the given rule, plus a single event that uses it, so that
    // expanding the event means working through the rule.
    const auto zone = [&head](const char* rule) {
        return head + "BEGIN:VTIMEZONE\r\nTZID:Probe\r\nBEGIN:STANDARD\r\nDTSTART:16010101T000000\r\n" + rule +
               "\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
               "BEGIN:VEVENT\r\nUID:p\r\nDTSTART;TZID=Probe:20260101T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // A rule that repeats every second would change the offset far more than 60 times a year, so
    // the file is refused before any expansion.
    QTest::newRow("a time zone that changes every second since 1601")
        << zone("RRULE:FREQ=SECONDLY")
        << QStringLiteral("its time zone \"Probe\" changes its offset more than 60 times a year");
    // Twenty-four changes a day also passes the limit of 60 a year.
    QTest::newRow("a time zone that changes every day at every hour")
        << zone("RRULE:FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23")
        << QStringLiteral("its time zone \"Probe\" changes its offset more than 60 times a year");
}

void TestICalendar::hostileFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const ICalRead read = readICalendar(bytes);
    QCOMPARE(read.refusal, reason);
    // A refusal is also the only problem, and no events are kept.
    QCOMPARE(read.problems, QStringList{reason});
    QVERIFY(read.events.empty());
}

void TestICalendar::problemsNameTheirLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("summaries");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<int>>("problemLines");

    QTest::newRow("an event without a start is left out")
        << calendar({vevent({"SUMMARY:One", "DTSTART:20240101T090000"}), vevent({"SUMMARY:Two", "DTSTART:tomorrow"}),
                     vevent({"SUMMARY:Three", "DTSTART:20240103T090000"})})
        << QStringList{"One", "Three"} << QList<int>{4, 16} << QList<int>{10};
    QTest::newRow("a line libical cannot read is reported, its event kept")
        << calendar({vevent({"SUMMARY:One", "DTSTART:20240101T090000"}),
                     vevent({"SUMMARY:Two", "DTSTART:20240102T090000", "THIS LINE HAS NO COLON"})})
        << QStringList{"One", "Two"} << QList<int>{4, 10} << QList<int>{10};
    QTest::newRow("folded lines count as the lines they take")
        << calendar({vevent({"SUMMARY:One and", " a long", " title", "DTSTART:20240101T090000"}),
                     vevent({"SUMMARY:Two", "DTSTART:20240102T090000"})})
        << QStringList{"One anda longtitle", "Two"} << QList<int>{4, 12} << QList<int>{};
}

void TestICalendar::problemsNameTheirLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, lines);
    QFETCH(QList<int>, problemLines);

    const ICalRead read = readICalendar(bytes);
    QStringList summaries;
    QList<int> gotLines;
    for (const ICalEvent& got : read.events) {
        summaries << got.summary;
        gotLines << got.line;
    }
    QTEST(summaries, "summaries");
    QCOMPARE(gotLines, lines);
    QCOMPARE(read.problems.size(), problemLines.size());
    // Problems come in the order of their lines, and each begins with "line N: ".
    for (qsizetype index = 0; index < problemLines.size(); ++index)
        QVERIFY2(read.problems[index].startsWith(QStringLiteral("line %1: ").arg(problemLines[index])),
                 qPrintable(read.problems[index]));
}

void TestICalendar::notICalendar_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Meeting on Monday at nine\r\n");
    QTest::newRow("a vCard") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Example\r\nEND:VCARD\r\n");
    // A VEVENT with no VCALENDAR around it is not read as iCalendar either.
    QTest::newRow("an event without its calendar")
        << QByteArray("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20240101T090000\r\nEND:VEVENT\r\n");
}

void TestICalendar::notICalendar()
{
    QFETCH(QByteArray, bytes);
    const ICalRead read = readICalendar(bytes);
    QVERIFY(read.events.empty());
    // Each of these inputs gives exactly one problem with this exact text.
    QCOMPARE(read.problems, QStringList{QStringLiteral("it is not an iCalendar file")});
}

void TestICalendar::occurrences_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<QDateTime>>("starts");

    const QDate january(2024, 1, 1);
    const QDate endOfJanuary(2024, 1, 31);
    QTest::newRow("COUNT") << calendar({vevent({"DTSTART:20240101T090000", "RRULE:FREQ=DAILY;COUNT=3"})}) << january
                           << endOfJanuary
                           << moments({"2024-01-01T09:00:00", "2024-01-02T09:00:00", "2024-01-03T09:00:00"});
    // UNTIL equals the third start exactly, and that start is kept.
    QTest::newRow("UNTIL, the last included")
        << calendar({vevent({"DTSTART:20240101T090000", "RRULE:FREQ=WEEKLY;UNTIL=20240115T090000"})}) << january
        << endOfJanuary << moments({"2024-01-01T09:00:00", "2024-01-08T09:00:00", "2024-01-15T09:00:00"});
    // In January, 08:00Z is 09:00 in Berlin, so the UTC UNTIL still takes in 15 January.
    QTest::newRow("UTC UNTIL beside a zoned start")
        << calendar(
               {vevent({"DTSTART;TZID=Europe/Berlin:20240101T090000", "RRULE:FREQ=WEEKLY;UNTIL=20240115T080000Z"})})
        << january << endOfJanuary << moments({"2024-01-01T09:00:00", "2024-01-08T09:00:00", "2024-01-15T09:00:00"});
    // EXDATE removes the third of the five daily starts, leaving four.
    QTest::newRow("EXDATE")
        << calendar({vevent({"DTSTART:20240101T090000", "RRULE:FREQ=DAILY;COUNT=5", "EXDATE:20240103T090000"})})
        << january << endOfJanuary
        << moments({"2024-01-01T09:00:00", "2024-01-02T09:00:00", "2024-01-04T09:00:00", "2024-01-05T09:00:00"});
    // RDATE adds a start with its own time of 10:00, beside DTSTART's 09:00.
    QTest::newRow("RDATE") << calendar({vevent({"DTSTART:20240101T090000", "RDATE:20240105T100000"})}) << january
                           << endOfJanuary << moments({"2024-01-01T09:00:00", "2024-01-05T10:00:00"});
    // A daily rule with no end gives only the days in the range asked for. A date-only start gives
    // midnight local time.
    QTest::newRow("an endless rule in a range")
        << calendar({vevent({"DTSTART;VALUE=DATE:20200101", "RRULE:FREQ=DAILY"})}) << QDate(2024, 2, 10)
        << QDate(2024, 2, 12) << moments({"2024-02-10T00:00:00", "2024-02-11T00:00:00", "2024-02-12T00:00:00"});
    // New York changes to summer time on 10 March, Berlin on 31 March: the meeting stays at nine in
    // New York and moves an hour earlier in Berlin.
    QTest::newRow("weekly in the file's zone across its change")
        << calendar({easternZone,
                     vevent({"DTSTART;TZID=Eastern Standard Time:20240303T090000", "RRULE:FREQ=WEEKLY;COUNT=3"})})
        << QDate(2024, 3, 1) << QDate(2024, 3, 31)
        << moments({"2024-03-03T15:00:00", "2024-03-10T14:00:00", "2024-03-17T14:00:00"});
    QTest::newRow("no repeat, in the range") << calendar({vevent({"DTSTART:20240110T090000"})}) << january
                                             << endOfJanuary << moments({"2024-01-10T09:00:00"});
    // A single event outside the range gives no starts.
    QTest::newRow("no repeat, outside the range")
        << calendar({vevent({"DTSTART:20240210T090000"})}) << january << endOfJanuary << QList<QDateTime>();
}

void TestICalendar::occurrences()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QDate, first);
    QFETCH(QDate, last);

    const ICalRead read = readICalendar(bytes);
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    QCOMPARE(read.events.size(), std::size_t(1));
    const std::vector<QDateTime> starts = occurrenceStarts(read.events.front(), first, last);
    QTEST(QList<QDateTime>(starts.begin(), starts.end()), "starts");
}

void TestICalendar::occurrencesStopAtTheLimit()
{
    // A daily rule over a hundred years gives more starts than repeatDatesLimit, so the list is
    // cut.
    const ICalRead read = readICalendar(calendar({vevent({"DTSTART:20000101T090000", "RRULE:FREQ=DAILY"})}));
    QCOMPARE(read.events.size(), std::size_t(1));
    const std::vector<QDateTime> starts = occurrenceStarts(read.events.front(), QDate(2000, 1, 1), QDate(2099, 12, 31));
    // Only the first repeatDatesLimit starts are kept, beginning with the event's own start.
    QCOMPARE(starts.size(), std::size_t(repeatDatesLimit));
    QCOMPARE(starts.front(), local("2000-01-01T09:00:00"));
}

void TestICalendar::zonesOfOneNameDefinedApart()
{
    // Two calendars name their own zones "Office", an hour east of UTC and five hours west.
    const auto office = [](const char* offset) {
        // A fixed offset with no rule. East is +0100, the same as Berlin in winter, so its 09:00
        // stays 09:00. West is -0500, so 09:00 there is 14:00 UTC, which is 15:00 in Berlin.
        const QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                                "TZOFFSETFROM:" +
                                QByteArray(offset) + "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE";
        return readICalendar(calendar(
            {zone, vevent({"DTSTART;TZID=Office:20240115T090000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;COUNT=2"})}));
    };
    const ICalRead east = office("+0100");
    const ICalRead west = office("-0500");
    QCOMPARE(east.events.size(), std::size_t(1));
    QCOMPARE(west.events.size(), std::size_t(1));
    const QDate first(2024, 1, 1);
    const QDate last(2024, 1, 31);
    const QList<QDateTime> eastStarts = moments({"2024-01-15T09:00:00", "2024-01-22T09:00:00"});
    const QList<QDateTime> westStarts = moments({"2024-01-15T15:00:00", "2024-01-22T15:00:00"});
    // The events are expanded in turn, twice, so each must keep its own "Office" zone even after
    // the other has been used.
    for (int round = 0; round < 2; ++round) {
        const std::vector<QDateTime> eastRead = occurrenceStarts(east.events.front(), first, last);
        const std::vector<QDateTime> westRead = occurrenceStarts(west.events.front(), first, last);
        QCOMPARE(QList<QDateTime>(eastRead.begin(), eastRead.end()), eastStarts);
        QCOMPARE(QList<QDateTime>(westRead.begin(), westRead.end()), westStarts);
    }
}

void TestICalendar::writerLines()
{
    TCalNodeData meeting = entry(1, TCalNodeData::Event, "2024\\01\\15", "2024\\01\\15", "09-00-00", "10-00-00");
    // The comma and semicolon must be escaped. The summary is longer than one line, so it must be
    // folded.
    meeting.Name = QStringLiteral("Quarterly review with the whole team, the board; and guests – über alles");
    // Sixty two-byte characters force folds inside multi-byte text. Each line must still decode
    // without replacement characters.
    meeting.Description = rtf(QStringLiteral("Bring: slides, numbers; coffee\nSecond line ") + QString(60, u'ä'));
    const TCalNodeData task = entry(2, TCalNodeData::Task, "2024\\01\\16", "2024\\01\\20", "08-00-00", "17-00-00");
    // The start date does not read, so this entry is left out of the file.
    TCalNodeData unreadable = entry(3, TCalNodeData::Event, "someday", "2024\\01\\20", "08-00-00", "17-00-00");

    const QByteArray bytes = writeICalendar({meeting, task, unreadable}, stamp);
    QVERIFY(bytes.endsWith("\r\n"));
    // The final \n is dropped so that splitting gives no empty last line.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    for (const QByteArray& line : lines) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        // Every physical line is at most 75 octets, not counting its \r.
        QVERIFY2(line.size() - 1 <= 75, line.constData());
        QVERIFY2(!QString::fromUtf8(line).contains(QChar::ReplacementCharacter),
                 line.constData()); // folded between characters
    }
    QVERIFY(hasLine(bytes, "PRODID:-//Nodewright//Calendar//EN"));
    QVERIFY(hasLine(bytes, "VERSION:2.0"));
    QCOMPARE(bytes.count("BEGIN:VEVENT\r\n"), 1);
    QCOMPARE(bytes.count("BEGIN:VTODO\r\n"), 1);
    // Only two DTSTAMP lines appear: one for the event and one for the task. The unreadable entry
    // is not written.
    QCOMPARE(bytes.count("DTSTAMP:20240102T030405Z\r\n"), 2);
    QVERIFY(hasLine(bytes, "SUMMARY:Quarterly review with the whole team\\, the board\\; and guests – über alles"));
    // Entries made here are in the system's zone, which the file names and describes.
    QVERIFY(hasLine(bytes, "DTSTART;TZID=Europe/Berlin:20240115T090000"));
    QVERIFY(hasLine(bytes, "DTEND;TZID=Europe/Berlin:20240115T100000"));
    QVERIFY(hasLine(bytes, "DUE;TZID=Europe/Berlin:20240120T170000"));
    QVERIFY(hasLine(bytes, "TZID:Europe/Berlin"));
}

void TestICalendar::writerRules_data()
{
    QTest::addColumn<TCalNodeData>("written");
    QTest::addColumn<QByteArrayList>("lines");

    // Runs from 10 January to 6 March, 09:00 to 10:30. The repeating rows reuse it.
    const TCalNodeData timed = entry(1, TCalNodeData::Event, "2024\\01\\10", "2024\\03\\06", "09-00-00", "10-30-00");
    TCalNodeData allDay = entry(2, TCalNodeData::Event, "2024\\01\\10", "2024\\01\\31", "00-00-00", "00-00-00");
    allDay.AllDay = 1;
    const TCalNodeData task = entry(3, TCalNodeData::Task, "2024\\01\\10", "2024\\01\\31", "09-00-00", "17-00-00");

    // Without a repeat, DTEND is the end date and time, and no RRULE is written.
    QTest::newRow("no repeat") << timed
                               << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20240110T090000",
                                                 "DTEND;TZID=Europe/Berlin:20240306T103000", "!RRULE"};
    // With a repeat, DTEND falls on the first day. UNTIL is the last occurrence in UTC: eight
    // weeks after 10 January is 6 March, and 09:00 in Berlin is 08:00Z.
    QTest::newRow("weeks") << repeating(timed, 0, 0, 2, 0)
                           << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20240110T090000",
                                             "DTEND;TZID=Europe/Berlin:20240110T103000",
                                             "RRULE:FREQ=WEEKLY;UNTIL=20240306T080000Z;INTERVAL=2"};
    // 10 January to 6 March is 56 days. The last 3-day step inside that is at 54 days, 4 March, so
    // UNTIL is 4 March rather than the end date.
    QTest::newRow("days, UNTIL the last occurrence before the end")
        << repeating(timed, 0, 0, 0, 3) << QByteArrayList{"RRULE:FREQ=DAILY;UNTIL=20240304T080000Z;INTERVAL=3"};
    // 10 January plus 31 days is 10 February. Adding February's 29 days gives 10 March, which is
    // past the end, so UNTIL is 10 February. No RDATE or EXDATE is needed.
    QTest::newRow("months") << repeating(timed, 0, 1, 0, 0)
                            << QByteArrayList{"RRULE:FREQ=MONTHLY;UNTIL=20240210T080000Z", "!RDATE", "!EXDATE"};
    // The first yearly step, in 2025, is past the end, so there is nothing to repeat and no rule
    // is written.
    QTest::newRow("years, none after the first") << repeating(timed, 1, 0, 0, 0) << QByteArrayList{"!RRULE", "!RDATE"};
    // One week and two days is a 9-day step. 54 of the 56 days gives 4 March.
    QTest::newRow("weeks and days as days")
        << repeating(timed, 0, 0, 1, 2) << QByteArrayList{"RRULE:FREQ=DAILY;UNTIL=20240304T080000Z;INTERVAL=9"};
    // Thirty-one days plus one lands on 11 February, and the next step on 11 March is past the
    // end. No rule fits, so each date after the first is written as an RDATE.
    QTest::newRow("a month and a day: the dates themselves")
        << repeating(timed, 0, 1, 0, 1) << QByteArrayList{"!RRULE", "RDATE;TZID=Europe/Berlin:20240211T090000"};
    // The month-length steps land on 3 March and 3 April. The dates are written one by one, with
    // no rule.
    QTest::newRow("monthly from the 31st: the dates themselves")
        << repeating(entry(4, TCalNodeData::Event, "2026\\01\\31", "2026\\04\\30", "09-00-00", "10-00-00"), 0, 1, 0, 0)
        << QByteArrayList{"!RRULE", "RDATE;TZID=Europe/Berlin:20260303T090000",
                          "RDATE;TZID=Europe/Berlin:20260403T090000", "!EXDATE"};
    // The stored yearly step lands on 29 February in leap years. 1 March 2023 plus 365 days is 29
    // February 2024, and the same happens in 2028. The yearly rule is written with EXDATE on those
    // years' 1 March and RDATE on their 29 February.
    QTest::newRow("yearly onto 29 February: the rule, mended")
        << repeating(entry(5, TCalNodeData::Event, "2023\\03\\01", "2031\\03\\01", "09-00-00", "10-00-00"), 1, 0, 0, 0)
        << QByteArrayList{"RRULE:FREQ=YEARLY;UNTIL=20310301T080000Z", "EXDATE;TZID=Europe/Berlin:20240301T090000",
                          "RDATE;TZID=Europe/Berlin:20240229T090000", "EXDATE;TZID=Europe/Berlin:20280301T090000",
                          "RDATE;TZID=Europe/Berlin:20280229T090000"};
    // An all-day entry is written as dates. DTEND is the day after the end date: 31 January
    // becomes 1 February.
    QTest::newRow("all day: dates, DTEND the day after")
        << allDay << QByteArrayList{"DTSTART;VALUE=DATE:20240110", "DTEND;VALUE=DATE:20240201"};
    // A repeating all-day entry lasts one day, so DTEND is the day after the start. UNTIL is a
    // date: 10 January plus three weeks lands on 31 January.
    QTest::newRow("all day, repeating: UNTIL a date")
        << repeating(allDay, 0, 0, 1, 0)
        << QByteArrayList{"DTSTART;VALUE=DATE:20240110", "DTEND;VALUE=DATE:20240111",
                          "RRULE:FREQ=WEEKLY;UNTIL=20240131"};
    // A repeating task's DUE is on the first day at the end time. UNTIL is 31 January at 09:00 in
    // Berlin, which is 08:00Z.
    QTest::newRow("task, repeating: DUE the first occurrence's")
        << repeating(task, 0, 0, 1, 0)
        << QByteArrayList{"DTSTART;TZID=Europe/Berlin:20240110T090000", "DUE;TZID=Europe/Berlin:20240110T170000",
                          "RRULE:FREQ=WEEKLY;UNTIL=20240131T080000Z"};
}

// A line starting with "!" names a property that must not be there.
void TestICalendar::writerRules()
{
    QFETCH(TCalNodeData, written);
    QFETCH(QByteArrayList, lines);

    const QByteArray bytes = writeICalendar({written}, stamp);
    // The component alone: the VTIMEZONE before it has rules of its own.
    const qsizetype begin = std::max(bytes.indexOf("BEGIN:VEVENT"), bytes.indexOf("BEGIN:VTODO"));
    QVERIFY(begin > 0);
    // Starting one byte earlier keeps the \n before BEGIN, so "\n" plus a name matches only at the
    // start of a line.
    const QByteArray component = bytes.mid(begin - 1);
    for (const QByteArray& line : lines) {
        // A leading "!" checks that no line in the component starts with the rest of the text.
        if (line.startsWith('!'))
            QVERIFY2(!component.contains("\n" + line.mid(1)), component.constData());
        else
            QVERIFY2(hasLine(component, line), component.constData());
    }
}

void TestICalendar::writerStatusAndPriority_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint32>("priority");
    QTest::addColumn<QByteArrayList>("lines");

    // Priorities 0, 1, 2 and 3 are written as 1, 3, 5 and 9. A task at 100% is COMPLETED and has
    // no PERCENT-COMPLETE.
    QTest::newRow("task done") << qint32(TCalNodeData::Task) << QStringLiteral("100%") << 0
                               << QByteArrayList{"STATUS:COMPLETED", "PRIORITY:1", "!PERCENT-COMPLETE"};
    // Any other percentage is NEEDS-ACTION, with the number as PERCENT-COMPLETE. A status of Beta
    // has no number, so it gets no PERCENT-COMPLETE.
    QTest::newRow("task under way") << qint32(TCalNodeData::Task) << QStringLiteral("30%") << 1
                                    << QByteArrayList{"STATUS:NEEDS-ACTION", "PERCENT-COMPLETE:30", "PRIORITY:3"};
    QTest::newRow("task in beta") << qint32(TCalNodeData::Task) << QStringLiteral("Beta") << 2
                                  << QByteArrayList{"STATUS:NEEDS-ACTION", "!PERCENT-COMPLETE", "PRIORITY:5"};
    QTest::newRow("task deleted") << qint32(TCalNodeData::Task) << QStringLiteral("Deleted") << 3
                                  << QByteArrayList{"STATUS:CANCELLED", "PRIORITY:9"};
    // An event is CONFIRMED whatever its percentage, unless it is Deleted, which is CANCELLED for
    // events and tasks alike.
    QTest::newRow("event") << qint32(TCalNodeData::Event) << QStringLiteral("40%") << 2
                           << QByteArrayList{"STATUS:CONFIRMED", "!PERCENT-COMPLETE"};
    QTest::newRow("event deleted") << qint32(TCalNodeData::Event) << QStringLiteral("Deleted") << 2
                                   << QByteArrayList{"STATUS:CANCELLED"};
}

void TestICalendar::writerStatusAndPriority()
{
    QFETCH(qint32, type);
    QFETCH(QByteArrayList, lines);
    TCalNodeData written = entry(1, type, "2024\\01\\10", "2024\\01\\10", "09-00-00", "10-00-00");
    QFETCH(QString, status);
    written.Status = status;
    QFETCH(qint32, priority);
    written.Priority = priority;

    const QByteArray bytes = writeICalendar({written}, stamp);
    // The component alone: the VTIMEZONE before it has rules of its own.
    const qsizetype begin = std::max(bytes.indexOf("BEGIN:VEVENT"), bytes.indexOf("BEGIN:VTODO"));
    QVERIFY(begin > 0);
    const QByteArray component = bytes.mid(begin - 1);
    for (const QByteArray& line : lines) {
        if (line.startsWith('!'))
            QVERIFY2(!component.contains("\n" + line.mid(1)), component.constData());
        else
            QVERIFY2(hasLine(component, line), component.constData());
    }
}

void TestICalendar::writerKeepsUids()
{
    TCalNodeData first = entry(41, TCalNodeData::Event, "2024\\01\\10", "2024\\01\\10", "09-00-00", "10-00-00");
    const QByteArray once = writeICalendar({first}, stamp);
    first.Name = QStringLiteral("Renamed");
    const QByteArray again = writeICalendar({first}, stamp.addDays(3));
    // The UID is built from the entry ID alone, so renaming keeps it. Only DTSTAMP follows the new
    // stamp, three days later.
    QVERIFY(hasLine(once, "UID:entry-41@nodewright"));
    QVERIFY(hasLine(again, "UID:entry-41@nodewright"));
    QVERIFY(hasLine(again, "DTSTAMP:20240105T030405Z"));

    // A LinkURL starting with "uid:" supplies the UID: the text after that prefix is written as it
    // stands.
    first.LinkURL = QStringLiteral("uid:040000008200E00074C5B7101A82E008@example.com");
    QVERIFY(hasLine(writeICalendar({first}, stamp), "UID:040000008200E00074C5B7101A82E008@example.com"));
}

// What another calendar reads from the export is what the views show: the same days, the same
// times, however the repeat has to be written.
void TestICalendar::exportGivesTheViewsOccurrences_data()
{
    QTest::addColumn<TCalNodeData>("written");
    const auto event = [](const char* start, const char* end, const char* from, const char* to) {
        return entry(1, TCalNodeData::Event, start, end, from, to);
    };
    // An all-day entry every other week, from 4 January to 20 February.
    TCalNodeData allDay = repeating(event("2026\\01\\04", "2026\\02\\20", "00-00-00", "00-00-00"), 0, 0, 2, 0);
    allDay.AllDay = 1;
    // Weekly, with the end on the start day: only one occurrence.
    QTest::newRow("weekly up to its own end date")
        << repeating(event("2026\\01\\05", "2026\\01\\05", "10-00-00", "11-00-00"), 0, 0, 1, 0);
    QTest::newRow("weekly, the end between two weeks")
        << repeating(event("2026\\01\\04", "2026\\01\\31", "10-00-00", "11-00-00"), 0, 0, 1, 0);
    QTest::newRow("monthly from the 31st")
        << repeating(event("2026\\01\\31", "2026\\12\\31", "18-30-00", "19-00-00"), 0, 1, 0, 0);
    QTest::newRow("monthly from the 15th")
        << repeating(event("2026\\01\\15", "2026\\12\\31", "18-30-00", "19-00-00"), 0, 1, 0, 0);
    QTest::newRow("yearly across leap years")
        << repeating(event("2023\\03\\01", "2035\\01\\01", "08-00-00", "09-00-00"), 1, 0, 0, 0);
    QTest::newRow("yearly from 29 February")
        << repeating(event("2024\\02\\29", "2032\\03\\01", "08-00-00", "09-00-00"), 1, 0, 0, 0);
    QTest::newRow("a month and a week") << repeating(event("2026\\01\\10", "2026\\12\\31", "08-00-00", "09-00-00"), 0,
                                                     1, 1, 0);
    QTest::newRow("all day, every other week") << allDay;
    // Daily every two days, with an end time before the start time. The export must give the same
    // mended length as the views.
    QTest::newRow("daily, its end before its start")
        << repeating(event("2026\\03\\01", "2026\\03\\09", "22-00-00", "06-00-00"), 0, 0, 0, 2);
    QTest::newRow("one day, no repeat") << event("2026\\03\\01", "2026\\03\\01", "09-00-00", "09-30-00");
}

void TestICalendar::exportGivesTheViewsOccurrences()
{
    QFETCH(TCalNodeData, written);
    const QDate first(2020, 1, 1);
    const QDate last(2040, 1, 1);
    QList<QDateTime> shown;
    // -1 until an appointment is seen. All occurrences of one entry share a length, so the last
    // one's length is used.
    qint64 length = -1;
    for (const Appointment& appointment : appointmentsOf({written}, first, last, false)) {
        shown << appointment.start;
        length = appointment.start.secsTo(appointment.end);
    }
    const ICalRead read = readICalendar(writeICalendar({written}, stamp));
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    QCOMPARE(read.events.size(), std::size_t(1));
    const std::vector<QDateTime> starts = occurrenceStarts(read.events.front(), first, last);
    QCOMPARE(QList<QDateTime>(starts.begin(), starts.end()), shown);
    const ICalEvent& exported = read.events.front();
    // An exported all-day event ends on its last day, so one day is added. For a single day, start
    // equals end, so 0 plus 1 matches 86,400 s divided by 86,400.
    if (exported.allDay)
        QCOMPARE(exported.start.daysTo(exported.end) + 1, length / 86400);
    else
        QCOMPARE(exported.start.secsTo(exported.end), length);
}

// The same through a reader that shares no code with ours (python3-icalendar with dateutil);
// skipped where it is not installed.
void TestICalendar::anotherReaderGetsTheViewsOccurrences()
{
    QFETCH(TCalNodeData, written);
    const QDate first(2020, 1, 1);
    const QDate last(2040, 1, 1);
    QStringList shown;
    // One line per occurrence, with start and end in ISO form, compared against the script's
    // output line for line.
    for (const Appointment& appointment : appointmentsOf({written}, first, last, false))
        shown << appointment.start.toString(Qt::ISODate) + QLatin1Char(' ') + appointment.end.toString(Qt::ISODate);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(writeICalendar({written}, stamp));
    file.close();
    // The system's Python, where the distribution's packages are, before any other on the path.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess reader;
    // The script gets the file path and the range in ISO dates.
    reader.start(python, {QStringLiteral(NW_SCRIPTS_DIR "/ical-occurrences"), path, first.toString(Qt::ISODate),
                          last.toString(Qt::ISODate)});
    // A reader that does not finish within 60 s, or crashes, skips the test rather than failing
    // it.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit)
        QSKIP("python3 cannot be run");
    // Exit code 77 is taken to mean that the needed packages are absent.
    if (reader.exitCode() == 77)
        QSKIP("python3-icalendar or python3-dateutil is not installed");
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QStringList read = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(read, shown);
}

void TestICalendar::exportReadsBack()
{
    TCalNodeData meeting = entry(1, TCalNodeData::Event, "2024\\07\\15", "2024\\07\\15", "09-00-00", "10-30-00");
    meeting.Name = QStringLiteral("Review, part 2; final");
    // The backslash must be escaped in the file and unescaped on reading.
    meeting.Location = QStringLiteral("Room 4\\B");
    // A description line that starts with "SUMMARY:" must come back as text, not as a property.
    meeting.Description = rtf(QStringLiteral("Agenda:\nSUMMARY: not a property\nüber alles"));
    TCalNodeData holiday = entry(2, TCalNodeData::Event, "2024\\08\\01", "2024\\08\\14", "00-00-00", "00-00-00");
    holiday.AllDay = 1;
    TCalNodeData task = entry(3, TCalNodeData::Task, "2024\\07\\01", "2024\\07\\05", "08-00-00", "17-00-00");
    task.Status = QStringLiteral("100%");

    const ICalRead read = readICalendar(writeICalendar({meeting, holiday, task}, stamp));
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    QCOMPARE(read.events.size(), std::size_t(3));
    const ICalEvent& first = read.events[0];
    QCOMPARE(first.isTask, false);
    QCOMPARE(first.uid, QStringLiteral("entry-1@nodewright"));
    QCOMPARE(first.summary, meeting.Name);
    QCOMPARE(first.location, meeting.Location);
    QCOMPARE(first.description, QStringLiteral("Agenda:\nSUMMARY: not a property\nüber alles"));
    QCOMPARE(first.start, local("2024-07-15T09:00:00"));
    QCOMPARE(first.end, local("2024-07-15T10:30:00"));
    QCOMPARE(first.status, QStringLiteral("CONFIRMED"));
    // An entry left at its default priority reads back as 5. Events read as CONFIRMED.
    QCOMPARE(first.priority, 5);
    const ICalEvent& second = read.events[1];
    QVERIFY(second.allDay);
    QCOMPARE(second.start, local("2024-08-01T00:00:00"));
    // The holiday runs from 1 to 14 August. The reader turns the exclusive DTEND back into 14
    // August.
    QCOMPARE(second.end, local("2024-08-14T00:00:00"));
    const ICalEvent& third = read.events[2];
    QVERIFY(third.isTask);
    QCOMPARE(third.status, QStringLiteral("COMPLETED"));
    QCOMPARE(third.end, local("2024-07-05T17:00:00"));
}

namespace {

// Marks the entry as carrying a full rule. The rule's text is compared only as present or absent.
TCalNodeData withRule(TCalNodeData entry)
{
    entry.FullRule = QStringLiteral("kept");
    return entry;
}

} // namespace

void TestICalendar::importAsEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TCalNodeData>("expected");
    QTest::addColumn<QString>("description");

    TCalNodeData timed = entry(0, TCalNodeData::Event, "2024\\01\\15", "2024\\01\\15", "09-00-00", "10-30-00");
    timed.Name = QStringLiteral("Planning");
    timed.Location = QStringLiteral("Room 4");
    timed.Uid = QStringLiteral("1@example.com");
    timed.Zone = QStringLiteral("floating");
    timed.Privacy = 1; // without CLASS an event is public
    // PRIORITY 2 reads as 0. Without CLASS, Privacy is 1.
    QTest::newRow("timed event") << calendar({vevent({"SUMMARY:Planning", "LOCATION:Room 4",
                                                      "DESCRIPTION:Bring slides\\, numbers", "DTSTART:20240115T090000",
                                                      "DTEND:20240115T103000", "PRIORITY:2"})})
                                 <<
        [&] {
            TCalNodeData high = timed;
            high.Priority = 0;
            return high;
        }() << QStringLiteral("Bring slides, numbers");

    TCalNodeData allDay = entry(0, TCalNodeData::Event, "2024\\03\\10", "2024\\03\\11", "00-00-00", "00-00-00");
    allDay.Name = QStringLiteral("Holiday");
    allDay.AllDay = 1;
    allDay.Uid = QStringLiteral("1@example.com");
    allDay.Privacy = 1;
    // CANCELLED reads as Deleted. The exclusive DTEND of 12 March gives a DateEnd of 11 March.
    allDay.Status = QStringLiteral("Deleted");
    QTest::newRow("all day, cancelled") << calendar({vevent({"SUMMARY:Holiday", "DTSTART;VALUE=DATE:20240310",
                                                             "DTEND;VALUE=DATE:20240312", "STATUS:CANCELLED"})})
                                        << allDay << QString();

    TCalNodeData task = entry(0, TCalNodeData::Task, "2024\\03\\01", "2024\\03\\05", "09-00-00", "17-00-00");
    task.Name = QStringLiteral("Report");
    task.Uid = QStringLiteral("t@example.com");
    task.Zone = QStringLiteral("floating");
    task.Privacy = 1;
    // PERCENT-COMPLETE 37 becomes 40%, and PRIORITY 7 becomes 3.
    task.Status = QStringLiteral("40%");
    task.Priority = 3;
    QTest::newRow("task under way, low priority")
        << calendar({"BEGIN:VTODO", "UID:t@example.com", "SUMMARY:Report", "DTSTART:20240301T090000",
                     "DUE:20240305T170000", "PERCENT-COMPLETE:37", "PRIORITY:7", "END:VTODO"})
        << task << QString();
    TCalNodeData done = task;
    done.Status = QStringLiteral("100%");
    done.Priority = 1;
    // COMPLETED reads as 100% regardless of any percentage, and PRIORITY 4 becomes 1.
    QTest::newRow("task completed") << calendar({"BEGIN:VTODO", "UID:t@example.com", "SUMMARY:Report",
                                                 "DTSTART:20240301T090000", "DUE:20240305T170000", "STATUS:COMPLETED",
                                                 "PRIORITY:4", "END:VTODO"})
                                    << done << QString();

    TCalNodeData weekly = timed;
    weekly.Location.clear();
    weekly.Name = QStringLiteral("Standup");
    weekly.DateEnd = QStringLiteral("2024\\01\\29");
    weekly.RptWeek = 2;
    // Two occurrences every other week: 15 and 29 January, so DateEnd is the 29th.
    QTest::newRow("every other week, COUNT")
        << calendar({vevent({"SUMMARY:Standup", "DTSTART:20240115T090000", "DTEND:20240115T103000",
                             "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=2"})})
        << weekly << QString();
    TCalNodeData daily = weekly;
    daily.RptWeek = 0;
    daily.RptDay = 1;
    daily.DateEnd = QStringLiteral("2024\\01\\20");
    // UNTIL falls late on 20 January, after that day's 09:00 start, so DateEnd is the 20th.
    QTest::newRow("daily, UNTIL between occurrences")
        << calendar({vevent({"SUMMARY:Standup", "DTSTART:20240115T090000", "DTEND:20240115T103000",
                             "RRULE:FREQ=DAILY;UNTIL=20240120T235959"})})
        << daily << QString();
    // A rule the fields cannot hold is kept whole beside the closest fields, which end where the
    // rule does or, without an end, where ten thousand of their own steps do.
    TCalNodeData closest = weekly;
    closest.RptWeek = 1;
    closest.DateEnd = QStringLiteral("2024\\01\\24");
    // Mondays and Wednesdays, four times, gives 15, 17, 22 and 24 January. The rule is kept whole,
    // beside a weekly repeat ending on the 24th.
    QTest::newRow("two days a week: kept, weekly beside it")
        << calendar({vevent({"SUMMARY:Standup", "DTSTART:20240115T090000", "DTEND:20240115T103000",
                             "DESCRIPTION:Daily sync", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4"})})
        << withRule(closest) << QStringLiteral("Daily sync");
    TCalNodeData endless = weekly;
    endless.RptWeek = 0;
    endless.RptMonth = 1;
    endless.DateEnd = QStringLiteral("2857\\04\\15");
    // Ten thousand monthly occurrences from 15 January 2024 end 9,999 months later, on 15 April
    // 2857. Each step adds a month's length, so every occurrence stays on the 15th.
    QTest::newRow("endless: kept, monthly beside it")
        << calendar(
               {vevent({"SUMMARY:Standup", "DTSTART:20240115T090000", "DTEND:20240115T103000", "RRULE:FREQ=MONTHLY"})})
        << withRule(endless) << QString();
}

void TestICalendar::importAsEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TCalNodeData, expected);
    QFETCH(QString, description);

    const ICalRead read = readICalendar(bytes);
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    std::vector<TCalNodeData> entries = entriesFromICalendar(read);
    QCOMPARE(entries.size(), std::size_t(1));
    QString text;
    // The description comes back as RTF, so it is read to plain text and compared trimmed.
    if (!entries.front().Description.isEmpty())
        QVERIFY(RtfReader::readText(entries.front().Description, text));
    QCOMPARE(text.trimmed(), description);
    // The description is cleared so the struct compare below does not depend on the RTF bytes.
    entries.front().Description.clear();
    // The rule's text is libical's; that it is kept is what counts here.
    QCOMPARE(entries.front().hasFullRule(), expected.hasFullRule());
    // The expected rule text is copied in, so only the other fields decide the compare.
    entries.front().FullRule = expected.FullRule;
    QCOMPARE(entries.front(), expected);
}

// What the file can carry comes back as it was: a second export gives the same file.
void TestICalendar::roundTrip()
{
    TCalNodeData meeting = entry(1, TCalNodeData::Event, "2024\\01\\10", "2024\\03\\06", "09-00-00", "10-30-00");
    meeting.Name = QStringLiteral("Review, part 2; final");
    meeting.Location = QStringLiteral("Room 4");
    meeting.Description = rtf(QStringLiteral("Agenda:\nover two lines"));
    meeting.RptWeek = 2;
    TCalNodeData holiday = entry(2, TCalNodeData::Event, "2024\\08\\01", "2024\\08\\14", "00-00-00", "00-00-00");
    holiday.AllDay = 1;
    holiday.Status = QStringLiteral("Deleted");
    TCalNodeData task = entry(3, TCalNodeData::Task, "2024\\07\\01", "2024\\07\\05", "08-00-00", "17-00-00");
    task.Status = QStringLiteral("30%");
    task.Priority = 1;
    TCalNodeData monthly = entry(4, TCalNodeData::Task, "2024\\01\\15", "2024\\06\\15", "08-00-00", "09-00-00");
    monthly.RptMonth = 1;
    monthly.Priority = 3;
    monthly.Status = QStringLiteral("100%");

    const QByteArray first = writeICalendar({meeting, holiday, task, monthly}, stamp);
    const std::vector<TCalNodeData> imported = entriesFromICalendar(readICalendar(first));
    QCOMPARE(imported.size(), std::size_t(4));
    // The second export uses a stamp one day later, so only the DTSTAMP lines may differ.
    const QByteArray second = writeICalendar(imported, stamp.addDays(1));
    QCOMPARE(withoutStamps(second), withoutStamps(first));
    // The stamps did change, so the equal bodies above are not just the same bytes written twice.
    QVERIFY(second != first);
}

// libical writes no date after the year 3000: such an entry is left out, never written as a null
// time that no program reads.
void TestICalendar::entriesBeyondTheFormatsYearsAreLeftOut()
{
    TCalNodeData far;
    far.EntryID = 1;
    far.Name = QStringLiteral("Far");
    far.EntryType = TCalNodeData::Event;
    far.DateStart = QStringLiteral("4048\\06\\20");
    far.DateEnd = QStringLiteral("4048\\06\\20");
    far.TimeStart = QStringLiteral("10-00-00");
    far.TimeEnd = QStringLiteral("11-00-00");
    TCalNodeData near = far;
    near.EntryID = 2;
    near.Name = QStringLiteral("Near");
    near.DateStart = QStringLiteral("2024\\06\\20");
    near.DateEnd = QStringLiteral("2024\\06\\20");
    // A start in the year 4048 is not writable, while one in 2024 is.
    QVERIFY(!writableInICalendar(far));
    QVERIFY(writableInICalendar(near));
    const ICalRead read =
        readICalendar(writeICalendar({far, near}, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)));
    // Only Near is in the file. Leaving Far out adds no problem on reading.
    QCOMPARE(read.events.size(), size_t(1));
    QCOMPARE(read.events[0].summary, QStringLiteral("Near"));
    QVERIFY(read.problems.isEmpty());
}

QTEST_MAIN(TestICalendar)
#include "tst_icalendar.moc"
