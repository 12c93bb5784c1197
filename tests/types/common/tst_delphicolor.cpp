/*
 * Checks the two-way conversion between stored colour strings and QColor. colorFromStored reads
 * colour names, system colour names, hexadecimal with "$" or "0x", and decimal numbers, and
 * returns the given fallback for anything it cannot place. storedFromColor writes a colour name
 * where the table has one, and eight hexadecimal digits after "$" otherwise. The last test writes
 * a grid of colours and reads each back, then checks that every name in a list reads to a colour
 * that is written back as that same name.
 */
#include "types/common/DelphiColor.h"

#include <QTest>

using namespace nw;

namespace {

// Distinct from every colour a row expects, so a row that falls back cannot pass by accident.
const QColor fallback(1, 2, 3);

} // namespace

class TestDelphiColor : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void everyWrittenColourReadsBack();
};

void TestDelphiColor::read_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("clBlack") << "clBlack" << QColor(0, 0, 0);
    QTest::newRow("clNavy") << "clNavy" << QColor(0, 0, 128);
    QTest::newRow("clMaroon") << "clMaroon" << QColor(128, 0, 0);
    QTest::newRow("clTeal") << "clTeal" << QColor(0, 128, 128);
    QTest::newRow("clMoneyGreen") << "clMoneyGreen" << QColor(192, 220, 192);
    QTest::newRow("clSkyBlue") << "clSkyBlue" << QColor(166, 202, 240);
    QTest::newRow("clCream") << "clCream" << QColor(255, 251, 240);
    QTest::newRow("clMedGray") << "clMedGray" << QColor(160, 160, 164);
    // An alias reads as its colour, but the writer gives that colour another name (see "silver,
    // not clLtGray"), so aliases never round-trip.
    QTest::newRow("alias clLtGray") << "clLtGray" << QColor(192, 192, 192);
    // Name matching ignores letter case and blanks around the name.
    QTest::newRow("any letter case") << "CLNAVY" << QColor(0, 0, 128);
    QTest::newRow("blanks around") << "  clRed " << QColor(255, 0, 0);
    // System colour names read as fixed RGB values.
    QTest::newRow("system clWindowText") << "clWindowText" << QColor(0, 0, 0);
    QTest::newRow("system clWindow") << "clWindow" << QColor(255, 255, 255);
    QTest::newRow("system clBtnFace") << "clBtnFace" << QColor(240, 240, 240);
    QTest::newRow("system clHighlightText") << "clHighlightText" << QColor(255, 255, 255);

    // Hexadecimal digits are blue, green, red from the left.
    QTest::newRow("$00FF0000 is blue") << "$00FF0000" << QColor(0, 0, 255);
    QTest::newRow("$000000FF is red") << "$000000FF" << QColor(255, 0, 0);
    // The lowest byte is red: in $00123456, 56 is red, 34 green and 12 blue.
    QTest::newRow("byte order") << "$00123456" << QColor(0x56, 0x34, 0x12);
    QTest::newRow("lower-case digits") << "$00abcdef" << QColor(0xef, 0xcd, 0xab);
    // Fewer than eight digits are read as the low end of the number, so $FF0000 equals $00FF0000
    // and $FF is red.
    QTest::newRow("six digits") << "$FF0000" << QColor(0, 0, 255);
    QTest::newRow("few digits") << "$FF" << QColor(255, 0, 0);
    QTest::newRow("0x form") << "0x0000FF00" << QColor(0, 255, 0);
    // 16711680 is 0xFF0000, which puts 255 in the blue byte.
    QTest::newRow("decimal") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("decimal zero") << "0" << QColor(0, 0, 0);
    // A high byte of 02 is ignored, and the low three bytes give the colour.
    QTest::newRow("palette-relative") << "$02FF0000" << QColor(0, 0, 255);
    // A high byte of 80 marks a system colour whose index sits in the low byte: 05 reads as white,
    // like clWindow, and 0F as the clBtnFace grey.
    QTest::newRow("system number") << "$80000005" << QColor(255, 255, 255);
    // The same number in signed 32-bit form: -2147483648 + 5 = -2147483643, which is 0x80000005.
    QTest::newRow("system number, negative decimal") << "-2147483643" << QColor(255, 255, 255);
    QTest::newRow("system number clBtnFace") << "$8000000F" << QColor(240, 240, 240);

    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("unknown name") << "clNothing" << fallback;
    // clNone and clDefault name no colour, so they read as the fallback.
    QTest::newRow("clNone") << "clNone" << fallback;
    QTest::newRow("clDefault") << "clDefault" << fallback;
    QTest::newRow("dollar alone") << "$" << fallback;
    QTest::newRow("not hexadecimal") << "$00GG0000" << fallback;
    QTest::newRow("sign after dollar") << "$-FF" << fallback;
    // More than eight digits are refused even when the value would fit.
    QTest::newRow("nine digits") << "$0000000FF" << fallback;
    QTest::newRow("digits then letters") << "12abc" << fallback;
    // 4294967296 is 2^32, one more than 32 bits can hold.
    QTest::newRow("beyond 32 bits") << "4294967296" << fallback;
    QTest::newRow("clNone as number") << "$1FFFFFFF" << fallback;
    QTest::newRow("unknown system colour") << "$80000019" << fallback;
    // A system number with nonzero bits between the marker byte and the index, here 12, falls
    // back.
    QTest::newRow("system number with junk") << "$80001205" << fallback;
}

