/*
 * Checks CalendarStorage, which keeps each calendar item's entries in the package's Calendar.xml
 * part, under one record per item keyed by nwCItemID. The tests cover: entries stored and read
 * back in each text marker; a record made only once; entry IDs drawn from the package's counter
 * and found by ID; an item moved to UTF-16 when a text does not fit its marker; stored records
 * copied to another item; the part written with the save and the counter raised on load; a damaged
 * part left untouched; and records of deleted items dropped on compaction. The init slot opens a
 * fresh package in a temporary folder for each test.
 */
#include "TestPackages.h"

#include "types/calendar/CalendarStorage.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Fills text, date, time, priority, status, an RTF description and a two-week repeat, so a round
// trip compares every kind of field.
TCalNodeData sampleEntry(const QString& name)
{
    TCalNodeData entry;
    entry.Name = name;
    entry.Location = QStringLiteral("Room 4");
    entry.EntryType = TCalNodeData::Event;
    entry.DateStart = QStringLiteral("2006\\06\\19");
    entry.DateEnd = QStringLiteral("2006\\06\\19");
    entry.TimeStart = QStringLiteral("09-00-00");
    entry.TimeEnd = QStringLiteral("10-30-00");
    entry.Priority = 1;
    entry.Status = QStringLiteral("50%");
    entry.Description = QByteArrayLiteral("{\\rtf1 Bring the plans.\\par}");
    entry.RptWeek = 2;
    return entry;
}

} // namespace

class TestCalendarStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void entriesSurviveStoreAndShow_data();
    void entriesSurviveStoreAndShow();
    void aRecordIsMadeOnFirstShow();
    void entriesAreKnownByTheirIds();
    void textsTheMarkerCannotHoldMoveTheItemToUtf16();
    void copiesKeepTheStoredTexts();
    void partGoesWithTheSaveAndCountersFollowIt();
    void aDamagedPartIsNeitherChangedNorWritten();
    void compactionDropsRecordsOfDeletedItems();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
};

void TestCalendarStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    path_ = dir_->filePath(QStringLiteral("calendar.zxx"));
    QVERIFY(package_->OpenPackage(path_).ok);
}

void TestCalendarStorage::entriesSurviveStoreAndShow_data()
{
    QTest::addColumn<int>("language"); // when the item is made: the marker its record names
    QTest::addColumn<int>("marker");
    // Each row pairs a language option with the marker that a newly made item's record is expected
    // to name.
    QTest::newRow("Windows-1252") << 0 << int(CodePageMarker);
    QTest::newRow("UTF-16") << 1 << int(Utf16Marker);
    QTest::newRow("plain") << 2 << int(PlainTextMarker);
}

void TestCalendarStorage::entriesSurviveStoreAndShow()
{
    QFETCH(int, language);
    QFETCH(int, marker);
    // The options are set before the item is added, because the marker is chosen when the item is
    // made.
    package_->setOptions(test::packageOptions({}, language));
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    // The entries are in the marker the record names, whatever a copy of the item says.
    item.Encoded = 7;
    CalendarStorage storage(*package_);
    // The é checks that a non-ASCII name survives each of the three markers.
    const TCalNodeData entry = sampleEntry(QStringLiteral("Caf\u00e9 meeting"));
    const std::optional<qint32> id = storage.AppendEntry(item, entry);
    QVERIFY(id);
    // AppendEntry sets the caller's copy back to the marker the record names, undoing the 7 set
    // above.
    QCOMPARE(item.Encoded, marker);
    TCalNodeData expected = entry;
    expected.EntryID = *id;
    // The Uid is made on the first append and cannot be predicted, so it is taken from storage. It
    // must not be empty.
    expected.Uid = storage.entries(item).front().Uid; // made for it, once
    QVERIFY(!expected.Uid.isEmpty());
    QCOMPARE(storage.entries(item), std::vector<TCalNodeData>{expected});
    QCOMPARE(storage.entry(item, *id), expected);
    // Under the code page marker, the stored XML holds the encoded name and keeps dates and times
    // in their stored text form.
    if (marker == CodePageMarker) {
        const QByteArray stored = package_->LoadTypePart(CalendarItem).storedForm();
        QVERIFY(stored.contains("<nwName>" + EncodeStoredText(entry.Name, CodePageMarker).toUtf8() + "</nwName>"));
        QVERIFY(stored.contains("<nwDateStart>2006\\06\\19</nwDateStart>"));
        QVERIFY(stored.contains("<nwTimeEnd>10-30-00</nwTimeEnd>"));
    }
}

