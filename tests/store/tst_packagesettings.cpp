/*
 * Checks that BuildPackageSettings and ReadPackageSettings carry PackageSettings into a Config XML
 * part and back. The config helper builds parts from raw child elements, and childNames checks
 * which elements are written and in what order. Each group of values follows its own rule when
 * read. Counters become 0 when missing or unreadable. View values keep what they held. Text values
 * are taken as they are. Bookmarks always come out as exactly ten. A damaged part falls back to
 * the record counts passed as the third argument.
 */
#include "store/Base64.h"
#include "store/IdAllocation.h"
#include "store/PackageSettings.h"

#include <QTest>

using namespace nw;

namespace {

// Wraps the given child elements in a Config root and parses them as stored bytes, expecting that
// root name; an empty argument gives an empty Config element.
XmlPart config(const QByteArray& children)
{
    return XmlPart::fromStoredBytes("<Config>" + children + "</Config>", "Config");
}

// Lists the names of the root's direct children in document order with a space after each, then
// trims the last space, so the whole list can be compared to one literal.
QByteArray childNames(const XmlPart& part)
{
    QByteArray names;
    for (pugi::xml_node child = part.root().first_child(); child; child = child.next_sibling())
        names += QByteArray(child.name()) + ' ';
    return names.trimmed();
}

} // namespace

class TestPackageSettings : public QObject
{
    Q_OBJECT

private slots:
    void buildWritesEveryElementInOrder();
    void roundTripKeepsEveryValue();
    void countersReadOnTheirOwn_data();
    void countersReadOnTheirOwn();
    void unreadableViewValuesKeepWhatTheyHad();
    void damagedPartFallsBackToRecordCounts();
    void bookmarksAreExactlyTen_data();
    void bookmarksAreExactlyTen();
};

void TestPackageSettings::buildWritesEveryElementInOrder()
{
    // A default PackageSettings is enough, since the check is on which elements appear and in what
    // order, not on their values.
    const XmlPart built = BuildPackageSettings(PackageSettings());
    QCOMPARE(childNames(built),
             QByteArray("nwMainCount nwRichCount nwCalenderCount nwContactCount nwCalendarTaskCount nwiCalCount "
                        "nwSynCount FormLeft FormWidth FormTop FormHeight nwAutoSave FormState VstWidth VstTaskTop "
                        "VstTaskWidth VstEventHeight aKey calMode calCatergory calDayVisible calTimeSpectrum calView "
                        "calEventFilter nwArchiveCount lastNode nwCatalogCount bookmarks"));
    // A default build still writes nwSynCount as 0; the round trip below shows that a syntax
    // counter of 2 reads back as 0.
    QCOMPARE(childText(built.root(), "nwSynCount"), QStringLiteral("0"));
    // No spreadsheet counter element and no password element is written, although the settings
    // hold a spreadsheet counter.
    QVERIFY(!built.root().child("nwSpreadCount"));
    QVERIFY(!built.root().child("nwMainPassword"));
}