void TestDelphiColor::read()
{
    QFETCH(QString, stored);
    QFETCH(QColor, expected);
    // The odd fallback makes a row that fails to parse show up as a mismatch.
    QCOMPARE(colorFromStored(stored, fallback), expected);
}

void TestDelphiColor::write_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");

    QTest::newRow("navy") << QColor(0, 0, 128) << "clNavy";
    QTest::newRow("blue") << QColor(0, 0, 255) << "clBlue";
    QTest::newRow("black") << QColor(Qt::black) << "clBlack";
    QTest::newRow("white") << QColor(Qt::white) << "clWhite";
    // Two names for one colour: the first of the table, as the Windows program wrote.
    QTest::newRow("gray, not clDkGray") << QColor(128, 128, 128) << "clGray";
    QTest::newRow("silver, not clLtGray") << QColor(192, 192, 192) << "clSilver";
    QTest::newRow("money green") << QColor(192, 220, 192) << "clMoneyGreen";
    // An unnamed colour is written as 00, blue, green, red: (1, 2, 3) gives $00030201.
    QTest::newRow("unnamed") << QColor(1, 2, 3) << "$00030201";
    QTest::newRow("upper-case digits") << QColor(0xab, 0xcd, 0xef) << "$00EFCDAB";
    // The value of a system colour is written as plain hexadecimal, never as a system name.
    QTest::newRow("system colour value has no name") << QColor(240, 240, 240) << "$00F0F0F0";
    // Alpha is ignored, and a colour given in HSV is matched by its RGB value.
    QTest::newRow("alpha dropped") << QColor(0, 0, 128, 100) << "clNavy";
    QTest::newRow("HSV colour") << QColor::fromHsv(240, 255, 128) << "clNavy";
    // An invalid QColor is written as clNone, which reads back as the fallback.
    QTest::newRow("invalid") << QColor() << "clNone";
}

void TestDelphiColor::write()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    QCOMPARE(storedFromColor(color), expected);
}

void TestDelphiColor::everyWrittenColourReadsBack()
{
    // The steps divide 255 evenly (15×17, 17×15, 51×5), so each channel hits both 0 and 255: 18 ×
    // 16 × 6 = 1728 colours.
    for (int red = 0; red < 256; red += 15) {
        for (int green = 0; green < 256; green += 17) {
            for (int blue = 0; blue < 256; blue += 51) {
                const QColor color(red, green, blue);
                const QString stored = storedFromColor(color);
                // The stored string is the failure message, so a failing row names what was
                // written.
                QVERIFY2(colorFromStored(stored, fallback) == color, qPrintable(stored));
            }
        }
    }
    // The list holds only names the writer chooses, so clDkGray and clLtGray are left out: they
    // would be written back as clGray and clSilver.
    for (const char* name : {"clBlack", "clMaroon", "clGreen",      "clOlive",   "clNavy",   "clPurple", "clTeal",
                             "clGray",  "clSilver", "clRed",        "clLime",    "clYellow", "clBlue",   "clFuchsia",
                             "clAqua",  "clWhite",  "clMoneyGreen", "clSkyBlue", "clCream",  "clMedGray"})
        QCOMPARE(storedFromColor(colorFromStored(QLatin1String(name), fallback)), QLatin1String(name));
}

QTEST_MAIN(TestDelphiColor)
#include "tst_delphicolor.moc"
