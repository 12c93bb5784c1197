/*
 * Tests memberKeyOf, which turns a member name into its key. Every backslash becomes a slash and
 * separators at the start are dropped; doubled or trailing separators, "." folders and letter case
 * stay as given.
 */
#include "store/MemberKey.h"

#include <QtTest>

using namespace nw;

class TestMemberKey : public QObject
{
    Q_OBJECT

private slots:
    void keyOfAName_data();
    void keyOfAName();
};

void TestMemberKey::keyOfAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    // Only leading separators go: "a//b" and "./a" stay names of their own, as libzip keeps them
    // apart from "a/b" and "a".
    // clang-format off
    QTest::newRow("stored form")                          << "Rich/rch1.Mzx"     << "Rich/rch1.Mzx";
    QTest::newRow("backslashes of older packages")        << "Rich\\rch1.Mzx"    << "Rich/rch1.Mzx";
    QTest::newRow("leading backslash")                    << "\\Rich\\rch1.Mzx"  << "Rich/rch1.Mzx";
    QTest::newRow("leading slash")                        << "/Main.xml"         << "Main.xml";
    // Three leading separators go and the inner backslash turns into a slash, giving "Arc/arc7".
    QTest::newRow("several leading separators, mixed")    << "\\/\\Arc\\arc7"    << "Arc/arc7";
    QTest::newRow("mixed separators inside")              << "iCal\\sub/ics3_4"  << "iCal/sub/ics3_4";
    QTest::newRow("doubled separator inside stays")       << "Rich\\\\rch1.Mzx"  << "Rich//rch1.Mzx";
    QTest::newRow("dot folder stays")                     << "./Main.xml"        << "./Main.xml";
    // Only the leading separator goes; the "." folder that follows it stays.
    QTest::newRow("dot folder after a leading separator") << "\\.\\Main.xml"     << "./Main.xml";
    QTest::newRow("trailing separator stays")             << "Rich\\"            << "Rich/";
    // A name of separators only gives the same empty key as an empty name.
    QTest::newRow("separators only")                      << "\\\\/"             << "";
    QTest::newRow("empty")                                << ""                  << "";
    QTest::newRow("case kept")                            << "RICH\\Rch1.MZX"    << "RICH/Rch1.MZX";
    // clang-format on
}

void TestMemberKey::keyOfAName()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(memberKeyOf(name), key);
}

QTEST_GUILESS_MAIN(TestMemberKey)
#include "tst_memberkey.moc"
