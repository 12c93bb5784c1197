/*
 * Tests the tab-stop measure units: the unit table, parseTabPosition, which turns locale text into
 * twips, formatTabPosition, which turns twips back into text, and roundHalfToEven. Positions are
 * kept in twips, twenty to a point. A parsed value is rounded half to even to whole points and
 * must then lie between 1 and 1584 points; anything else gives an empty optional, which the rows
 * compare as -1.
 */
#include "types/rich/MeasureUnits.h"

#include <QTest>

using namespace nw;

namespace {

// Fixed locales keep decimal and group separators independent of the machine running the tests.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

class MeasureUnitsTest : public QObject
{
    Q_OBJECT

private slots:
    void unitsTable()
    {
        const auto& units = measureUnits();
        QStringList names;
        for (int i = 0; i < measureUnitCount; ++i) {
            // Each entry's index must equal its position in the table, and the order of names is
            // fixed.
            QCOMPARE(units[std::size_t(i)].index, i);
            names << units[std::size_t(i)].name + QLatin1Char('/') + units[std::size_t(i)].abbreviation;
        }
        QCOMPARE(names, QStringList({"Inches/in", "Centimeters/cm", "Millimeters/mm", "Points/pt", "Picas/pi"}));
        // 72 points per inch divided by 2.54 cm per inch gives 28.3464567; QCOMPARE compares
        // doubles fuzzily.
        QCOMPARE(measureUnit(MeasureUnit::Centimeters).pointsPerUnit, 28.3464567);
        // An index outside the table falls back to points.
        QCOMPARE(measureUnit(99).index, int(MeasureUnit::Points));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("twips"); // -1: not a valid tab stop

        const int cm = MeasureUnit::Centimeters;
        const int pt = MeasureUnit::Points;
        QTest::newRow("2.54 cm") << "2.54 cm" << pt << english << 1440;
        QTest::newRow("1 in") << "1 in" << cm << english << 1440;
        QTest::newRow("72 pt") << "72 pt" << cm << english << 1440;
        QTest::newRow("6 pi") << "6 pi" << cm << english << 1440;
        QTest::newRow("25.4 mm") << "25.4 mm" << cm << english << 1440;
        // 1 cm is 28.346 points, which rounds to 28 whole points, or 560 twips.
        QTest::newRow("bare number in centimetres") << "1" << cm << english << 28 * 20;
        // 0.5 in = 36 pt = 720 twips, and 2 pi = 24 pt = 480 twips.
        QTest::newRow("bare number in inches") << "0.5" << int(MeasureUnit::Inches) << english << 36 * 20;
        QTest::newRow("bare number in picas") << "2" << int(MeasureUnit::Picas) << english << 24 * 20;
        QTest::newRow("abbreviation in capitals, no blank") << "2.54CM" << pt << english << 1440;
        QTest::newRow("blanks around") << "  1 In  " << cm << english << 1440;
        QTest::newRow("half rounds down to even") << "2.5 pt" << cm << english << 2 * 20;
        QTest::newRow("half rounds up to even") << "3.5 pt" << cm << english << 4 * 20;
        QTest::newRow("just over half") << "2.51" << pt << english << 3 * 20;
        // 22 in = 1584 pt is the widest accepted position; 23 in = 1656 pt lies past it.
        QTest::newRow("widest") << "22 in" << cm << english << 1584 * 20;
        // 1584.4 rounds to 1584 and is accepted, while 1584.6 rounds to 1585 and is rejected, so
        // the range check applies after rounding.
        QTest::newRow("widest after rounding") << "1584.4" << pt << english << 1584 * 20;
        QTest::newRow("German comma") << "2,54 cm" << pt << german << 1440;
        QTest::newRow("German bare") << "0,5" << int(MeasureUnit::Inches) << german << 36 * 20;

        QTest::newRow("past the widest") << "1584.6 pt" << cm << english << -1;
        QTest::newRow("23 in") << "23 in" << cm << english << -1;
        QTest::newRow("zero") << "0" << cm << english << -1;
        // 0.5 pt rounds half to even down to 0, which is rejected like a plain zero.
        QTest::newRow("rounds to zero") << "0.5 pt" << cm << english << -1;
        QTest::newRow("negative") << "-1 cm" << cm << english << -1;
        QTest::newRow("empty") << "" << cm << english << -1;
        QTest::newRow("blank") << "   " << cm << english << -1;
        QTest::newRow("unit alone") << "cm" << cm << english << -1;
        QTest::newRow("junk") << "abc" << cm << english << -1;
        QTest::newRow("unknown unit") << "1 km" << cm << english << -1;
        QTest::newRow("two points") << "1.2.3" << cm << english << -1;
        // Under English a comma is only a group separator, which the parser does not take as part
        // of a number.
        QTest::newRow("group separator is no decimal point") << "1,5" << pt << english << -1;
        QTest::newRow("German point is no decimal point") << "2.54 cm" << pt << german << -1;
        QTest::newRow("infinity") << "inf" << pt << english << -1;
        QTest::newRow("not a number") << "nan" << pt << english << -1;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, unit);
        QFETCH(QLocale, locale);
        QFETCH(int, twips);

