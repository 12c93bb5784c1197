/*
 * Checks how calendar entries become report rows. calendarReportRows keeps the stored fields as
 * typed values, adds a week number, a time difference and a day difference, and keeps only entries
 * whose start date lies in the range. calendarReportCsv then writes the chosen columns of those
 * rows in the given order, while compareCalendarReportValues and calendarReportDisplayText cover
 * sorting and showing single values. entryAt builds plain entries in the stored text forms, and
 * valueOf and idsOf read the rows by column.
 */
#include "types/calendar/CalendarReportTable.h"

#include <QTest>

using namespace nw;

namespace {

using Column = CalendarReportColumn;

// An entry with only ID, name and the four stored date and time texts; type, repeat and
// description keep their defaults unless a test sets them.
TCalNodeData entryAt(qint32 id, const QString& dateStart, const QString& timeStart, const QString& dateEnd,
                     const QString& timeEnd)
{
    TCalNodeData entry;
    entry.EntryID = id;
    entry.Name = QStringLiteral("Entry %1").arg(id);
    entry.DateStart = dateStart;
    entry.TimeStart = timeStart;
    entry.DateEnd = dateEnd;
    entry.TimeEnd = timeEnd;
    return entry;
}

// Column values sit at the index of their CalendarReportColumn.
QVariant valueOf(const CalendarReportRow& row, Column column)
{
    return row.value(int(column));
}

// Item IDs of the rows in row order, which follows the order of the entries passed in.
QList<int> idsOf(const std::vector<CalendarReportRow>& rows)
{
    QList<int> ids;
    for (const CalendarReportRow& row : rows)
        ids << valueOf(row, Column::ItemId).toInt();
    return ids;
}

} // namespace

class TestCalendarReport : public QObject
{
    Q_OBJECT

private slots:
    void computedColumns_data();
    void computedColumns();
    void storedColumnsKeepTheirTypes();
    void rangeFilter_data();
    void rangeFilter();
    void csvHasTheChosenColumnsInOrder();
    void valuesCompareByTheirType_data();
    void valuesCompareByTheirType();
    void displayTextFollowsTheLocale();
};

void TestCalendarReport::computedColumns_data()
{
    QTest::addColumn<QString>("dateStart");
    QTest::addColumn<QString>("timeStart");
    QTest::addColumn<QString>("dateEnd");
    QTest::addColumn<QString>("timeEnd");
    // The week is the ISO week of the start date: Sunday 3 January 2021 still belongs to week 53
    // of 2020, and Monday 30 December 2024 to week 1 of 2025.
    QTest::addColumn<int>("weekNo");
    // End time minus start time of day as h:mm, with the dates ignored: 10:30 minus 9:00 gives
    // 1:30 even when the end is a day later.
    QTest::addColumn<QString>("timeDiff");
    // Whole days from the start date to the end date, negative when the end comes first.
    QTest::addColumn<int>("dateDiff");

    // clang-format off
    QTest::newRow("a January Sunday in the last week of the year before")
        << "2021\\01\\03" << "09-00-00" << "2021\\01\\04" << "10-30-00" << 53 << "1:30" << 1;
    QTest::newRow("a December Monday in the first week of the next year")
        << "2024\\12\\30" << "10-00-00" << "2024\\12\\30" << "10-05-00" << 1 << "0:05" << 0;
    // 12:00 minus 14:15 gives -2:15, while 31 January to 2 February is 2 days.
    QTest::newRow("an end time before the start time, across a month end")
        << "2024\\01\\31" << "14-15-00" << "2024\\02\\02" << "12-00-00" << 5 << "-2:15" << 2;
    // 2024 has a 29 February, so 28 February to 1 March is 2 days.
    QTest::newRow("across February of a leap year")
        << "2024\\02\\28" << "08-00-00" << "2024\\03\\01" << "18-00-00" << 9 << "10:00" << 2;
    QTest::newRow("an end date before the start date")
        << "2024\\03\\05" << "08-00-00" << "2024\\03\\01" << "08-00-00" << 10 << "0:00" << -4;
    // 8:10:00 minus 8:00:30 is 9 minutes 30 seconds, shown as 0:09.
    QTest::newRow("seconds are cut, not rounded")
        << "2024\\06\\03" << "08-00-30" << "2024\\06\\03" << "08-10-00" << 23 << "0:09" << 0;
    // Times stored with AM and PM are read too: 9:30 AM to 1:45 PM gives 4:15.
    QTest::newRow("older stored forms with AM and PM")
        << "2024\\06\\03" << "9-30-00 AM" << "2024\\06\\03" << "1-45-00 PM" << 23 << "4:15" << 0;
    // clang-format on
}