void TestPackageSettings::roundTripKeepsEveryValue()
{
    PackageSettings saved;
    // Every counter except the zero is distinct, so each value read back shows the slot it came
    // from: 41 goes to item, 9 to catalog, and 2 lands in the syntax counter, which is not carried
    // over.
    saved.counters = {41, 3, 4, 5, 6, 7, 8, 0, 9, 2};
    saved.autoSave = 1;
    saved.formState = QStringLiteral("wsMaximized");
    saved.vstWidth = 321;
    saved.vstTaskWidth = 111;
    saved.vstEventHeight = 99;
    saved.aKey = QStringLiteral("k");
    saved.calMode = 2;
    saved.calCatergory = 3;
    saved.calDayVisible = 4;
    saved.calTimeSpectrum = 5;
    saved.calView = 6;
    saved.calEventFilter = 7;
    saved.lastNode = QStringLiteral("17");
    saved.bookmarks[0] = QStringLiteral("12");
    saved.bookmarks[4] = QStringLiteral("3");
    saved.bookmarks[9] = QStringLiteral("8");

    // The built part goes through its stored bytes and a fresh parse, so the check covers the text
    // form and not only the in-memory tree.
    const XmlPart stored = XmlPart::fromStoredBytes(BuildPackageSettings(saved).storedForm(), "Config");
    PackageSettings read;
    // An empty record-count list is enough, because an intact part takes its counters from its
    // elements.
    ReadPackageSettings(stored, read, {});
    QCOMPARE(read.counters.item, 41);
    QCOMPARE(read.counters.document, 3);
    QCOMPARE(read.counters.calendar, 4);
    QCOMPARE(read.counters.contact, 5);
    QCOMPARE(read.counters.calendarEntry, 6);
    QCOMPARE(read.counters.calendarSource, 7);
    QCOMPARE(read.counters.archive, 8);
    QCOMPARE(read.counters.catalog, 9);
    QCOMPARE(read.counters.spreadsheet, 0);
    QCOMPARE(read.counters.syntax, 0); // never stored
    QCOMPARE(read.autoSave, 1);
    QCOMPARE(read.formState, saved.formState);
    QCOMPARE(read.vstWidth, 321);
    QCOMPARE(read.vstTaskWidth, 111);
    QCOMPARE(read.vstEventHeight, 99);
    QCOMPARE(read.aKey, saved.aKey);
    QCOMPARE(read.calMode, 2);
    QCOMPARE(read.calCatergory, 3);
    QCOMPARE(read.calDayVisible, 4);
    QCOMPARE(read.calTimeSpectrum, 5);
    QCOMPARE(read.calView, 6);
    QCOMPARE(read.calEventFilter, 7);
    QCOMPARE(read.lastNode, saved.lastNode);
    QCOMPARE(read.bookmarks, saved.bookmarks);
    // With the item counter back at 41, allocateId with an empty second argument gives 42.
    QCOMPARE(allocateId(read.counters.item, {}), std::optional<qint32>(42));
}

// Each row gives raw child elements and the four counters expected after reading them.
void TestPackageSettings::countersReadOnTheirOwn_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("calendar");
    QTest::addColumn<int>("calendarEntry");
    QTest::addColumn<int>("archive");

    QTest::newRow("all readable") << QByteArray("<nwMainCount>5</nwMainCount><nwCalenderCount>2</nwCalenderCount>"
                                                "<nwCalendarTaskCount>9</nwCalendarTaskCount>"
                                                "<nwArchiveCount>4</nwArchiveCount>")
                                  << 5 << 2 << 9 << 4;
    // Only nwMainCount is unreadable, so item drops to 0 while the other three keep their stored
    // values.
    QTest::newRow("one bad counter gives 0 for it alone")
        << QByteArray("<nwMainCount>x</nwMainCount><nwCalenderCount>2</nwCalenderCount>"
                      "<nwCalendarTaskCount>9</nwCalendarTaskCount><nwArchiveCount>4</nwArchiveCount>")
        << 0 << 2 << 9 << 4;
    // An empty nwCalendarTaskCount sets both calendar and calendarEntry to 0, even though
    // nwCalenderCount held a readable 2.
    QTest::newRow("the calendar pair fails together")
        << QByteArray("<nwMainCount>5</nwMainCount><nwCalenderCount>2</nwCalenderCount>"
                      "<nwCalendarTaskCount></nwCalendarTaskCount><nwArchiveCount>4</nwArchiveCount>")
        << 5 << 0 << 0 << 4;
    // With no elements at all, every counter is 0 rather than one of the record counts 100, 50 and
    // 60 passed to the read.
    QTest::newRow("missing elements") << QByteArray() << 0 << 0 << 0 << 0;
}

void TestPackageSettings::countersReadOnTheirOwn()
{
    QFETCH(QByteArray, children);
    QFETCH(int, item);
    QFETCH(int, calendar);
    QFETCH(int, calendarEntry);
    QFETCH(int, archive);
    PackageSettings settings;
    // The preset 77 shows that a missing or unreadable counter is overwritten with 0 rather than
    // kept, unlike the view values in the next test.
    settings.counters.item = 77;
    // Record counts are passed, but the part is intact, so the rows that expect 0 show the counts
    // are ignored.
    ReadPackageSettings(config(children), settings, {100, 50, 60});
    QCOMPARE(settings.counters.item, item);
    QCOMPARE(settings.counters.calendar, calendar);
    QCOMPARE(settings.counters.calendarEntry, calendarEntry);
    QCOMPARE(settings.counters.archive, archive);
}

