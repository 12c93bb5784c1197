/*
 * Checks the conversions between QDateTime and the day numbers catalogs keep in FDate, and between
 * those numbers and their text. delphiDateTime and dateTimeFromDelphi count whole days from
 * midnight of 30 December 1899 and hold the time of day as the fraction. fdateText writes a number
 * with at most 15 significant digits and a point, and fdateFromText reads either a point or a
 * comma. The last case writes and reads a whole CatalogDocument while both the Qt and the C
 * numeric locale are German, and restores both afterwards.
 */
#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogDocument.h"

#include "store/StoredText.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

using namespace nw;

class TestCatalogDate : public QObject
{
    Q_OBJECT

private slots:
    void dayNumbers_data();
    void dayNumbers();
    void dayNumbersBeyondTheCalendarAreInvalid();
    void writtenText_data();
    void writtenText();
    void readText_data();
    void readText();
    void catalogWrittenUnderACommaLocaleReadsEverywhere();
};

void TestCatalogDate::dayNumbers_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<double>("days");

    // Day 0 is midnight of 30 December 1899, so 1 January 1900 is day 2.
    QTest::newRow("the first day") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("1 January 1900") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
    // 45000 is 15 March 2023, and noon adds half a day: 45000.5; six in the morning adds a
    // quarter: 45000.25.
    QTest::newRow("noon") << QDateTime(QDate(2023, 3, 15), QTime(12, 0)) << 45000.5;
    QTest::newRow("six in the morning") << QDateTime(QDate(2023, 3, 15), QTime(6, 0)) << 45000.25;
    // Before the first day the days count back while the time still counts forward.
    QTest::newRow("the day before, 06:00") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
}

void TestCatalogDate::dayNumbers()
{
    QFETCH(QDateTime, moment);
    QFETCH(double, days);
    // Both directions run on every row, so each number must also map back to exactly the same
    // moment.
    QCOMPARE(delphiDateTime(moment), days);
    QCOMPARE(dateTimeFromDelphi(days), moment);
}

void TestCatalogDate::dayNumbersBeyondTheCalendarAreInvalid()
{
    // NaN, infinity and numbers far beyond the dates QDateTime can hold, in either direction, all
    // give an invalid QDateTime.
    QVERIFY(!dateTimeFromDelphi(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!dateTimeFromDelphi(std::numeric_limits<double>::infinity()).isValid());
    QVERIFY(!dateTimeFromDelphi(1e300).isValid());
    QVERIFY(!dateTimeFromDelphi(-1e9).isValid());
    // A fraction a hair below the next day stays on its own day.
    QCOMPARE(dateTimeFromDelphi(45000.9999999999).date(), QDate(2023, 3, 15));
}

void TestCatalogDate::writtenText_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");

    // A whole number is written with no point and no fraction.
    QTest::newRow("whole day") << 45000.0 << "45000";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("fraction") << 45000.25 << "45000.25";
    // The sixteenth and later significant digits round away: 45123.4567891234567 becomes
    // 45123.4567891235.
    QTest::newRow("15 significant digits") << 45123.4567891234567 << "45123.4567891235";
    QTest::newRow("negative") << -1.25 << "-1.25";
    // A very small value is written in exponent form with a capital E and no padding in the
    // exponent.
    QTest::newRow("tiny") << 0.00001 << "1E-5";
    // NaN is written as 0 rather than as a word a reader would refuse.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestCatalogDate::writtenText()
{
    QFETCH(double, days);
    QFETCH(QString, text);
    QCOMPARE(fdateText(days), text);
}

// A comma counts as the decimal mark only as the single separator; two commas, or a comma beside a
// point, make the text invalid, as does anything that is not a finite number.
void TestCatalogDate::readText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("days");

    QTest::newRow("point") << "45000.25" << true << 45000.25;
    QTest::newRow("comma, as written under a German locale") << "45000,25" << true << 45000.25;
    // Blanks around the number are ignored.
    QTest::newRow("blanks") << " 45000.5 " << true << 45000.5;
    QTest::newRow("whole") << "45000" << true << 45000.0;
    QTest::newRow("sign") << "+1.5" << true << 1.5;
    QTest::newRow("negative") << "-1,25" << true << -1.25;
    QTest::newRow("exponent") << "1E-5" << true << 0.00001;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "yesterday" << false << 0.0;
    QTest::newRow("two commas") << "45,000,25" << false << 0.0;
    QTest::newRow("group separator and point") << "45,000.25" << false << 0.0;
    QTest::newRow("trailing text") << "45000.25x" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    // 1e999 overflows a double, so it is refused just like inf.
    QTest::newRow("too large") << "1e999" << false << 0.0;
}

void TestCatalogDate::readText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, days);
    // fdateFromText gives nullopt on failure, so days is compared only for rows that are valid.
    const std::optional<double> read = fdateFromText(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, days);
}

// Both the Qt default locale and the C library's LC_NUMERIC are switched to German, so a writer
// that used either of them would produce a comma; the stored form must still hold a point.
void TestCatalogDate::catalogWrittenUnderACommaLocaleReadsEverywhere()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The current C locale name is copied into a std::string because the text setlocale returns
    // can be overwritten by its next call.
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Where the C library has a German locale, its number functions would write "," too.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("g"), {}});
    rCatalogSub folder;
    folder.Name = QStringLiteral("f");
    folder.ItemID = 2;
    folder.ParentID = 1;
    folder.FDate = 45000.25;
    catalog.AddFolder(0, folder);
    // The bytes and the value read back are taken while the German locales are set; both locales
    // are restored before any check, because a failing QVERIFY returns at once and would leave
    // them changed.
    const QByteArray stored = catalog.storedForm();
    const double readHere = CatalogDocument::fromStoredBytes(stored, PlainTextMarker).ReadFolder(0, 0)->FDate;

    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    QLocale::setDefault(previous);
    QVERIFY(stored.contains("<FDate>45000.25</FDate>"));
    QCOMPARE(readHere, 45000.25);
    // What an older writer wrote with the user's comma reads the same.
    QByteArray withComma = stored;
    // Swapping the point for a comma imitates a catalog written under a comma locale.
    withComma.replace("45000.25", "45000,25");
    QCOMPARE(CatalogDocument::fromStoredBytes(withComma, PlainTextMarker).ReadFolder(0, 0)->FDate, 45000.25);
}

QTEST_GUILESS_MAIN(TestCatalogDate)
#include "tst_catalogdate.moc"