void TestCalendarReport::computedColumns()
{
    QFETCH(QString, dateStart);
    QFETCH(QString, timeStart);
    QFETCH(QString, dateEnd);
    QFETCH(QString, timeEnd);
    QFETCH(int, weekNo);
    QFETCH(QString, timeDiff);
    QFETCH(int, dateDiff);

    // The range from 2000 to 2100 lets every start through, so only the computed columns are under
    // test.
    const std::vector<CalendarReportRow> rows =
        calendarReportRows({entryAt(1, dateStart, timeStart, dateEnd, timeEnd)}, QDate(2000, 1, 1), QDate(2100, 1, 1));
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(valueOf(rows[0], Column::WeekNo), QVariant(weekNo));
    QCOMPARE(valueOf(rows[0], Column::TimeDiff), QVariant(timeDiff));
    QCOMPARE(valueOf(rows[0], Column::DateDiff), QVariant(dateDiff));
}

void TestCalendarReport::storedColumnsKeepTheirTypes()
{
    TCalNodeData entry = entryAt(42, QStringLiteral("2024\\03\\05"), QStringLiteral("09-30-00"),
                                 QStringLiteral("2024\\03\\06"), QStringLiteral("10-45-15"));
    entry.Name = QStringLiteral("Review");
    entry.EntryType = TCalNodeData::Event;
    entry.Priority = 0;
    entry.Status = QStringLiteral("40%");
    // An RTF description comes out as its plain text; the other entry's description is not RTF and
    // is kept as it stands.
    entry.Description = QByteArrayLiteral("{\\rtf1\\ansi Bring the {\\b slides}\\par}");
    TCalNodeData plain = entry;
    plain.EntryID = 43;
    plain.EntryType = TCalNodeData::Task;
    plain.Description = QByteArrayLiteral("Written before descriptions were RTF");

    const std::vector<CalendarReportRow> rows =
        calendarReportRows({entry, plain}, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(rows.size(), std::size_t(2));
    // Values in column order: week 10 for Tuesday 5 March 2024, 1:15 for 9:30 to 10:45:15 with the
    // seconds cut, and 1 day.
    const QVariantList expected{QStringLiteral("Review"),
                                QStringLiteral("Bring the slides"),
                                42,
                                QStringLiteral("Event"),
                                QDate(2024, 3, 5),
                                QDate(2024, 3, 6),
                                QTime(9, 30),
                                QTime(10, 45, 15),
                                0,
                                QStringLiteral("40%"),
                                10,
                                QStringLiteral("1:15"),
                                1};
    QCOMPARE(rows[0].values, expected);
    // Each value's type is checked separately, as dates, times and numbers must stay typed rather
    // than become text.
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(rows[0].value(column).typeId(), expected[column].typeId());
    QCOMPARE(valueOf(rows[1], Column::Type), QVariant(QStringLiteral("Task")));
    QCOMPARE(valueOf(rows[1], Column::Description), QVariant(QStringLiteral("Written before descriptions were RTF")));
    // Thirteen expected values, one per column, so no column goes unchecked.
    QCOMPARE(calendarReportColumns().size(), expected.size());
}

void TestCalendarReport::rangeFilter_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<int>>("ids");
    // March keeps 2, 3 and the repeating 5. Entry 1 ends in March but started in February, so it
    // is left out.
    QTest::newRow("a month, both ends included") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QList<int>{2, 3, 5};
    QTest::newRow("one day") << QDate(2024, 3, 31) << QDate(2024, 3, 31) << QList<int>{3};
    // Entry 3 starts on 31 March and ends on 1 April, so April holds only entry 4.
    QTest::newRow("the start counts, not the end") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << QList<int>{4};
    // A reversed range selects nothing rather than being swapped.
    QTest::newRow("a range ending before it starts") << QDate(2024, 3, 31) << QDate(2024, 3, 1) << QList<int>{};
}

void TestCalendarReport::rangeFilter()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<int>, ids);

    const QString time = QStringLiteral("10-00-00");
    // Entry 1 ends in March but starts in February; entry 5 repeats weekly from March and gives
    // one row all the same; entries 6 and 7 cannot be read.
    TCalNodeData repeating = entryAt(5, QStringLiteral("2024\\03\\10"), time, QStringLiteral("2024\\03\\10"), time);
    repeating.RptWeek = 1;
    const std::vector<TCalNodeData> entries{
        entryAt(1, QStringLiteral("2024\\02\\29"), time, QStringLiteral("2024\\03\\02"), time),
        entryAt(2, QStringLiteral("2024\\03\\01"), time, QStringLiteral("2024\\03\\01"), time),
        entryAt(3, QStringLiteral("2024\\03\\31"), time, QStringLiteral("2024\\04\\01"), time),
        entryAt(4, QStringLiteral("2024\\04\\01"), time, QStringLiteral("2024\\04\\01"), time),
        repeating,
        entryAt(6, QStringLiteral("2024\\03\\32"), time, QStringLiteral("2024\\04\\01"), time),
        entryAt(7, QStringLiteral("2024\\03\\15"), QStringLiteral("noon"), QStringLiteral("2024\\03\\15"), time),
    };
    QCOMPARE(idsOf(calendarReportRows(entries, first, last)), ids);
}

