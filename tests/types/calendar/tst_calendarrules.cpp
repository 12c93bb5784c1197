/*
 * Checks the calendar's date and time rules: how RepeatDates steps a repeat between a start and an
 * end, how entry time texts are read and written, how stored entries become appointments in a
 * range of days, which entries count as closed and which days are bold, and which dates the event
 * filter lets through. Each *_data slot fills a QTest table, and the slot of the same name fetches
 * its columns for every row. The helpers build expected date lists from ISO texts and build
 * entries whose dates and times are in the stored text form, with backslash dates and hyphen
 * times.
 */
#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/EntryTimes.h"
#include "types/calendar/RepeatDates.h"

#include <QTest>

using namespace nw;

namespace {

// Each text is parsed as an ISO date, so an expected list reads the way the dates are written in
// the rows and keeps their order.
QList<QDate> dates(std::initializer_list<const char*> texts)
{
    QList<QDate> list;
    for (const char* text : texts)
        list << QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    return list;
}

// The ID 7 and the name are fixed so the appointment tests can check that the entry's ID reaches
// each appointment. Dates and times are taken as stored texts.
TCalNodeData entryOn(const QString& start, const QString& end, const QString& from, const QString& to)
{
    TCalNodeData entry;
    entry.EntryID = 7;
    entry.Name = QStringLiteral("Meeting");
    entry.DateStart = start;
    entry.DateEnd = end;
    entry.TimeStart = from;
    entry.TimeEnd = to;
    return entry;
}

} // namespace

class TestCalendarRules : public QObject
{
    Q_OBJECT

private slots:
    void repeatDates_data();
    void repeatDates();
    void repeatDatesStopAtTheLimit();
    void entryTimes_data();
    void entryTimes();
    void appointmentsOfRepeatingEntries();
    void appointmentEndsAreMended_data();
    void appointmentEndsAreMended();
    void closedEntriesAndBoldDays();
    void eventFilter_data();
    void eventFilter();
};

