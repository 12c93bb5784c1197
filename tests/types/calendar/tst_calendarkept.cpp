// What calendar entries keep beside the format's fields: UIDs, full repeat rules, zones, exact
// texts, tasks without dates; and imports that know an entry again by its UID.
#include "TestPackages.h"

#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/EntryMove.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/ICalendarImport.h"

#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/ItemRecords.h"
#include "store/KeptBeside.h"
#include "store/Package.h"
#include "store/StoredDate.h"
#include "store/StoredText.h"
#include "store/TypeRecords.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <ctime>

using namespace nw;

namespace {

// Wraps the given content lines in a VCALENDAR with VERSION and PRODID, ending every line with
// CRLF as iCalendar text requires. The lines go in unchanged, so a test controls each property
// itself, including leaving out UID or DTEND.
QByteArray calendar(std::initializer_list<const char*> lines)
{
    QByteArray bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//EN\r\n";
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes + "END:VCALENDAR\r\n";
}

// A one-hour event, 9:00 to 10:00 on 2 March 2026, in the stored text forms: dates with
// backslashes between year, month and day, and times with dashes. Uid, Sequence and the repeat
// fields keep their defaults, so the storage decides what an appended entry gets.
TCalNodeData meeting(const QString& name)
{
    TCalNodeData entry;
    entry.Name = name;
    entry.EntryType = TCalNodeData::Event;
    entry.DateStart = entry.DateEnd = QStringLiteral("2026\\03\\02");
    entry.TimeStart = QStringLiteral("09-00-00");
    entry.TimeEnd = QStringLiteral("10-00-00");
    return entry;
}

// The one entry a file makes.
TCalNodeData importedFrom(const QByteArray& bytes)
{
    const std::vector<TCalNodeData> entries = entriesFromICalendar(readICalendar(bytes));
    // A file that yields no entry gives a default entry, so the test's comparisons fail instead of
    // front() running on an empty vector.
    return entries.empty() ? TCalNodeData() : entries.front();
}

// Mondays and Wednesdays from 5 January 2026 until 1 June, at 9:00 for half an hour, without
// Wednesday 7 January. The second VEVENT shares the UID and, by its RECURRENCE-ID, replaces Monday
// 12 January with 15:00 to 16:00 under another summary. Two weekdays, an exclusion and an override
// are more than the simple repeat fields hold, so this entry carries a full rule.
const char* weeklyTwiceWithExceptions[] = {"BEGIN:VEVENT",
                                           "UID:sync@example.com",
                                           "DTSTAMP:20260101T000000Z",
                                           "SUMMARY:Sync",
                                           "DTSTART:20260105T090000",
                                           "DTEND:20260105T093000",
                                           "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;UNTIL=20260601T090000",
                                           "EXDATE:20260107T090000",
                                           "END:VEVENT",
                                           "BEGIN:VEVENT",
                                           "UID:sync@example.com",
                                           "DTSTAMP:20260101T000000Z",
                                           "RECURRENCE-ID:20260112T090000",
                                           "SUMMARY:Sync, later",
                                           "DTSTART:20260112T150000",
                                           "DTEND:20260112T160000",
                                           "END:VEVENT"};

// Frames the two VEVENTs of weeklyTwiceWithExceptions the same way calendar() frames its list, for
// the tests that need an entry with a full rule.
QByteArray weeklyFile()
{
    QByteArray bytes = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//EN\r\n";
    for (const char* line : weeklyTwiceWithExceptions)
        bytes += QByteArray(line) + "\r\n";
    return bytes + "END:VCALENDAR\r\n";
}

// Turns each appointment into its local start in ISO form followed by its title, e.g.
// "2026-01-12T15:00:00 Sync, later". One QCOMPARE can then check a whole list of occurrences,
// their order included, and print it readably when it fails.
QStringList startsOf(const Appointments& appointments)
{
    QStringList starts;
    for (const Appointment& each : appointments)
        starts << each.start.toString(Qt::ISODate) + QLatin1Char(' ') + each.title;
    return starts;
}

} // namespace

