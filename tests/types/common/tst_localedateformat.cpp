/*
 * Checks both sides of showing a moment to the user. localeDateTimeText renders a QDateTime in a
 * locale's short form, and localeDateTimeFromText reads back what the user types in that locale.
 * The first table pins each locale's exact text for one fixed evening. The second feeds that
 * rendered text back, along with hand-typed variants, the stored form and input that must be
 * refused, and compares the moment parsed. Each _data function fills the columns its partner
 * fetches. Nothing needs an application object, hence QTEST_APPLESS_MAIN.
 */
#include "types/common/LocaleDateFormat.h"

#include <QTest>

using namespace nw;

class TestLocaleDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void moments_data();
    void moments();
    void readBackFromWhatTheUserTypes_data();
    void readBackFromWhatTheUserTypes();
};

void TestLocaleDateFormat::moments_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text"); // of 2026-12-03 21:39:53
    // The US form drops leading zeros, shortens the year to two digits and uses a 12-hour clock,
    // so 21:39 reads 9:39 PM; no locale here shows the seconds.
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/3/26 9:39 PM";
    QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "03/12/2026 21:39";
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "03.12.26 21:39";
    QTest::newRow("Japan") << QLocale(QLocale::Japanese, QLocale::Japan) << "2026/12/03 21:39";
}

// What the user reads is the desktop's own form, never the stored "2026\12\03 21-39-53".
void TestLocaleDateFormat::moments()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(localeDateTimeText(QDateTime(QDate(2026, 12, 3), QTime(21, 39, 53)), locale), text);
    // An invalid QDateTime gives empty text, not a placeholder.
    QVERIFY(localeDateTimeText(QDateTime(), locale).isEmpty());
}

void TestLocaleDateFormat::readBackFromWhatTheUserTypes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("moment");

    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime evening(QDate(2026, 12, 13), QTime(21, 39, 53));
    const QDateTime minute(QDate(2026, 12, 13), QTime(21, 39));
    const QDateTime midnight(QDate(2026, 12, 13), QTime(0, 0));
    // These rows parse whatever localeDateTimeText produced, so they follow any change in the
    // shown form; minute has no seconds because the shown text drops them.
    QTest::newRow("as shown") << british << localeDateTimeText(minute, british) << minute;
    QTest::newRow("as shown, a two-digit year") << american << localeDateTimeText(minute, american) << minute;
    QTest::newRow("as shown, Germany") << german << localeDateTimeText(minute, german) << minute;
    QTest::newRow("with seconds") << british << "13/12/2026 21:39:53" << evening;
    QTest::newRow("date alone") << german << "13.12.2026" << midnight;
    QTest::newRow("blanks around") << german << "  13.12.2026   21:39:53 " << evening;
    QTest::newRow("a month in words") << british << "13 Dec 2026 21:39:53" << evening;
    // The stored form, with backslashes between date parts, dashes between time parts and a
    // trailing blank, is accepted as typed input too.
    QTest::newRow("the stored form") << british << "2026\\12\\13 21-39-53 " << evening;
    // Read in British order, 12/31 would be month 31, so the US form gives an invalid QDateTime
    // rather than a guess.
    QTest::newRow("another locale's form") << british << "12/31/2026" << QDateTime();
    QTest::newRow("an impossible date") << british << "31/02/2026 10:00" << QDateTime();
    QTest::newRow("words") << british << "tomorrow" << QDateTime();
    QTest::newRow("empty") << british << "" << QDateTime();
}

void TestLocaleDateFormat::readBackFromWhatTheUserTypes()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QDateTime, moment);
    QCOMPARE(localeDateTimeFromText(typed, locale), moment);
}

QTEST_APPLESS_MAIN(TestLocaleDateFormat)
#include "tst_localedateformat.moc"