void TestCalendarStorage::aRecordIsMadeOnFirstShow()
{
    CalendarStorage storage(*package_);
    // Two calls for the same item still leave a single record, holding only the item ID.
    storage.findOrCreateRecord(42);
    storage.findOrCreateRecord(42);
    const QByteArray stored = package_->LoadTypePart(CalendarItem).storedForm();
    QCOMPARE(stored.count("<NWRoot1>"), 1);
    QVERIFY(stored.contains("<NWRoot1><nwCItemID>42</nwCItemID></NWRoot1>"));
}

// New IDs from the counter; an edit gives a new ID at the end; removal, status and moves find the
// entry by its ID wherever it stands.
void TestCalendarStorage::entriesAreKnownByTheirIds()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    CalendarStorage storage(*package_);
    // With the counter at 10, the appends get 11 and 12, and the counter is left at 12.
    package_->counters().calendarEntry = 10;
    const qint32 first = *storage.AppendEntry(item, sampleEntry(QStringLiteral("First")));
    const qint32 second = *storage.AppendEntry(item, sampleEntry(QStringLiteral("Second")));
    QCOMPARE(first, 11);
    QCOMPARE(second, 12);
    QCOMPARE(package_->counters().calendarEntry, 12);

    // Replacing gives the entry a new ID of 13 and moves it to the end of the list. The count
    // stays at 2.
    const qint32 edited = *storage.replaceEntry(item, first, sampleEntry(QStringLiteral("First, edited")));
    QCOMPARE(edited, 13);
    std::vector<TCalNodeData> entries = storage.entries(item);
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[1].Name, QStringLiteral("First, edited"));

    // The leading ampersand is not stored. The status becomes 100%, which closes the entry.
    QVERIFY(storage.SetEntryStatus(item, second, QStringLiteral("&100%")));
    QCOMPARE(storage.entry(item, second)->Status, QStringLiteral("100%"));
    QVERIFY(storage.entry(item, second)->isClosed());
    const QDateTime start(QDate(2006, 7, 1), QTime(14, 0));
    // Moving sets both dates and times from the new span. 14:00 plus 5,400 s gives an end time of
    // 15-30-00 on 2006\07\01.
    QVERIFY(storage.moveEntry(item, edited, start, start.addSecs(5400)));
    QCOMPARE(storage.entry(item, edited)->DateStart, QStringLiteral("2006\\07\\01"));
    QCOMPARE(storage.entry(item, edited)->TimeEnd, QStringLiteral("15-30-00"));

    // An unknown ID removes nothing and reports false.
    QVERIFY(!storage.RemoveEntry(item.ItemID, 999));
    QCOMPARE(storage.entries(item).size(), size_t(2));
    QVERIFY(storage.RemoveEntry(item.ItemID, second));
    QCOMPARE(storage.entries(item).size(), size_t(1));
    QVERIFY(package_->isModified());
}