// Each slot runs against a new package with one calendar item, made by init(), so entry IDs and
// counters start over in every test.
class TestCalendarKept : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyEntryGetsAUidOfItsOwn();
    void theUidSurvivesEditsMovesAndStatuses();
    void theUidTravelsWithABranch();
    void importKnowsEntriesByUid_data();
    void importKnowsEntriesByUid();
    void aFullRuleIsKeptWhereTheFieldsCannotHoldIt_data();
    void aFullRuleIsKeptWhereTheFieldsCannotHoldIt();
    void aFullRuleGivesItsOccurrences();
    void readersOfTheFormatSeeTheClosestRule();
    void aRuleAnotherWriterOutdatedIsDropped();
    void movingAnOccurrenceOfAFullRuleMovesItAlone();
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void tasksWithoutDatesStayWithoutDates();

private:
    // Declared before package_, so the package is destroyed before the temporary directory that
    // holds its files is removed.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    // The calendar item named Diary that every test adds its entries to; textsComeBackExactly sets
    // its Encoded marker before storing.
    TNodeData item_;
};

void TestCalendarKept::initTestCase()
{
    // Local times in the expected occurrences and the summer-time row of the rule table depend on
    // the zone, so the zone is fixed to Berlin on every machine. tzset() makes the C library take
    // the new TZ value before any time is converted.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestCalendarKept::init()
{
    // A new directory and package for each test; everyEntryGetsAUidOfItsOwn relies on this when
    // the first entries of two packages get the same ID.
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(dir_->filePath(QStringLiteral("calendar.zxx"))).ok);
    item_ = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
}

