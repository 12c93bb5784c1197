/*
 * Checks that storedDateFromText reads the date forms packages hold and returns a null QDate for
 * any other form. It also checks that the text written by storedDateText and storedDateTimeText
 * reads back to the same date.
 */
#include "store/StoredDate.h"

#include <QTest>

using namespace nw;

class TestStoredDate : public QObject
{
    Q_OBJECT

private slots:
    void readsTheFormsPackagesHold_data();
    void readsTheFormsPackagesHold();
    void writtenFormsReadBack();
};

void TestStoredDate::readsTheFormsPackagesHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ours") << "2006\\06\\19" << QDate(2006, 6, 19);
    QTest::newRow("one-digit month and day") << "2006\\6\\9" << QDate(2006, 6, 9);
    QTest::newRow("dashes") << "1970-05-01" << QDate(1970, 5, 1);
    // A time after the date is accepted in either form, but it is still checked: the 25-00-00 row
    // fails as a whole.
    QTest::newRow("an item's time after it") << "2006\\06\\19 14-05-09 " << QDate(2006, 6, 19);
    QTest::newRow("an older writer's time") << "2006\\06\\19 9:30" << QDate(2006, 6, 19);
    // Both separators must be the same, so one backslash and one dash is rejected.
    QTest::newRow("mixed separators") << "2006\\06-19" << QDate();
    QTest::newRow("no such day") << "2006\\02\\30" << QDate();
    QTest::newRow("no such time") << "2006\\06\\19 25-00-00" << QDate();
    QTest::newRow("a locale's form") << "19/06/2006" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestStoredDate::readsTheFormsPackagesHold()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(storedDateFromText(text), date);
}

void TestStoredDate::writtenFormsReadBack()
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(7, 8, 9));
    // Month and day are written with two digits and backslashes between the parts.
    QCOMPARE(storedDateText(moment.date()), QStringLiteral("2024\\02\\29"));
    QCOMPARE(storedDateFromText(storedDateTimeText(moment)), moment.date());
    // A year below 1000 still reads back to the same date.
    QCOMPARE(storedDateFromText(storedDateText(QDate(999, 1, 2))), QDate(999, 1, 2));
}

QTEST_GUILESS_MAIN(TestStoredDate)
#include "tst_storeddate.moc"