void TestCalendarRules::repeatDates_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QList<int>>("steps"); // year, month, week, day
    QTest::addColumn<QList<QDate>>("expected");
    // The end date is the repeat's last day: no occurrence lies after it.
    QTest::newRow("weekly, nothing after the end")
        << QDate(2006, 1, 1) << QDate(2006, 1, 10) << QList<int>{0, 0, 1, 0} << dates({"2006-01-01", "2006-01-08"});
    // The end falls on a Saturday between two weekly steps. The 25th is the last step, and the 1st
    // of the next month would be past the end.
    QTest::newRow("weekly, up to 31 January, not 1 February")
        << QDate(2026, 1, 4) << QDate(2026, 1, 31) << QList<int>{0, 0, 1, 0}
        << dates({"2026-01-04", "2026-01-11", "2026-01-18", "2026-01-25"});
    // Here the fourth step lands exactly on the end date. That date is kept, so the end is
    // inclusive.
    QTest::newRow("weekly, a step landing on the end")
        << QDate(2026, 1, 4) << QDate(2026, 1, 25) << QList<int>{0, 0, 1, 0}
        << dates({"2026-01-04", "2026-01-11", "2026-01-18", "2026-01-25"});
    // A monthly step adds the current month's length in days. 31 January plus 31 gives 3 March.
    // Adding March's 31 days gives 3 April. The next step, 4 May, is past 30 April.
    QTest::newRow("monthly from the 31st steps the month's days")
        << QDate(2006, 1, 31) << QDate(2006, 4, 30) << QList<int>{0, 1, 0, 0}
        << dates({"2006-01-31", "2006-03-03", "2006-04-03"});
    // The first step from 31 January lands on 3 March, past 1 February, so only the start remains.
    QTest::newRow("monthly, the first step past the end")
        << QDate(2006, 1, 31) << QDate(2006, 2, 1) << QList<int>{0, 1, 0, 0} << dates({"2006-01-31"});
    // A yearly step adds the length of the occurrence's year. 2004 has 366 days, so 1 January 2004
    // moves to 1 January 2005, and 2006 is past the end.
    QTest::newRow("yearly from a leap year steps 366 days")
        << QDate(2004, 1, 1) << QDate(2005, 6, 1) << QList<int>{1, 0, 0, 0} << dates({"2004-01-01", "2005-01-01"});
    // 2023 has 365 days, so 1 March 2023 lands on 29 February 2024. 2024 has 366 days, so the next
    // lands on 1 March 2025.
    QTest::newRow("yearly from a common year steps 365 days")
        << QDate(2023, 3, 1) << QDate(2025, 6, 1) << QList<int>{1, 0, 0, 0}
        << dates({"2023-03-01", "2024-02-29", "2025-03-01"});
    // February 2008 has 29 days, so 10 February plus 29 days is 10 March, which is the end date
    // and is kept.
    QTest::newRow("February of a leap year")
        << QDate(2008, 2, 10) << QDate(2008, 3, 10) << QList<int>{0, 1, 0, 0} << dates({"2008-02-10", "2008-03-10"});
    // A repeat whose end is its start gives just the start.
    QTest::newRow("start equals end") << QDate(2006, 6, 19) << QDate(2006, 6, 19) << QList<int>{0, 0, 1, 0}
                                      << dates({"2006-06-19"});
    // With every step zero nothing moves forward, so only the start is given. The loop does not
    // run on.
    QTest::newRow("zero step") << QDate(2006, 6, 19) << QDate(2006, 7, 19) << QList<int>{0, 0, 0, 0}
                               << dates({"2006-06-19"});
    // One week less eight days is one day back. A step that does not move forward gives only the
    // start.
    QTest::newRow("negative step") << QDate(2006, 6, 19) << QDate(2006, 7, 19) << QList<int>{0, 0, 1, -8}
                                   << dates({"2006-06-19"});
    // Weeks and days add together. One week and two days is a 9-day step, giving 1, 10 and 19
    // January.
    QTest::newRow("weeks and days together") << QDate(2006, 1, 1) << QDate(2006, 1, 19) << QList<int>{0, 0, 1, 2}
                                             << dates({"2006-01-01", "2006-01-10", "2006-01-19"});
}

void TestCalendarRules::repeatDates()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QList<int>, steps);
    QFETCH(QList<QDate>, expected);
    // The four steps are passed in the column's order: year, month, week, day.
    QCOMPARE(RepeatDates(start, end, steps[0], steps[1], steps[2], steps[3]), expected);
}

void TestCalendarRules::repeatDatesStopAtTheLimit()
{
    // A daily repeat over a thousand years would give far more dates than repeatDatesLimit. The
    // list is cut at the limit.
    const QList<QDate> daily = RepeatDates(QDate(1900, 1, 1), QDate(2900, 1, 1), 0, 0, 0, 1);
    QCOMPARE(daily.size(), repeatDatesLimit);
    // The cut keeps the first dates. The last kept date is the start plus limit minus one days.
    QCOMPARE(daily.last(), QDate(1900, 1, 1).addDays(repeatDatesLimit - 1));
}

void TestCalendarRules::entryTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time"); // invalid: does not read
    QTest::newRow("ours") << "09-30-00" << QTime(9, 30);
    QTest::newRow("afternoon") << "17-05-09" << QTime(17, 5, 9);
    QTest::newRow("12-hour, AM") << "9-30-00 AM" << QTime(9, 30);
    QTest::newRow("12-hour, pm lower case") << "2-15-00 pm" << QTime(14, 15);
    // In 12-hour text, 12 AM is midnight and 12 PM is noon.
    QTest::newRow("midnight in 12 hours") << "12-00-00 AM" << QTime(0, 0);
    QTest::newRow("noon in 12 hours") << "12-00-00 PM" << QTime(12, 0);
    QTest::newRow("the scroll time") << "08-00-00 am" << QTime(8, 0);
    QTest::newRow("colons") << "10:45:00" << QTime(10, 45);
    QTest::newRow("no seconds") << "10-45" << QTime(10, 45);
    // An hour above 12 with a PM marker does not read. Neither does a minute of 61.
    QTest::newRow("13 o'clock PM") << "13-00-00 PM" << QTime();
    QTest::newRow("no such minute") << "10-61-00" << QTime();
    QTest::newRow("words") << "half past nine" << QTime();
    QTest::newRow("empty") << "" << QTime();
}