// Made once, random, kept: two packages never give one UID, and nothing derived from the ID.
void TestCalendarKept::everyEntryGetsAUidOfItsOwn()
{
    CalendarStorage storage(*package_);
    // AppendEntry returns an optional ID; dereferencing it assumes the append succeeded.
    const qint32 first = *storage.AppendEntry(item_, meeting(QStringLiteral("One")));
    const qint32 second = *storage.AppendEntry(item_, meeting(QStringLiteral("Two")));
    const QString uid = storage.entry(item_, first)->Uid;
    QVERIFY(!uid.isEmpty());
    QVERIFY(!QUuid::fromString(uid).isNull()); // nothing made from the entry's ID
    QVERIFY(uid != storage.entry(item_, second)->Uid);

    Package other(test::packageOptions());
    QVERIFY(other.OpenPackage(dir_->filePath(QStringLiteral("other.zxx"))).ok);
    TNodeData otherItem = test::addItem(other, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    CalendarStorage otherStorage(other);
    const qint32 same = *otherStorage.AppendEntry(otherItem, meeting(QStringLiteral("One")));
    // The second package numbers its entries on its own, so its first entry gets the same ID as
    // the first entry here. The UIDs still differ, so the UID cannot come from the ID.
    QCOMPARE(same, first);
    QVERIFY(otherStorage.entry(otherItem, same)->Uid != uid);

    // An entry of an older package gets one when it is first exported, and keeps it.
    TCalNodeData older = meeting(QStringLiteral("Older"));
    const qint32 olderId = *storage.AppendEntry(item_, older);
    // Clearing the UID and storing the entry with updateEntry makes it look like one written
    // before entries had UIDs. Unlike replaceEntry, updateEntry keeps an empty UID as given.
    TCalNodeData stripped = *storage.entry(item_, olderId);
    stripped.Uid.clear();
    QVERIFY(storage.updateEntry(item_, olderId, stripped));
    QVERIFY(storage.entry(item_, olderId)->Uid.isEmpty());
    // giveUids returns how many entries it filled. That is only the stripped one, since the two
    // appended entries already have UIDs. The second call gives 0 and leaves the given UID
    // unchanged.
    QCOMPARE(storage.giveUids(item_), 1);
    const QString given = storage.entry(item_, olderId)->Uid;
    QVERIFY(!given.isEmpty());
    QCOMPARE(storage.giveUids(item_), 0);
    QCOMPARE(storage.entry(item_, olderId)->Uid, given);
}

void TestCalendarKept::theUidSurvivesEditsMovesAndStatuses()
{
    CalendarStorage storage(*package_);
    TCalNodeData imported = meeting(QStringLiteral("Planning"));
    // An imported UID that is not a UUID; the storage keeps it as given rather than making its
    // own.
    imported.Uid = QStringLiteral("040000008200E00074C5B7101A82E008@example.com");
    imported.Sequence = 2;
    const qint32 id = *storage.AppendEntry(item_, imported);

    TCalNodeData edited = meeting(QStringLiteral("Planning, moved"));
    edited.TimeStart = QStringLiteral("11-00-00");
    edited.TimeEnd = QStringLiteral("12-00-00");
    // replaceEntry returns the ID to use afterwards, and the rest of the test follows it. The
    // edited entry has no UID of its own, yet it comes back with the imported UID, its Sequence
    // raised from 2 to 3 and LastModified set to the current UTC time.
    const qint32 editedId = *storage.replaceEntry(item_, id, edited); // the dialog gives no UID
    TCalNodeData after = *storage.entry(item_, editedId);
    QCOMPARE(after.Uid, imported.Uid);
    QCOMPARE(after.Sequence, 3);
    QVERIFY(after.LastModified.isValid());
    // A minute of tolerance covers a slow test run.
    QVERIFY(qAbs(after.LastModified.secsTo(QDateTime::currentDateTimeUtc())) < 60);

    const QDateTime start(QDate(2026, 3, 4), QTime(8, 0));
    // Moving changes the schedule, so Sequence goes from 3 to 4 while the UID stays.
    QVERIFY(storage.moveEntry(item_, editedId, start, start.addSecs(3600)));
    QCOMPARE(storage.entry(item_, editedId)->Uid, imported.Uid);
    QCOMPARE(storage.entry(item_, editedId)->Sequence, 4);
    QVERIFY(storage.SetEntryStatus(item_, editedId, QStringLiteral("Deleted")));
    QCOMPARE(storage.entry(item_, editedId)->Uid, imported.Uid);
    QCOMPARE(storage.entry(item_, editedId)->Sequence, 4); // a status is no change of schedule
}

// The record goes whole; only the entry's ID is new, so the export keeps saying the same UID.
void TestCalendarKept::theUidTravelsWithABranch()
{
    CalendarStorage storage(*package_);
    // An entry with a UID and a full rule, so the comparison below covers the kept data as well as
    // the format's fields.
    TCalNodeData entry = importedFrom(weeklyFile());
    const qint32 id = *storage.AppendEntry(item_, entry);
    const TCalNodeData stored = *storage.entry(item_, id);
    QVERIFY(package_->SavePackage(withoutExtension(package_->path())).ok);
    const QString branch = dir_->filePath(QStringLiteral("branch.zxx"));
    QVERIFY(ExportBranch(*package_, item_.ItemID, branch).ok);

    Package target(test::packageOptions());
    QVERIFY(target.OpenPackage(dir_->filePath(QStringLiteral("target.zxx"))).ok);
    // With the target's entry counter at 500, the imported entry must be numbered 501. That tells
    // a renumbered entry apart from one that kept its old ID.
    target.counters().calendarEntry = 500;
    const ImportedBranch imported = ImportPackage(target, 0, branch);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    // The imported calendar item is the first top-level node of the branch.
    const TNodeData copy = imported.topLevel.front().data;
    CalendarStorage copied(target);
    const std::vector<TCalNodeData> entries = copied.entries(copy);
    QCOMPARE(entries.size(), std::size_t(1));
    QCOMPARE(entries.front().EntryID, 501);
    TCalNodeData expected = stored;
    expected.EntryID = 501;
    // Apart from EntryID, the copy must equal the stored record field for field, UID and kept rule
    // included.
    QCOMPARE(entries.front(), expected);
}

void TestCalendarKept::importKnowsEntriesByUid_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QList<int>>("counts"); // added, updated, skipped
    QTest::addColumn<QString>("name");

    const auto event = [](const char* extra, const char* summary) {
        return calendar({"BEGIN:VEVENT", "UID:once@example.com", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000",
                         "DTEND:20260302T100000", summary, extra, "END:VEVENT"});
    };
    // An equal SEQUENCE and no later LAST-MODIFIED count as the same version, so the file is
    // skipped and the entry keeps the summary First.
    QTest::newRow("the same file again: skipped")
        << event("SEQUENCE:1", "SUMMARY:First") << QList<int>{0, 0, 1} << QStringLiteral("First");
    QTest::newRow("a higher SEQUENCE: updated")
        << event("SEQUENCE:2", "SUMMARY:Second") << QList<int>{0, 1, 0} << QStringLiteral("Second");
    QTest::newRow("a lower SEQUENCE: skipped")
        << event("SEQUENCE:0", "SUMMARY:Second") << QList<int>{0, 0, 1} << QStringLiteral("First");
    // With SEQUENCE equal, LAST-MODIFIED decides: 1 February 2026 is after the stored 1 January,
    // so the entry is updated in place.
    QTest::newRow("the same SEQUENCE, modified later: updated")
        << calendar({"BEGIN:VEVENT", "UID:once@example.com", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000",
                     "SEQUENCE:1", "LAST-MODIFIED:20260201T000000Z", "SUMMARY:Later", "END:VEVENT"})
        << QList<int>{0, 1, 0} << QStringLiteral("Later");
    QTest::newRow("the same SEQUENCE, modified earlier: skipped")
        << calendar({"BEGIN:VEVENT", "UID:once@example.com", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000",
                     "SEQUENCE:1", "LAST-MODIFIED:20251201T000000Z", "SUMMARY:Earlier", "END:VEVENT"})
        << QList<int>{0, 0, 1} << QStringLiteral("First");
    // A new UID adds a second entry; the name column checks the first entry, which stays First.
    QTest::newRow("another UID: added") << calendar({"BEGIN:VEVENT", "UID:other@example.com",
                                                     "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000",
                                                     "SUMMARY:Other", "END:VEVENT"})
                                        << QList<int>{1, 0, 0} << QStringLiteral("First");
    QTest::newRow("without a UID: nothing to know it by, added")
        << calendar(
               {"BEGIN:VEVENT", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000", "SUMMARY:First", "END:VEVENT"})
        << QList<int>{1, 0, 0} << QStringLiteral("First");
    // Within one file, the second VEVENT finds by UID the entry the first VEVENT just added, and
    // its SEQUENCE 1 updates it. That gives one added and one updated, two entries in all, while
    // the entry from the earlier import is untouched.
    QTest::newRow("twice in one file: added once, then updated")
        << calendar({"BEGIN:VEVENT", "UID:twice@example.com", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000",
                     "SUMMARY:A", "END:VEVENT", "BEGIN:VEVENT", "UID:twice@example.com", "DTSTAMP:20260101T000000Z",
                     "DTSTART:20260302T090000", "SEQUENCE:1", "SUMMARY:B", "END:VEVENT"})
        << QList<int>{1, 1, 0} << QStringLiteral("First");
}

void TestCalendarKept::importKnowsEntriesByUid()
{
    QFETCH(QByteArray, second);
    QFETCH(QList<int>, counts);
    QFETCH(QString, name);
    CalendarStorage storage(*package_);
    const QByteArray first = calendar({"BEGIN:VEVENT", "UID:once@example.com", "DTSTAMP:20260101T000000Z",
                                       "DTSTART:20260302T090000", "DTEND:20260302T100000", "SUMMARY:First",
                                       "SEQUENCE:1", "LAST-MODIFIED:20260101T000000Z", "END:VEVENT"});
    // The first import must add exactly one entry, the one every row then meets again.
    const EntryImport once = importEntries(storage, item_, entriesFromICalendar(readICalendar(first)));
    QCOMPARE(once.added, 1);
    // The only entry so far, so front() is the one just imported.
    const qint32 id = storage.entries(item_).front().EntryID;

    const EntryImport again = importEntries(storage, item_, entriesFromICalendar(readICalendar(second)));
    QVERIFY(again.ok);
    QCOMPARE((QList<int>{again.added, again.updated, again.skipped}), counts);
    const std::optional<TCalNodeData> kept = storage.entry(item_, id);
    QVERIFY(kept); // an update keeps the entry where it is, under its ID
    QCOMPARE(kept->Name, name);
    // Only additions change the number of entries; updated and skipped versions leave the count at
    // one plus those added.
    QCOMPARE(int(storage.entries(item_).size()), 1 + counts[0]);
}

void TestCalendarKept::aFullRuleIsKeptWhereTheFieldsCannotHoldIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fullRule");
    QTest::addColumn<QList<int>>("fields"); // year, month, week, day
    // The DateEnd the simple fields get, in stored form.
    QTest::addColumn<QString>("dateEnd");

    // A repeating event in local time starting Monday 5 January 2026 at 9:00; the second argument
    // replaces DTSTART, e.g. to put the start in another zone.
    const auto repeating = [](const char* rule, const char* start = "DTSTART:20260105T090000") {
        return calendar({"BEGIN:VEVENT", "UID:r@example.com", "DTSTAMP:20260101T000000Z", start,
                         "DTEND:20260105T100000", rule, "END:VEVENT"});
    };
    // COUNT=4 weekly from 5 January gives 5, 12, 19 and 26 January. The week field with an end
    // date holds all of them, so no full rule is kept.
    QTest::newRow("weekly with an end: the fields")
        << repeating("RRULE:FREQ=WEEKLY;COUNT=4") << false << QList<int>{0, 0, 1, 0} << "2026\\01\\26";
    // A BYDAY naming only the start's own weekday adds nothing to a plain weekly repeat, so the
    // rule still fits the fields.
    QTest::newRow("weekly on the start's day, as web calendars write it: the fields")
        << repeating("RRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20260126T090000") << false << QList<int>{0, 0, 1, 0}
        << "2026\\01\\26";
    // Six occurrences on Monday and Wednesday end on Wednesday 21 January. The fields can only say
    // weekly, so the rule is kept beside them.
    QTest::newRow("two days a week: kept")
        << repeating("RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=6") << true << QList<int>{0, 0, 1, 0} << "2026\\01\\21";
    // With no end, the fields stop after ten thousand daily occurrences. The last one falls 9999
    // days after 5 January 2026, on 22 May 2053.
    QTest::newRow("without an end: kept, the fields end after ten thousand")
        << repeating("RRULE:FREQ=DAILY") << true << QList<int>{0, 0, 0, 1} << "2053\\05\\22";
    // Three occurrences every third month fall on 5 January, 5 April and 5 July. The month field
    // reads 1, monthly being the closest, and the rule is kept.
    QTest::newRow("every third month: kept, monthly")
        << repeating("RRULE:FREQ=MONTHLY;INTERVAL=3;COUNT=3") << true << QList<int>{0, 1, 0, 0} << "2026\\07\\05";
    // An UNTIL in 2056 lies past the ten-thousand cap, yet DateEnd is the rule's own end rather
    // than the cap.
    QTest::newRow("daily beyond ten thousand: kept to its own end")
        << repeating("RRULE:FREQ=DAILY;UNTIL=20560101T090000") << true << QList<int>{0, 0, 0, 1} << "2056\\01\\01";
    // Five daily occurrences end on 9 January; the excluded 7 January is what the fields cannot
    // hold.
    QTest::newRow("an exception: kept") << calendar({"BEGIN:VEVENT", "UID:r@example.com", "DTSTAMP:20260101T000000Z",
                                                     "DTSTART:20260105T090000", "RRULE:FREQ=DAILY;COUNT=5",
                                                     "EXDATE:20260107T090000", "END:VEVENT"})
                                        << true << QList<int>{0, 0, 0, 1} << "2026\\01\\09";
    // Ten weekly occurrences from 5 January end on 9 March. That is after New York's summer time
    // has begun but before Berlin's, the zone set in initTestCase, so a start fixed in New York
    // falls at different Berlin times across the series.
    QTest::newRow("in a zone whose summer time starts on another day than here: kept")
        << repeating("RRULE:FREQ=WEEKLY;COUNT=10", "DTSTART;TZID=America/New_York:20260105T090000") << true
        << QList<int>{0, 0, 1, 0} << "2026\\03\\09";
}

void TestCalendarKept::aFullRuleIsKeptWhereTheFieldsCannotHoldIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fullRule);
    QFETCH(QList<int>, fields);
    QFETCH(QString, dateEnd);
    const TCalNodeData entry = importedFrom(bytes);
    // Whether rule text is kept or not, the simple fields are checked too, since they are what a
    // reader of the format alone would see.
    QCOMPARE(entry.hasFullRule(), fullRule);
    QCOMPARE((QList<int>{entry.RptYear, entry.RptMonth, entry.RptWeek, entry.RptDay}), fields);
    QCOMPARE(entry.DateEnd, dateEnd);
}