void TestCalendarReport::csvHasTheChosenColumnsInOrder()
{
    TCalNodeData first = entryAt(1, QStringLiteral("2024\\03\\05"), QStringLiteral("09-30-00"),
                                 QStringLiteral("2024\\03\\05"), QStringLiteral("11-00-00"));
    first.Name = QStringLiteral("Lunch, then talks");
    TCalNodeData second = entryAt(2, QStringLiteral("2024\\03\\06"), QStringLiteral("14-00-05"),
                                  QStringLiteral("2024\\03\\06"), QStringLiteral("13-00-00"));
    second.Name = QStringLiteral("Café");
    const std::vector<CalendarReportRow> rows =
        calendarReportRows({first, second}, QDate(2024, 3, 1), QDate(2024, 3, 31));

    // Columns chosen out of their natural order; the CSV follows this list.
    const QList<int> columns{int(Column::TimeDiff), int(Column::Name), int(Column::DateStart), int(Column::TimeStart)};
    // The header names each chosen column in upper case. The name holding a comma is quoted, dates
    // are ISO and times keep their seconds. 13:00 minus 14:00:05 gives -1:00, with the seconds
    // cut.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + "TIMEDIFF,NWNAME,NWDATESTART,NWTIMESTART\r\n"
                                                             "1:30,\"Lunch, then talks\",2024-03-05,09:30:00\r\n"
                                                             "-1:00,Caf\xC3\xA9,2024-03-06,14:00:05\r\n";
    QCOMPARE(calendarReportCsv(rows, columns), expected);
    // Indices 99 and -1 name no column and are left out. With no rows, only the header is written,
    // after the same three leading bytes.
    QCOMPARE(calendarReportCsv({}, {int(Column::WeekNo), 99, -1}), QByteArray("\xEF\xBB\xBFWEEKNO\r\n"));
}

void TestCalendarReport::valuesCompareByTheirType_data()
{
    QTest::addColumn<QVariant>("smaller");
    QTest::addColumn<QVariant>("larger");
    // Compared as numbers, 2 is the smaller; compared as text, "10" would sort first.
    QTest::newRow("numbers by value, not by text") << QVariant(2) << QVariant(10);
    QTest::newRow("dates across years") << QVariant(QDate(2023, 12, 31)) << QVariant(QDate(2024, 1, 1));
    QTest::newRow("times") << QVariant(QTime(9, 0)) << QVariant(QTime(13, 0));
    // apple comes before Banana, so case is ignored first.
    QTest::newRow("texts regardless of case")
        << QVariant(QStringLiteral("apple")) << QVariant(QStringLiteral("Banana"));
    // Only texts equal apart from case are ordered by it, putting Apple before apple.
    QTest::newRow("texts differing only in case")
        << QVariant(QStringLiteral("Apple")) << QVariant(QStringLiteral("apple"));
}

void TestCalendarReport::valuesCompareByTheirType()
{
    QFETCH(QVariant, smaller);
    QFETCH(QVariant, larger);
    // The order must hold both ways, and a value must compare equal to itself.
    QVERIFY(compareCalendarReportValues(smaller, larger) < 0);
    QVERIFY(compareCalendarReportValues(larger, smaller) > 0);
    QCOMPARE(compareCalendarReportValues(larger, larger), 0);
}

void TestCalendarReport::displayTextFollowsTheLocale()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Display text uses the locale's short formats: day.month.two-digit year in German, and
    // month/day/two-digit year in American English.
    QCOMPARE(calendarReportDisplayText(QDate(2024, 3, 5), german), QStringLiteral("05.03.24"));
    QCOMPARE(calendarReportDisplayText(QTime(9, 30), german), QStringLiteral("09:30"));
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(calendarReportDisplayText(QDate(2024, 3, 5), american), QStringLiteral("3/5/24"));
    QCOMPARE(calendarReportDisplayText(42, american), QStringLiteral("42"));
    // The CSV form of a date is ISO whatever the locale.
    QCOMPARE(calendarReportCsvText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
}

QTEST_GUILESS_MAIN(TestCalendarReport)
#include "tst_calendarreport.moc"