void TestCalendarRules::entryTimes()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    // An empty optional means the text did not read. In the table, an invalid QTime stands for
    // that case.
    const std::optional<QTime> read = entryTimeFromText(text);
    QCOMPARE(read.has_value(), time.isValid());
    if (read)
        QCOMPARE(*read, time);
    // Every time that reads must also survive being written by EntryTimeText and read again, so
    // the writer and the reader agree.
    if (time.isValid())
        QCOMPARE(entryTimeFromText(EntryTimeText(time)), time);
}

// A weekly task from the 1st to the 15th: on the 1st, 8th and 15th, each with the entry's times;
// only the occurrences within the days asked for.
void TestCalendarRules::appointmentsOfRepeatingEntries()
{
    TCalNodeData entry = entryOn(QStringLiteral("2006\\01\\01"), QStringLiteral("2006\\01\\15"),
                                 QStringLiteral("09-00-00"), QStringLiteral("10-30-00"));
    entry.RptWeek = 1;
    // The last argument false keeps closed entries in the result. The range covers the whole
    // month, so all three weekly dates appear.
    Appointments all = appointmentsOf({entry}, QDate(2006, 1, 1), QDate(2006, 1, 31), false);
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(all[0].start, QDateTime(QDate(2006, 1, 1), QTime(9, 0)));
    QCOMPARE(all[1].start, QDateTime(QDate(2006, 1, 8), QTime(9, 0)));
    // The third occurrence ends on its own day, the 15th, at the entry's end time of 10:30. It
    // carries entry ID 7.
    QCOMPARE(all[2].end, QDateTime(QDate(2006, 1, 15), QTime(10, 30)));
    QCOMPARE(all[2].entryId, 7);
    QCOMPARE(all[0].color, defaultAppointmentColor());

    // Of the three occurrences, only 8 January falls within 7 to 13 January. The others are left
    // out.
    const Appointments week = appointmentsOf({entry}, QDate(2006, 1, 7), QDate(2006, 1, 13), false);
    QCOMPARE(week.size(), size_t(1));
    QCOMPARE(week[0].startDate(), QDate(2006, 1, 8));
}

void TestCalendarRules::appointmentEndsAreMended_data()
{
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<QString>("endTime");
    QTest::addColumn<int>("allDay");
    QTest::addColumn<QDateTime>("end");
    const QDate day(2006, 6, 19);
    QTest::newRow("kept") << "2006\\06\\19"
                          << "11-00-00" << 0 << QDateTime(day, QTime(11, 0));
    // When the end comes before the start, the end is moved just after the start. If only the time
    // is earlier, it moves by 0.0002 of a day, which is 17,280 ms.
    QTest::newRow("same day, end before start: 0.0002 day")
        << "2006\\06\\19"
        << "09-00-00" << 0 << QDateTime(day, QTime(10, 0)).addMSecs(17280);
    // If the end date itself is before the start date, the end moves by 0.02 of a day, which is
    // 1,728,000 ms after the start.
    QTest::newRow("end date before start date: 0.02 day")
        << "2006\\06\\18"
        << "12-00-00" << 0 << QDateTime(day, QTime(10, 0)).addMSecs(1728000);
    // An all-day entry ends at the midnight after its end date, so an end of 20 June runs to 21
    // June 00:00. The end time text is ignored.
    QTest::newRow("all day: to the next midnight") << "2006\\06\\20"
                                                   << "00-00-00" << 1 << QDateTime(QDate(2006, 6, 21), QTime(0, 0));
}

