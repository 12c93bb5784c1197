/*
 * Checks two functions on the rule texts the calendar import keeps. describeRule turns such a text
 * into English words under a UK locale, and ruleText pulls out the master's RRULE value. Every
 * case is built by rule(), which wraps the master's lines in one VEVENT and puts override lines
 * after it. initTestCase first sets TZ to Europe/Berlin, so the local times in the texts read the
 * same on any machine.
 */
#include "types/calendar/RuleText.h"

#include <QTest>

#include <ctime>

using namespace nw;

namespace {

// A rule text as the import keeps it: the master's start and repeat, overrides after it.
QString rule(std::initializer_list<const char*> master, std::initializer_list<const char*> overrides = {})
{
    // Each line ends in CR LF, the line break of the iCalendar format.
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
    for (const char* line : master)
        text += QLatin1String(line) + QStringLiteral("\r\n");
    // The master's VEVENT is closed before any override, so each override must bring its own
    // BEGIN:VEVENT and END:VEVENT lines; with no overrides the text holds exactly one event.
    text += QStringLiteral("END:VEVENT\r\n");
    for (const char* line : overrides)
        text += QLatin1String(line) + QStringLiteral("\r\n");
    return text + QStringLiteral("END:VCALENDAR\r\n");
}

} // namespace

class TestRuleText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        // tzset makes the C library take up the changed TZ now instead of keeping the zone it read
        // before.
        tzset();
    }
    void describes_data();
    void describes();
    void ruleTextIsTheRrule();
};

// Each row pairs a rule text with the words describeRule must give. The UNTIL date is expected in
// the locale's long date form, so that text is computed through the same QLocale rather than
// written out.
void TestRuleText::describes_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("words");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // Only the date part of UNTIL=20270601T090000 shows in the words, as the UK long format writes
    // it.
    const QString june = english.toString(QDate(2027, 6, 1), QLocale::LongFormat);

    // The count of 3 is the two EXDATE lines plus the override marked STATUS:CANCELLED, so a
    // cancelled override counts as one more exception.
    QTest::newRow("two weekdays until a date, three exceptions")
        << rule({"DTSTART:20260105T090000", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20270601T090000",
                 "EXDATE:20260107T090000", "EXDATE:20260114T090000"},
                {"BEGIN:VEVENT", "RECURRENCE-ID:20260119T090000", "STATUS:CANCELLED", "END:VEVENT"})
        << QStringLiteral("Every Monday and Wednesday until %1, except 3 dates").arg(june);
    QTest::newRow("every other week on three days")
        << rule({"DTSTART:20260105T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR"})
        << QStringLiteral("Every 2 weeks on Monday, Wednesday and Friday");
    QTest::newRow("the second Tuesday of the month")
        << rule({"DTSTART:20260113T193000", "RRULE:FREQ=MONTHLY;BYDAY=2TU"})
        << QStringLiteral("Every month on the second Tuesday");
    QTest::newRow("the last weekday, counted")
        << rule({"DTSTART:20260130T160000", "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=12"})
        << QStringLiteral("Every month on the last weekday, 12 times");
    // With an all-day start (VALUE=DATE), BYMONTHDAY=-1 is worded as the month's last day.
    QTest::newRow("days of the month") << rule({"DTSTART;VALUE=DATE:20260101", "RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15,-1"})
                                       << QStringLiteral("Every month on the 1st, 15th and last day");
    // With no BYMONTH or BYMONTHDAY the day and month come from DTSTART: 14 March, whatever year
    // it started in.
    QTest::newRow("a yearly day from the start")
        << rule({"DTSTART;VALUE=DATE:20100314", "RRULE:FREQ=YEARLY"}) << QStringLiteral("Every year on 14 March");
    QTest::newRow("the last Sunday of October, every other year")
        << rule({"DTSTART:20261025T100000", "RRULE:FREQ=YEARLY;INTERVAL=2;BYMONTH=10;BYDAY=-1SU"})
        << QStringLiteral("Every 2 years on the last Sunday in October");
    // The RDATE counts as one more date, and the override that has its own DTSTART counts as one
    // moved occurrence.
    QTest::newRow("every three days, more dates and a moved one")
        << rule({"DTSTART:20260105T090000", "RRULE:FREQ=DAILY;INTERVAL=3", "RDATE:20260110T090000"},
                {"BEGIN:VEVENT", "RECURRENCE-ID:20260108T090000", "DTSTART:20260108T110000", "END:VEVENT"})
        << QStringLiteral("Every 3 days, and on 1 more date, 1 occurrence moved");
    // A part describeRule has no words for is added in brackets, just as it is written in the
    // rule.
    QTest::newRow("parts without words are named") << rule({"DTSTART:20260105T090000", "RRULE:FREQ=DAILY;BYHOUR=9,17"})
                                                   << QStringLiteral("Every day (BYHOUR=9,17)");
    QTest::newRow("every 15 minutes") << rule({"DTSTART:20260105T090000", "RRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=4"})
                                      << QStringLiteral("Every 15 minutes, 4 times");
    // Without an RRULE the event reads as Once, and an override of its single date still counts as
    // moved.
    QTest::newRow("no rule, one moved occurrence")
        << rule({"DTSTART:20260105T090000"},
                {"BEGIN:VEVENT", "RECURRENCE-ID:20260105T090000", "DTSTART:20260105T100000", "END:VEVENT"})
        << QStringLiteral("Once, 1 occurrence moved");
}

void TestRuleText::describes()
{
    QFETCH(QString, rule);
    QTEST(describeRule(rule, QLocale(QLocale::English, QLocale::UnitedKingdom)), "words");
}

// ruleText writes the parts in its own order, UNTIL before BYDAY here, not in the input's order;
// an RDATE without a rule and an empty text both give an empty string.
void TestRuleText::ruleTextIsTheRrule()
{
    QCOMPARE(ruleText(rule({"DTSTART:20260105T090000", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20270601T090000"})),
             QStringLiteral("FREQ=WEEKLY;UNTIL=20270601T090000;BYDAY=MO,WE"));
    QCOMPARE(ruleText(rule({"DTSTART:20260105T090000", "RDATE:20260110T090000"})), QString());
    QCOMPARE(ruleText(QString()), QString());
}

QTEST_MAIN(TestRuleText)
#include "tst_ruletext.moc"