// Moved and cancelled occurrences and exceptions, in the views, through a save and an open.
void TestCalendarKept::aFullRuleGivesItsOccurrences()
{
    CalendarStorage storage(*package_);
    storage.AppendEntry(item_, importedFrom(weeklyFile()));
    QVERIFY(package_->SavePackage(withoutExtension(package_->path())).ok);
    // The reopened package reads only what the save wrote, so the occurrences below show that the
    // kept rule, the exclusion and the override survive the file.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(package_->path()).ok);
    CalendarStorage again(reopened);
    QVERIFY(again.LoadPart().ok);
    // The item is looked up again in the reopened package's main list, since item_ belongs to the
    // first package.
    const std::vector<TCalNodeData> entries = again.entries(*ReadItemRecordById(item_.ItemID, reopened.mainList()));
    // From 5 to 16 January: Monday 5 at 9:00, Wednesday 7 excluded, Monday 12 replaced by its
    // 15:00 override with the override's summary, and Wednesday 14 at 9:00.
    QCOMPARE(startsOf(appointmentsOf(entries, QDate(2026, 1, 5), QDate(2026, 1, 16), false)),
             (QStringList{"2026-01-05T09:00:00 Sync", "2026-01-12T15:00:00 Sync, later", "2026-01-14T09:00:00 Sync"}));
}