void TestCalendarStorage::textsTheMarkerCannotHoldMoveTheItemToUtf16()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    // With the default options, a new item starts under the code page marker.
    QCOMPARE(item.Encoded, int(CodePageMarker));
    CalendarStorage storage(*package_);
    const qint32 old = *storage.AppendEntry(item, sampleEntry(QStringLiteral("Plain")));
    // The Greek name cannot be held by the code page, so the whole item moves to UTF-16 and the
    // caller's copy follows.
    const qint32 greek = *storage.AppendEntry(item, sampleEntry(QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1")));
    QCOMPARE(item.Encoded, int(Utf16Marker));
    // The record says so at once, its name written in the marker too.
    const std::optional<TNodeData> record = ReadItemRecordById(item.ItemID, package_->mainList());
    QCOMPARE(record->Encoded, int(Utf16Marker));
    QCOMPARE(record->Caption, QStringLiteral("Diary"));
    // The entry stored before the move is re-encoded and still reads back unchanged, including its
    // RTF description.
    QCOMPARE(storage.entry(item, old)->Name, QStringLiteral("Plain"));
    QCOMPARE(storage.entry(item, old)->Description, sampleEntry(QString()).Description);
    QCOMPARE(storage.entry(item, greek)->Name, QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"));
}

void TestCalendarStorage::copiesKeepTheStoredTexts()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    CalendarStorage storage(*package_);
    const qint32 id = *storage.AppendEntry(item, sampleEntry(QStringLiteral("Copied")));
    // The header of an unknown item comes back with item ID 0.
    QCOMPARE(storage.ReadCalendarHeader(item.ItemID).itemId, item.ItemID);
    QCOMPARE(storage.ReadCalendarHeader(999).itemId, 0);
    // ReadCalendarEntry returns the stored record. Its name is still encoded in the item's marker,
    // and ItemID holds the entry's ID. An unknown entry comes back with ID 0.
    rCalendarItem copy = storage.ReadCalendarEntry(item.ItemID, id);
    QCOMPARE(copy.ItemID, id);
    QCOMPARE(DecodeStoredText(copy.Name, item.Encoded), QStringLiteral("Copied"));
    QCOMPARE(copy.RptWeek, 2);
    QCOMPARE(storage.ReadCalendarEntry(item.ItemID, 999).ItemID, 0);

    // A header for item 77 must exist before entries can be appended there. Item 78 has none, so
    // the append is refused.
    storage.AppendCalendarHeader({77, 0, 0});
    copy.ItemID = 500;
    QVERIFY(storage.AppendCalendarEntry(77, copy));
    QVERIFY(!storage.AppendCalendarEntry(78, copy));
    TNodeData other = item;
    other.ItemID = 77;
    // The copied record keeps its stored texts and its ID of 500. Read through item 77, it equals
    // the sample entry.
    TCalNodeData expected = sampleEntry(QStringLiteral("Copied"));
    expected.EntryID = 500;
    QCOMPARE(storage.entry(other, 500), expected);
}

// Written with the save; opened again, the counter stands above every entry ID in the part even
// when Config.xml says less.
void TestCalendarStorage::partGoesWithTheSaveAndCountersFollowIt()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    CalendarStorage storage(*package_);
    // The counter at 40 gives the entry ID 41, which appears exactly once in the saved part.
    package_->counters().calendarEntry = 40;
    storage.AppendEntry(item, sampleEntry(QStringLiteral("Kept")));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QCOMPARE(test::readMember(path_, QStringLiteral("Calendar.xml")).count("<nwItemID>41</nwItemID>"), 1);

    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path_).ok);
    // The counter is set below the part's highest ID on purpose. LoadPart raises it to 41, the
    // highest entry ID found.
    reopened.counters().calendarEntry = 3;
    CalendarStorage again(reopened);
    QVERIFY(again.LoadPart().ok);
    QCOMPARE(reopened.counters().calendarEntry, 41);
    // The item record is read from the reopened package, so the entries are decoded with the
    // marker that was stored.
    const TNodeData record = *ReadItemRecord(findRecordPosition(item.ItemID, reopened.mainList()), reopened.mainList());
    QCOMPARE(again.entries(record).at(0).Name, QStringLiteral("Kept"));
}

void TestCalendarStorage::aDamagedPartIsNeitherChangedNorWritten()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // The XML is cut off in the middle of a tag, so it cannot be parsed.
    const QByteArray damaged("<NWCalendarList><NWRoot1><nwCItemID>1</nwCItem");
    test::writeMembers(path_, {{QStringLiteral("Calendar.xml"), damaged}});

    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path_).ok);
    CalendarStorage storage(reopened);
    // The load fails with an error naming Calendar.xml, and the storage marks the part as damaged.
    const Outcome loaded = storage.LoadPart();
    QVERIFY(!loaded.ok);
    QVERIFY(loaded.error.contains(QLatin1String("Calendar.xml")));
    QVERIFY(storage.isPartDamaged());
    // While the part is damaged, appending is refused. Saving still succeeds but writes back the
    // damaged bytes unchanged.
    QVERIFY(!storage.AppendEntry(item, sampleEntry(QStringLiteral("Lost"))));
    QVERIFY(reopened.SavePackage(withoutExtension(path_)).ok);
    QCOMPARE(test::readMember(path_, QStringLiteral("Calendar.xml")), damaged);
}

void TestCalendarStorage::compactionDropsRecordsOfDeletedItems()
{
    TNodeData kept = test::addItem(*package_, QStringLiteral("Kept"), QStringLiteral("Calendar"));
    TNodeData gone = test::addItem(*package_, QStringLiteral("Gone"), QStringLiteral("Calendar"));
    CalendarStorage storage(*package_);
    storage.AppendEntry(kept, sampleEntry(QStringLiteral("Stays")));
    storage.AppendEntry(gone, sampleEntry(QStringLiteral("Goes")));
    // The package is saved, compacted and saved again, so the compacted part is what gets written.
    package_->markDeleted(gone.ItemID);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(package_->CompactPackage().ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    const QByteArray part = test::readMember(path_, QStringLiteral("Calendar.xml"));
    // Only the record of the kept item remains in Calendar.xml.
    QCOMPARE(part.count("<NWRoot1>"), 1);
    QVERIFY(part.contains(QStringLiteral("<nwCItemID>%1</nwCItemID>").arg(kept.ItemID).toUtf8()));
}

QTEST_MAIN(TestCalendarStorage)
#include "tst_calendarstorage.moc"