        const std::optional<int> parsed = parseTabPosition(text, unit, locale);
        QCOMPARE(parsed.value_or(-1), twips);
    }

    void parseUsesTheSystemDecimalSeparator()
    {
        const QString text = QStringLiteral("2") + QLocale::system().decimalPoint() + QStringLiteral("54 cm");
        // Without a locale argument the system locale is used, so the text is built with its
        // decimal point.
        QCOMPARE(parseTabPosition(text, MeasureUnit::Points).value_or(-1), 1440);
    }

    void format_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");

        // 720 twips = 36 pt, and 36 / 28.3464567 = 1.27 cm.
        QTest::newRow("36 pt in cm") << 720 << int(MeasureUnit::Centimeters) << english << "1.27 cm";
        QTest::newRow("72 pt in inches") << 1440 << int(MeasureUnit::Inches) << english << "1 in";
        QTest::newRow("36 pt in inches") << 720 << int(MeasureUnit::Inches) << english << "0.5 in";
        // 28 pt = 0.9878 cm, shown with two decimals as 0.99.
        QTest::newRow("28 pt in cm") << 560 << int(MeasureUnit::Centimeters) << english << "0.99 cm";
        // 85 pt = 2.9986 cm rounds to 3.00, and trailing zeros are dropped.
        QTest::newRow("85 pt in cm is nearly whole") << 1700 << int(MeasureUnit::Centimeters) << english << "3 cm";
        QTest::newRow("72 pt in mm") << 1440 << int(MeasureUnit::Millimeters) << english << "25.4 mm";
        QTest::newRow("72 pt") << 1440 << int(MeasureUnit::Points) << english << "72 pt";
        QTest::newRow("6 pi") << 1440 << int(MeasureUnit::Picas) << english << "6 pi";
        // 710 twips is 35.5 pt, so formatting keeps half points that a document supplies.
        QTest::newRow("a half point kept from a document") << 710 << int(MeasureUnit::Points) << english << "35.5 pt";
        QTest::newRow("no group separator") << 31680 << int(MeasureUnit::Points) << english << "1584 pt";
        QTest::newRow("German comma") << 720 << int(MeasureUnit::Centimeters) << german << "1,27 cm";
        QTest::newRow("German, no group separator") << 31680 << int(MeasureUnit::Points) << german << "1584 pt";
    }

    void format()
    {
        QFETCH(int, twips);
        QFETCH(int, unit);
        QFETCH(QLocale, locale);
        QFETCH(QString, text);

        QCOMPARE(formatTabPosition(twips, unit, locale), text);
    }

    // Two decimals are always fine enough: what is shown reads back as the same whole point.
    void everyWholePointReadsBackAsShown()
    {
        for (const MeasureUnit& unit : measureUnits()) {
            // Covers every whole point up to the maximum in every unit; for example, 28 pt shows
            // as 0.99 cm, and 0.99 × 28.346 = 28.06 rounds back to 28.
            for (int points = 1; points <= maxTabPositionPoints; ++points) {
                const QString shown = formatTabPosition(points * twipsPerPoint, unit.index);
                const std::optional<int> read = parseTabPosition(shown, unit.index);
                QVERIFY2(read == points * twipsPerPoint, qPrintable(shown));
            }
        }
    }

    void roundHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        // Negative halves also go to the even neighbour, so -2.5 gives -2.
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.4999") << 2.4999 << 2.0;
        QTest::newRow("2.5001") << 2.5001 << 3.0;
        // Only exact halves are treated specially; 71.99999 simply rounds to 72.
        QTest::newRow("71.99999") << 71.99999 << 72.0;
    }

    void roundHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(nw::roundHalfToEven(value), rounded);
    }
};

QTEST_GUILESS_MAIN(MeasureUnitsTest)
#include "tst_measureunits.moc"