// A reader that knows only the format's elements reads the closest simple repeat.
void TestCalendarKept::readersOfTheFormatSeeTheClosestRule()
{
    CalendarStorage storage(*package_);
    storage.AppendEntry(item_, importedFrom(weeklyFile()));
    // Reads the raw XML record of the calendar item, as a program that knows only the format's
    // elements would see it.
    const pugi::xml_node record =
        findTypeRecord(package_->LoadTypePart(CalendarItem), *itemKind(CalendarItem)->typePart, item_.ItemID);
    const pugi::xml_node entry = record.child("nwCalenderItems").child("NWRoot");
    // The two-day weekly rule shows as a plain weekly repeat from 5 January to 1 June, the date of
    // its UNTIL.
    QCOMPARE(QByteArray(entry.child("nwRptWeek").child_value()), QByteArray("1"));
    QCOMPARE(QByteArray(entry.child("nwDateStart").child_value()), QByteArray("2026\\01\\05"));
    QCOMPARE(QByteArray(entry.child("nwDateEnd").child_value()), QByteArray("2026\\06\\01"));
    // The kept data sits in an nwKept element after every format element of the entry, and it
    // holds the whole rule text under the key rule.
    QCOMPARE(QByteArray(entry.last_child().name()), QByteArray("nwKept"));
    QVERIFY(KeptBeside::readFrom(entry).value(u"rule").contains(QLatin1String("BYDAY=MO,WE")));
}

