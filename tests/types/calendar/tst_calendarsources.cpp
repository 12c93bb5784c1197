/*
 * Checks CalendarSources, the list of iCalendar sources kept for a calendar item in a package.
 * Adding a source gives it a new ID from the package's counter, stores its bytes as a package
 * member named from the item and source IDs, and adds a record. Updating and removing change only
 * the record, and the file stays after removal. The init slot gives each test a fresh package in a
 * temporary folder with one calendar item, saved once and given its calendar record before any
 * source is added.
 */
#include "TestPackages.h"

#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"

#include "store/Package.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// A source of type 0 whose Source is a file path. The tests change Type and Source to stand for
// other kinds.
ICalSource localSource(const QString& name)
{
    ICalSource source;
    source.Name = name;
    source.Type = 0;
    source.Color = QStringLiteral("clBlue");
    source.Source = QStringLiteral("/home/ann/holidays.ics");
    return source;
}

// The smallest calendar the tests store. It is compared byte for byte after each read.
const QByteArray holidays("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");

} // namespace

class TestCalendarSources : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addedSourcesKeepTheirFileAndRecord();
    void olderMemberNamesAreStillRead();
    void aSourceWithoutANameIsNotAdded();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
    TNodeData item_;
};

void TestCalendarSources::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    path_ = dir_->filePath(QStringLiteral("sources.zxx"));
    // Order matters: the package is opened, the item is added, the package is saved, and only then
    // is the item's calendar record made. That record is where sources attach.
    QVERIFY(package_->OpenPackage(path_).ok);
    item_ = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    CalendarStorage(*package_).findOrCreateRecord(item_.ItemID);
}

void TestCalendarSources::addedSourcesKeepTheirFileAndRecord()
{
    CalendarSources sources(*package_);
    // With the counter set to 6, the new source gets ID 7 and the counter moves to 7 with it.
    package_->counters().calendarSource = 6;
    const CalendarSources::Added added =
        sources.addSource(item_.ItemID, localSource(QStringLiteral("Holidays")), holidays);
    QVERIFY(added.ok);
    QCOMPARE(added.sourceId, 7);
    QCOMPARE(package_->counters().calendarSource, 7);
    // The file is written at once as member iCal/ics<item>_<source>. The underscore keeps the two
    // IDs apart.
    QCOMPARE(test::readMember(path_, QStringLiteral("iCal/ics%1_7").arg(item_.ItemID)), holidays);
    ICalSource expected = localSource(QStringLiteral("Holidays"));
    expected.SourceID = 7;
    QCOMPARE(sources.sources(item_.ItemID), std::vector<ICalSource>{expected});
    QCOMPARE(*sources.file(item_.ItemID, 7).bytes, holidays);

    expected.Name = QStringLiteral("School holidays");
    expected.Type = 1;
    expected.Source = QStringLiteral("https://example.org/school.ics");
    QVERIFY(sources.updateSource(item_.ItemID, expected));
    QCOMPARE(sources.sources(item_.ItemID), std::vector<ICalSource>{expected});
    // replaceFile swaps the stored bytes under the same source ID. The record is left as updated
    // above.
    QVERIFY(sources.replaceFile(item_.ItemID, 7, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n").ok);
    QCOMPARE(*sources.file(item_.ItemID, 7).bytes, QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));

    // Removed: the record goes, the file stays, as it always has.
    QVERIFY(sources.removeSource(item_.ItemID, 7));
    QVERIFY(sources.sources(item_.ItemID).empty());
    // A second removal fails, because the record is already gone.
    QVERIFY(!sources.removeSource(item_.ItemID, 7));
    // The file is still read after its record is removed.
    QVERIFY(sources.file(item_.ItemID, 7).bytes);

    // Saved with the package.
    sources.addSource(item_.ItemID, localSource(QStringLiteral("Kept")), holidays);
    // Saving writes the source records into the package's Calendar.xml member.
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(test::readMember(path_, QStringLiteral("Calendar.xml")).contains("<nwName>Kept</nwName>"));
}

// Item 1 with source 23 and item 12 with source 3 once shared "ics123"; the separated name wins.
void TestCalendarSources::olderMemberNamesAreStillRead()
{
    // Writes the member under the older name, where the item and source IDs run together with no
    // separator.
    test::writeMembers(path_, {{QStringLiteral("iCal/ics%1%2").arg(item_.ItemID).arg(23), holidays}});
    CalendarSources sources(*package_);
    QCOMPARE(*sources.file(item_.ItemID, 23).bytes, holidays);
    QVERIFY(sources.replaceFile(item_.ItemID, 23, "changed").ok);
    // replaceFile writes back to the older member it found. olderMemberName gives backslashes,
    // which are turned into slashes to form the member path.
    QCOMPARE(test::readMember(path_, CalendarSources::olderMemberName(item_.ItemID, 23).replace('\\', '/')),
             QByteArray("changed"));
    // A source with no member gives no bytes.
    QVERIFY(!sources.file(item_.ItemID, 99).bytes);
}

void TestCalendarSources::aSourceWithoutANameIsNotAdded()
{
    CalendarSources sources(*package_);
    // A name of only a space counts as no name. Nothing is added, and the counter's value is not
    // checked here.
    const CalendarSources::Added added = sources.addSource(item_.ItemID, localSource(QStringLiteral(" ")), holidays);
    QVERIFY(!added.ok);
    QVERIFY(sources.sources(item_.ItemID).empty());
}

QTEST_MAIN(TestCalendarSources)
#include "tst_calendarsources.moc"
