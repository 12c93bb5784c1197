#include "types/common/LocaleDateFormat.h"

#include <QTest>

using namespace nw;

class TestLocaleDateFormat : public QObject
{
    Q_OBJECT

private slots:
    void moments_data();
    void moments();
};

void TestLocaleDateFormat::moments_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text"); // of 2026-12-03 21:39:53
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
    QVERIFY(localeDateTimeText(QDateTime(), locale).isEmpty());
}

QTEST_APPLESS_MAIN(TestLocaleDateFormat)
#include "tst_localedateformat.moc"