// Another program moved the entry by its fields: the rule describes other dates and is dropped.
void TestCalendarKept::aRuleAnotherWriterOutdatedIsDropped()
{
    CalendarStorage storage(*package_);
    const qint32 id = *storage.AppendEntry(item_, importedFrom(weeklyFile()));
    QVERIFY(storage.entry(item_, id)->hasFullRule());
    const pugi::xml_node record =
        findTypeRecord(package_->LoadTypePart(CalendarItem), *itemKind(CalendarItem)->typePart, item_.ItemID);
    // Changes only the start field in the XML and leaves nwKept untouched.
    record.child("nwCalenderItems").child("NWRoot").child("nwDateStart").text().set("2026\\01\\06");
    const TCalNodeData read = *storage.entry(item_, id);
    // The start no longer matches the kept rule, so reading drops the rule while the UID stays.
    QVERIFY(!read.hasFullRule());
    QCOMPARE(read.Uid, QStringLiteral("sync@example.com"));
    // Without the rule, the fields alone apply: weekly from Tuesday 6 January, giving 6 and 13
    // January, with neither the Wednesday occurrences nor the 12 January override.
    QCOMPARE(startsOf(appointmentsOf({read}, QDate(2026, 1, 5), QDate(2026, 1, 14), false)),
             (QStringList{"2026-01-06T09:00:00 Sync", "2026-01-13T09:00:00 Sync"}));
}