void TestPackageSettings::unreadableViewValuesKeepWhatTheyHad()
{
    PackageSettings settings;
    settings.vstWidth = 250;
    settings.calMode = 3;
    settings.calView = 1;
    // Each element meets a different case: a word where a number belongs, a readable number, an
    // empty number, and two text values that look odd but are taken as text.
    ReadPackageSettings(config("<VstWidth>wide</VstWidth><calMode>1</calMode><calView></calView>"
                               "<FormState>12x</FormState><lastNode>abc</lastNode>"),
                        settings, {});
    // The word "wide" cannot be read as a number, so the 250 set before the read stays.
    QCOMPARE(settings.vstWidth, 250);
    QCOMPARE(settings.calMode, 1); // one bad value does not end the reading of the others
    // An empty calView also keeps its earlier value, here 1.
    QCOMPARE(settings.calView, 1);
    // FormState and lastNode are read as text, so "12x" and "abc" are kept without any number
    // check.
    QCOMPARE(settings.formState, QStringLiteral("12x"));
    QCOMPARE(settings.lastNode, QStringLiteral("abc"));
}

void TestPackageSettings::damagedPartFallsBackToRecordCounts()
{
    PackageSettings settings;
    settings.vstWidth = 250;
    settings.lastNode = QStringLiteral("4");
    settings.bookmarks[2] = QStringLiteral("9");
    // The bytes end inside the part, so the parse fails and the part is marked damaged.
    XmlPart damaged = XmlPart::fromStoredBytes("<Config><nwMainCount>3", "Config");
    QVERIFY(damaged.isDamaged());

    // With the counts {12, -1, 7}, the expectations below give 12 to item, document, calendar and
    // contact, and 7 to calendarEntry.
    ReadPackageSettings(damaged, settings, {12, -1, 7});
    QCOMPARE(settings.counters.item, 12);
    QCOMPARE(settings.counters.document, 12);
    QCOMPARE(settings.counters.calendar, 12);
    QCOMPARE(settings.counters.contact, 12); // contact list not loaded
    QCOMPARE(settings.counters.calendarEntry, 7);
    // View values and lastNode keep what they held before the read, but the bookmark set earlier
    // is replaced by the empty set.
    QCOMPARE(settings.vstWidth, 250);
    QCOMPARE(settings.lastNode, QStringLiteral("4"));
    QCOMPARE(settings.bookmarks, PackageSettings::emptyBookmarks());
}

// The rows cover a missing element, text that is not Base64, too few lines and too many lines;
// each expects a list of exactly ten.
void TestPackageSettings::bookmarksAreExactlyTen_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QStringList>("expected");

    const QStringList unset = PackageSettings::emptyBookmarks();
    QTest::newRow("no bookmarks element") << QByteArray() << unset;
    // Unreadable Base64 gives the empty bookmarks, not a partial list.
    QTest::newRow("not Base64 of lines") << QByteArray("<bookmarks>!!!</bookmarks>") << unset;
    // Three lines fill the first three places and the other seven stay as in the empty set; "-1"
    // is kept as given.
    QStringList three = unset;
    three[0] = QStringLiteral("4");
    three[1] = QStringLiteral("-1");
    three[2] = QStringLiteral("6");
    // clang-format off
    QTest::newRow("three lines padded")
        << ("<bookmarks>" + Base64EncodeLines({"4", "-1", "6"}).toUtf8() + "</bookmarks>") << three;
    // clang-format on
    QStringList twelve;
    // Twelve encoded lines read back as only the first ten.
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(i);
    // clang-format off
    QTest::newRow("twelve lines cut")
        << ("<bookmarks>" + Base64EncodeLines(twelve).toUtf8() + "</bookmarks>") << twelve.mid(0, 10);
    // clang-format on
}

void TestPackageSettings::bookmarksAreExactlyTen()
{
    QFETCH(QByteArray, children);
    QFETCH(QStringList, expected);
    PackageSettings settings;
    ReadPackageSettings(config(children), settings, {});
    QCOMPARE(settings.bookmarks, expected);
}

QTEST_GUILESS_MAIN(TestPackageSettings)
#include "tst_packagesettings.moc"
