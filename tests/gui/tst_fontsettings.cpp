/*
 * Checks the conversion between stored font settings (name, colour text, height, size) and the
 * font and colour shown on screen. screenFont turns a stored record into a QFont and a QColor, and
 * storedFont turns them back. A record has to survive the two steps unchanged.
 */
#include "gui/FontSettings.h"

#include <QTest>

using namespace nw;
using namespace nw::gui;

class TestFontSettings : public QObject
{
    Q_OBJECT

private slots:
    void toScreen_data();
    void toScreen();
    void toStored_data();
    void toStored();
    void storedAgainKeepsNameColourAndSize();
};

void TestFontSettings::toScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("points");
    QTest::addColumn<QColor>("expectedColor");

    // A non-zero size sets the points and the height is ignored. With size 0 the magnitude of the
    // height counts as pixels at 96 dpi, so 11 px gives 11 × 72 / 96 = 8.25 pt, and 16 px gives 12
    // pt.
    QTest::newRow("defaults: the size decides over -11") << "MS Sans Serif"
                                                         << "clBlack" << -11 << 9 << 9.0 << QColor(Qt::black);
    QTest::newRow("size 12 with height -11") << "MS Sans Serif"
                                             << "clBlack" << -11 << 12 << 12.0 << QColor(Qt::black);
    QTest::newRow("no size: height at 96 dpi") << "Courier New"
                                               << "clBlack" << -11 << 0 << 8.25 << QColor(Qt::black);
    QTest::newRow("no size, positive height") << "Arial"
                                              << "clBlack" << 16 << 0 << 12.0 << QColor(Qt::black);
    // A colour comes either as a name or as a number after "$". A name the code doesn't know gives
    // black rather than failing.
    QTest::newRow("colour by name") << "Arial"
                                    << "clNavy" << -13 << 10 << 10.0 << QColor(0, 0, 128);
    QTest::newRow("colour by number") << "Arial"
                                      << "$000000FF" << -13 << 10 << 10.0 << QColor(255, 0, 0);
    QTest::newRow("bad colour gives black") << "Arial"
                                            << "clBogus" << -13 << 10 << 10.0 << QColor(Qt::black);
}

void TestFontSettings::toScreen()
{
    QFETCH(QString, name);
    QFETCH(QString, color);
    QFETCH(int, height);
    QFETCH(int, size);
    QFETCH(double, points);
    QFETCH(QColor, expectedColor);

    const ScreenFont screen = screenFont({name, color, height, size});
    QCOMPARE(screen.font.family(), name); // the stored name stays; Qt substitutes when drawing
    QCOMPARE(screen.font.pointSizeF(), points);
    QCOMPARE(screen.color, expectedColor);
}

void TestFontSettings::toStored_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");

    // Going back, the height is the negative pixel count at 96 dpi, rounded: 10 pt gives 10 × 96 /
    // 72 ≈ 13.3, so -13. The size is whole points, so 8.25 pt stores 8 and height -11.
    QFont points825(QStringLiteral("Arial"));
    points825.setPointSizeF(8.25);
    QTest::newRow("8.25 pt") << points825 << -11 << 8;
    QTest::newRow("9 pt") << QFont(QStringLiteral("Arial"), 9) << -12 << 9;
    QTest::newRow("10 pt") << QFont(QStringLiteral("Arial"), 10) << -13 << 10;
    QTest::newRow("12 pt") << QFont(QStringLiteral("Arial"), 12) << -16 << 12;
    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(16);
    // A font set in pixels stores the same as 12 pt: 16 px gives height -16, and 16 × 72 / 96 =
    // 12.
    QTest::newRow("16 pixels") << pixels << -16 << 12;
}

void TestFontSettings::toStored()
{
    QFETCH(QFont, font);
    QFETCH(int, height);
    QFETCH(int, size);

    const AppSettings::Font stored = storedFont(font, QColor(0, 0, 255));
    QCOMPARE(stored.name, QStringLiteral("Arial"));
    QCOMPARE(stored.color, QStringLiteral("clBlue"));
    QCOMPARE(stored.height, height);
    QCOMPARE(stored.size, size);
}

void TestFontSettings::storedAgainKeepsNameColourAndSize()
{
    // Height -15 with size 11 has to come back as stored, since 11 × 96 / 72 = 14.67 rounds to 15.
    // The numeric colour must not turn into a name.
    const AppSettings::Font original{QStringLiteral("Times New Roman"), QStringLiteral("$00804020"), -15, 11};
    const ScreenFont screen = screenFont(original);
    const AppSettings::Font again = storedFont(screen.font, screen.color);
    QCOMPARE(again, original);
}

QTEST_MAIN(TestFontSettings)
#include "tst_fontsettings.moc"