void TestCalendarKept::movingAnOccurrenceOfAFullRuleMovesItAlone()
{
    CalendarStorage storage(*package_);
    const qint32 id = *storage.AppendEntry(item_, importedFrom(weeklyFile()));
    TCalNodeData entry = *storage.entry(item_, id);
    // The user drags Wednesday 14 January to Thursday at 11:00.
    const std::optional<QString> rule =
        movedOccurrence(entry, EntryMovement{QDate(2026, 1, 14), QDateTime(QDate(2026, 1, 15), QTime(11, 0)),
                                             QDateTime(QDate(2026, 1, 15), QTime(11, 30)), false});
    // movedOccurrence gives new rule text with 14 January moved. The stored entry changes only
    // once that text is assigned to FullRule and saved by changeEntry.
    QVERIFY(rule);
    entry.FullRule = *rule;
    QVERIFY(storage.changeEntry(item_, id, entry));
    const TCalNodeData moved = *storage.entry(item_, id);
    // The stored rule changed, so Sequence reads 1.
    QCOMPARE(moved.Sequence, 1);
    // From 12 to 21 January: the 12 January override, the moved occurrence on Thursday 15 at
    // 11:00, then Monday 19 and Wednesday 21 as the rule gives them. Nothing remains on 14
    // January.
    QCOMPARE(startsOf(appointmentsOf({moved}, QDate(2026, 1, 12), QDate(2026, 1, 21), false)),
             (QStringList{"2026-01-12T15:00:00 Sync, later", "2026-01-15T11:00:00 Sync", "2026-01-19T09:00:00 Sync",
                          "2026-01-21T09:00:00 Sync"}));
    // Once more: the moved occurrence moves again rather than leaving a second copy.
    const std::optional<QString> again =
        movedOccurrence(moved, EntryMovement{QDate(2026, 1, 15), QDateTime(QDate(2026, 1, 16), QTime(8, 0)),
                                             QDateTime(QDate(2026, 1, 16), QTime(8, 30)), false});
    QVERIFY(again);
    // This second move is checked in memory only, on a copy of the stored entry.
    TCalNodeData twice = moved;
    twice.FullRule = *again;
    // From 14 to 16 January there is just the occurrence now on Friday 16 at 8:00; nothing is left
    // on 14 or 15.
    QCOMPARE(startsOf(appointmentsOf({twice}, QDate(2026, 1, 14), QDate(2026, 1, 16), false)),
             (QStringList{"2026-01-16T08:00:00 Sync"}));
    // The export writes it as its own VEVENT of the same UID.
    const QByteArray written = writeICalendar({twice}, QDateTime::currentDateTimeUtc());
    // Three VEVENTs carry the UID: the series and two overrides, the 12 January one and the moved
    // occurrence.
    QCOMPARE(written.count("UID:sync@example.com"), 3);
    QCOMPARE(written.count("RECURRENCE-ID"), 2);
}