void TestCalendarRules::appointmentEndsAreMended()
{
    QFETCH(QString, endDate);
    QFETCH(QString, endTime);
    QFETCH(int, allDay);
    QFETCH(QDateTime, end);
    TCalNodeData entry = entryOn(QStringLiteral("2006\\06\\19"), endDate, QStringLiteral("10-00-00"), endTime);
    // AllDay is stored as a number; any non-zero value reads as all day on the appointment.
    entry.AllDay = allDay;
    const Appointments made = appointmentsOf({entry}, QDate(2006, 6, 1), QDate(2006, 6, 30), false);
    QCOMPARE(made.size(), size_t(1));
    QCOMPARE(made[0].end, end);
    QCOMPARE(made[0].allDay, allDay != 0);
}

void TestCalendarRules::closedEntriesAndBoldDays()
{
    TCalNodeData open = entryOn(QStringLiteral("2006\\06\\18"), QStringLiteral("2006\\06\\19"),
                                QStringLiteral("10-00-00"), QStringLiteral("11-00-00"));
    // The copies differ from open only in the named fields. Done ends two days later and is
    // complete at 100%.
    TCalNodeData done = open;
    done.DateEnd = QStringLiteral("2006\\06\\21");
    done.Status = QStringLiteral("100%");
    TCalNodeData beta = open;
    beta.Status = QStringLiteral("Beta");
    TCalNodeData deleted = open;
    deleted.Status = QStringLiteral("Deleted");
    // A status of Beta does not close an entry, but Deleted does.
    QVERIFY(!beta.isClosed());
    QVERIFY(deleted.isClosed());
    TCalNodeData unreadable = open;
    // An unreadable start time is named by timeProblem. Below, such an entry gives no appointment
    // at all.
    unreadable.TimeStart = QStringLiteral("soon");
    QVERIFY(unreadable.timeProblem().contains(QLatin1String("start time")));

    const std::vector<TCalNodeData> entries{open, done, unreadable};
    // With true, closed entries are left out, so only open remains of the three.
    QCOMPARE(appointmentsOf(entries, QDate(2006, 6, 1), QDate(2006, 6, 30), true).size(), size_t(1));
    const Appointments shown = appointmentsOf(entries, QDate(2006, 6, 1), QDate(2006, 6, 30), false);
    QCOMPARE(shown.size(), size_t(2));
    // With false, done is kept but marked closed, and the unreadable entry is still left out.
    QVERIFY(shown[1].closed);
    // Only end dates are bold: 19 June for open, and 21 June for done. The 18th, where both start,
    // is not bold. With true, the closed entry's 21 June drops out.
    QCOMPARE(boldDays(entries, true), QSet<QDate>({QDate(2006, 6, 19)}));
    QCOMPARE(boldDays(entries, false), QSet<QDate>({QDate(2006, 6, 19), QDate(2006, 6, 21)}));
}

void TestCalendarRules::eventFilter_data()
{
    // Filter 0 accepts any date. Filter 1 accepts today onward. Filters 2 and 3 accept today up to
    // 30 or 90 days ahead, inclusive. Any other value accepts nothing.
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("all: yesterday") << 0 << -1 << true;
    QTest::newRow("future: today") << 1 << 0 << true;
    QTest::newRow("future: yesterday") << 1 << -1 << false;
    QTest::newRow("30 days: in 30 days") << 2 << 30 << true;
    QTest::newRow("30 days: in 31 days") << 2 << 31 << false;
    QTest::newRow("30 days: yesterday") << 2 << -1 << false;
    QTest::newRow("90 days: in 90 days") << 3 << 90 << true;
    QTest::newRow("90 days: in 91 days") << 3 << 91 << false;
    QTest::newRow("no such filter") << 4 << 0 << false;
}

void TestCalendarRules::eventFilter()
{
    QFETCH(int, filter);
    QFETCH(int, daysAhead);
    QFETCH(bool, accepted);
    const QDate today(2006, 6, 19);
    // Today is passed in, so the result does not depend on the clock.
    QCOMPARE(eventFilterAccepts(filter, today.addDays(daysAhead), today), accepted);
}

QTEST_MAIN(TestCalendarRules)
#include "tst_calendarrules.moc"