void TestCalendarKept::textsComeBackExactly_data()
{
    // The item's Encoded marker, chosen per row, so the texts go through each of the three stored
    // text forms.
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("description");
    // Leading and trailing blanks, indented lines and an empty line, all of which must survive.
    const QString description = QStringLiteral("  Agenda:\n  1. Numbers\n\n  2. Plans  ");
    QTest::newRow("Windows-1252") << int(CodePageMarker) << QStringLiteral(" Quarterly review ") << description;
    QTest::newRow("UTF-16, a line break in the name")
        << int(Utf16Marker) << QStringLiteral("Review\nand plans") << description;
    QTest::newRow("plain") << int(PlainTextMarker) << QStringLiteral("  Spaced  ") << QStringLiteral("\tTabbed\t");
}

// SUMMARY and DESCRIPTION go out as they came in, blanks and line breaks included.
void TestCalendarKept::textsComeBackExactly()
{
    QFETCH(int, marker);
    QFETCH(QString, summary);
    QFETCH(QString, description);
    // Sets the marker on the item handed to the storage, so this row's texts are stored in that
    // form.
    item_.Encoded = marker;
    // The read result is built by hand, so the exact texts reach the entry without a file being
    // parsed first.
    ICalRead read;
    ICalEvent event;
    event.uid = QStringLiteral("t@example.com");
    event.summary = summary;
    event.description = description;
    event.start = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    event.end = event.start.addSecs(3600);
    read.events.push_back(event);
    CalendarStorage storage(*package_);
    const qint32 id = *storage.AppendEntry(item_, entriesFromICalendar(read).front());
    const TCalNodeData stored = *storage.entry(item_, id);
    // The name must come back from storage exactly before the export is even tried.
    QCOMPARE(stored.Name, summary);
    // Writing the format and reading it back must also return both texts unchanged.
    const ICalRead back = readICalendar(writeICalendar({stored}, QDateTime::currentDateTimeUtc()));
    QCOMPARE(back.events.size(), std::size_t(1));
    QCOMPARE(back.events.front().summary, summary);
    QCOMPARE(back.events.front().description, description);
}

void TestCalendarKept::tasksWithoutDatesStayWithoutDates()
{
    // A VTODO with neither DTSTART nor DUE.
    const QByteArray bytes = calendar({"BEGIN:VTODO", "UID:todo@example.com", "DTSTAMP:20260101T000000Z",
                                       "SUMMARY:Renew the passport", "PRIORITY:1", "END:VTODO"});
    const ICalRead read = readICalendar(bytes);
    // A dateless task is not reported as a problem. read.events holds the task as well, marked
    // undated.
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'|')));
    QCOMPARE(read.events.size(), std::size_t(1));
    QVERIFY(read.events.front().undated);
    CalendarStorage storage(*package_);
    const qint32 id = *storage.AppendEntry(item_, entriesFromICalendar(read).front());
    const TCalNodeData task = *storage.entry(item_, id);
    QVERIFY(task.Undated);
    QCOMPARE(task.EntryType, int(TCalNodeData::Task));
    // The stored fields still get a start date, today's in stored form, while Undated says the
    // task has none. So the task gives no appointment around today and no bold day.
    QCOMPARE(task.DateStart, storedDateText(QDate::currentDate()));
    QVERIFY(appointmentsOf({task}, QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1), false).empty());
    QVERIFY(boldDays({task}, false).isEmpty());

    // The export writes a VTODO without DTSTART or DUE, and reading it back gives an undated task
    // again.
    const QByteArray written = writeICalendar({task}, QDateTime::currentDateTimeUtc());
    QVERIFY(written.contains("BEGIN:VTODO"));
    QVERIFY(!written.contains("DTSTART"));
    QVERIFY(!written.contains("DUE"));
    QVERIFY(readICalendar(written).events.front().undated);
}

QTEST_MAIN(TestCalendarKept)
#include "tst_calendarkept.moc"
