/*
 * Tests ArchiveStorage against a real package file. Before each test, init builds a fresh package
 * in a new temporary folder with one saved Archive item and a notes.txt dated 2021-03-04 05:06:07.
 * Tests add, refresh, update and delete entries, then inspect the file through test::readMember:
 * Archive.xml holds the records and Arc/arcN the bytes of entry N. reopen swaps in a Package read
 * back from disk, so later checks see only what was saved. Some tests write members straight into
 * the file to set up records the store would not write.
 */
#include "TestPackages.h"

#include "types/archive/ArchiveStorage.h"

#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/StoredDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& lastWrite)
{
    // QVERIFY and QCOMPARE here return only from this helper, so a failed step is logged while the
    // calling test carries on. The flush comes before setFileTime so no later write of buffered
    // bytes moves the modification time again.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

QString partText(const QString& packagePath)
{
    // Empty when the package file has no Archive.xml yet.
    return QString::fromUtf8(test::readMember(packagePath, QStringLiteral("Archive.xml")));
}

} // namespace

class TestArchiveStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstEntryOfANewPackage();
    void recordIsStoredInItsOrder();
    void twoItemsShareThePart();
    void reloadFromAnotherPath();
    void updateKeepsAnotherWritersDestination();
    void storedDatesAreReadTolerantly_data();
    void storedDatesAreReadTolerantly();
    void counterIsRaisedOverEntriesInUse();
    void deletedEntryLeavesWithTheSave();
    void deletedItemTakesItsEntries();
    void damagedPartIsNeverWrittenBack();
    void missingFileAddsNothing();

private:
    QString file(const QString& name) const { return dir_->filePath(name); }
    void reopen();

    // Held by pointer so init can make fresh objects for every test function and reopen can
    // replace the package.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
    TNodeData item_;
    QDateTime lastWrite_;
};

void TestArchiveStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    path_ = file(QStringLiteral("archive.zxx"));
    QVERIFY(package_->OpenPackage(path_).ok);
    item_ = test::addItem(*package_, QStringLiteral("Files"), QStringLiteral("Archive"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // A fixed time with no milliseconds, so comparisons against the time read back are exact.
    lastWrite_ = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
    writeFile(file(QStringLiteral("notes.txt")), "first notes", lastWrite_);
}

void TestArchiveStorage::reopen()
{
    // A new Package reading the file shows what the save put on disk, not state still held in
    // memory.
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(path_).ok);
}

void TestArchiveStorage::firstEntryOfANewPackage()
{
    ArchiveStorage storage(*package_);
    const ArchiveStorage::Added added = storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID);
    QVERIFY2(added.ok, qPrintable(added.error));
    // Entry numbers start at 1 in a package that has none, and are separate from the tree item's
    // own ItemID.
    QCOMPARE(added.entry.ItemID, 1);
    QCOMPARE(added.entry.TreeID, item_.ItemID);
    QCOMPARE(added.entry.FileName, QStringLiteral("notes.txt"));
    QCOMPARE(added.entry.Source, file(QStringLiteral("notes.txt")));
    QCOMPARE(added.entry.Version, 1);
    QCOMPARE(added.entry.FileDate, lastWrite_);
    // The bytes are in the package at once, under the entry's number; the record with the save.
    QCOMPARE(test::readMember(path_, QStringLiteral("Arc/arc1")), QByteArray("first notes"));
    QVERIFY(partText(path_).isEmpty());

    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // The save also stores the entry counter in Config.xml, so the next number survives a reopen.
    QVERIFY(QString::fromUtf8(test::readMember(path_, QStringLiteral("Config.xml")))
                .contains(QLatin1String("<nwArchiveCount>1</nwArchiveCount>")));
    reopen();
    const std::vector<rArchive> listed = ArchiveStorage(*package_).ShowItem(item_.ItemID);
    QCOMPARE(listed.size(), size_t(1));
    QCOMPARE(listed.front(), added.entry);

    const QString target = file(QStringLiteral("out/notes.txt"));
    QVERIFY(QDir().mkpath(file(QStringLiteral("out"))));
    QVERIFY(ArchiveStorage(*package_).ExtractEntry(listed.front(), target).ok);
    QCOMPARE(test::fileBytes(target), QByteArray("first notes"));
    // Extraction restores the file's last-write time as well as its bytes.
    QCOMPARE(QFileInfo(target).lastModified(), lastWrite_);
}

void TestArchiveStorage::recordIsStoredInItsOrder()
{
    // A time of day of exactly midnight is written without a time part.
    writeFile(file(QStringLiteral("midnight.bin")), "x", QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
    ArchiveStorage storage(*package_);
    const ArchiveStorage::Added added = storage.AddEntry(file(QStringLiteral("midnight.bin")), item_.ItemID);
    QVERIFY(added.ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);

    // The modified stamp is taken from the entry itself, so the expected text does not depend on
    // the clock.
    const QString modified = storedDateTimeText(added.entry.ModifiedDate);
    // Fields are compared in their exact order and spelling, empty ones as self-closing tags, and
    // the part ends with CR LF. In the source, "2020\\01\\02" is the text 2020\01\02.
    const QString expected = QStringLiteral("<NWArchiveList><NWRoot><nwItemID>1</nwItemID><nwTreeID>%1</nwTreeID>"
                                            "<nwFileName>midnight.bin</nwFileName><nwSource>%2</nwSource>"
                                            "<nwDestination/><nwApplication/><nwDescription/>"
                                            "<nwCreateDate>2020\\01\\02</nwCreateDate><nwVersion>1</nwVersion>"
                                            "<nwModified>%3</nwModified></NWRoot></NWArchiveList>\r\n")
                                 .arg(item_.ItemID)
                                 .arg(file(QStringLiteral("midnight.bin")), modified);
    QCOMPARE(partText(path_), expected);
    reopen();
    // The date-only text reads back as midnight, the same moment the file carried.
    QCOMPARE(ArchiveStorage(*package_).ShowItem(item_.ItemID).front().FileDate,
             QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
}

void TestArchiveStorage::twoItemsShareThePart()
{
    const TNodeData other = test::addItem(*package_, QStringLiteral("More files"), QStringLiteral("Archive"));
    ArchiveStorage storage(*package_);
    writeFile(file(QStringLiteral("b.txt")), "b", lastWrite_);
    writeFile(file(QStringLiteral("c.txt")), "c", lastWrite_);
    QVERIFY(storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID).ok);
    QVERIFY(storage.AddEntry(file(QStringLiteral("b.txt")), other.ItemID).ok);
    QVERIFY(storage.AddEntry(file(QStringLiteral("c.txt")), item_.ItemID).ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    reopen();

    auto names = [&](qint32 treeId) {
        QStringList listed;
        for (const rArchive& entry : ArchiveStorage(*package_).ShowItem(treeId))
            listed << QStringLiteral("%1:%2").arg(entry.ItemID).arg(entry.FileName);
        return listed;
    };
    // Numbers are shared across items in the order entries were added. The second item's file took
    // 2 and the first item's next file took 3.
    QCOMPARE(names(item_.ItemID), QStringList({"1:notes.txt", "3:c.txt"}));
    QCOMPARE(names(other.ItemID), QStringList({"2:b.txt"}));
    // All three records, of both items, sit in the one Archive.xml.
    QCOMPARE(partText(path_).count(QLatin1String("<NWRoot>")), 3);
}

void TestArchiveStorage::reloadFromAnotherPath()
{
    ArchiveStorage storage(*package_);
    const rArchive entry = storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID).entry;
    const QDateTime otherTime(QDate(2022, 12, 31), QTime(23, 59, 58));
    writeFile(file(QStringLiteral("elsewhere.txt")), "changed notes", otherTime);

    const ArchiveStorage::Added refreshed = storage.RefreshEntry(file(QStringLiteral("elsewhere.txt")), entry);
    QVERIFY(refreshed.ok);
    // Refreshing raises the version from 1 to 2 and takes the new file's time and bytes. The name
    // and source stay those of the original file.
    QCOMPARE(refreshed.entry.Version, 2);
    QCOMPARE(refreshed.entry.FileDate, otherTime);
    QCOMPARE(refreshed.entry.Source, entry.Source);
    QCOMPARE(refreshed.entry.FileName, QStringLiteral("notes.txt"));
    QCOMPARE(test::readMember(path_, QStringLiteral("Arc/arc1")), QByteArray("changed notes"));
    // The stored copy matches the returned one, so a later save writes the refreshed record.
    QCOMPARE(storage.findEntry(entry.ItemID).value(), refreshed.entry);

    // A file that vanished changes nothing and says which file.
    const ArchiveStorage::Added failed = storage.RefreshEntry(file(QStringLiteral("gone.txt")), refreshed.entry);
    QVERIFY(!failed.ok);
    QVERIFY(failed.error.contains(QLatin1String("gone.txt")));
    QCOMPARE(storage.findEntry(entry.ItemID).value(), refreshed.entry);
    QCOMPARE(test::readMember(path_, QStringLiteral("Arc/arc1")), QByteArray("changed notes"));
}

void TestArchiveStorage::updateKeepsAnotherWritersDestination()
{
    // The record carries a destination, application and description that AddEntry never fills in,
    // and a create date ending in a space.
    test::writeMembers(path_,
                       {{QStringLiteral("Archive.xml"),
                         QStringLiteral("<NWArchiveList><NWRoot><nwItemID>4</nwItemID><nwTreeID>%1</nwTreeID>"
                                        "<nwFileName>a.doc</nwFileName><nwSource>C:\\docs\\a.doc</nwSource>"
                                        "<nwDestination>D:\\backup\\</nwDestination><nwApplication>Word</nwApplication>"
                                        "<nwDescription>Letter</nwDescription><nwCreateDate>2004\\05\\06 07-08-09 "
                                        "</nwCreateDate><nwVersion>3</nwVersion><nwModified>2004\\05\\07</nwModified>"
                                        "</NWRoot></NWArchiveList>")
                             .arg(item_.ItemID)
                             .toUtf8()}});
    reopen();
    ArchiveStorage storage(*package_);
    rArchive entry = storage.ShowItem(item_.ItemID).front();
    QCOMPARE(entry.Destination, QStringLiteral("D:\\backup\\"));
    // FileDate is read from nwCreateDate, time part included.
    QCOMPARE(entry.FileDate, QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
    entry.FileName = QStringLiteral("b.doc");
    entry.Version = 7;
    // The fields the test did not touch must survive the update unchanged.
    QVERIFY(storage.UpdateEntry(entry));
    const rArchive stored = storage.findEntry(4).value();
    QCOMPARE(stored.FileName, QStringLiteral("b.doc"));
    QCOMPARE(stored.Version, 7);
    QCOMPARE(stored.Destination, QStringLiteral("D:\\backup\\"));
    QCOMPARE(stored.Application, QStringLiteral("Word"));
    QCOMPARE(stored.Description, QStringLiteral("Letter"));
    entry.ItemID = 99;
    // An entry number with no record is refused rather than added.
    QVERIFY(!storage.UpdateEntry(entry));
}

void TestArchiveStorage::storedDatesAreReadTolerantly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("moment");
    // Rows cover the package's own form, a date alone, and a 12-hour clock where 9 PM becomes
    // 21:05 and 12 AM becomes 00:00. They also cover dash and colon separators, and text that
    // gives an invalid QDateTime.
    QTest::newRow("ours") << "2006\\06\\19 14-05-09 " << QDateTime(QDate(2006, 6, 19), QTime(14, 5, 9));
    QTest::newRow("midnight") << "2006\\06\\19" << QDateTime(QDate(2006, 6, 19), QTime(0, 0));
    QTest::newRow("12-hour clock") << "2006\\06\\19 9-05-00 PM" << QDateTime(QDate(2006, 6, 19), QTime(21, 5));
    QTest::newRow("12 AM") << "2006\\06\\19 12-00-00 AM" << QDateTime(QDate(2006, 6, 19), QTime(0, 0));
    QTest::newRow("colons") << "2006-06-19 09:30" << QDateTime(QDate(2006, 6, 19), QTime(9, 30));
    QTest::newRow("unreadable") << "19.06.2006" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestArchiveStorage::storedDatesAreReadTolerantly()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, moment);
    // The second record has no create date at all and follows the one under test.
    test::writeMembers(path_, {{QStringLiteral("Archive.xml"),
                                QStringLiteral("<NWArchiveList><NWRoot><nwItemID>1</nwItemID><nwTreeID>%1</nwTreeID>"
                                               "<nwCreateDate>%2</nwCreateDate></NWRoot><NWRoot><nwItemID>2</nwItemID>"
                                               "<nwTreeID>%1</nwTreeID></NWRoot></NWArchiveList>")
                                    .arg(item_.ItemID)
                                    .arg(text)
                                    .toUtf8()}});
    reopen();
    // An unreadable date hides neither its entry nor the ones after it.
    const std::vector<rArchive> listed = ArchiveStorage(*package_).ShowItem(item_.ItemID);
    QCOMPARE(listed.size(), size_t(2));
    QCOMPARE(listed.front().FileDate, moment);
}

void TestArchiveStorage::counterIsRaisedOverEntriesInUse()
{
    // Entry 7 has a record; 9 only its member, from a run that ended without saving.
    test::writeMembers(path_, {{QStringLiteral("Archive.xml"),
                                QStringLiteral("<NWArchiveList><NWRoot><nwItemID>7</nwItemID><nwTreeID>%1</nwTreeID>"
                                               "</NWRoot></NWArchiveList>")
                                    .arg(item_.ItemID)
                                    .toUtf8()},
                               {QStringLiteral("Arc\\arc9"), "leftover"}});
    reopen();
    // The raw write left no counter in Config.xml, so the counter alone would hand out 1 again.
    QCOMPARE(package_->counters().archive, 0);
    ArchiveStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    const ArchiveStorage::Added added = storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID);
    // The new number is one above the highest in use among the records (7) and the members (9),
    // giving 10.
    QCOMPARE(added.entry.ItemID, 10);
}

void TestArchiveStorage::deletedEntryLeavesWithTheSave()
{
    ArchiveStorage storage(*package_);
    const rArchive entry = storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID).entry;
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);

    // DeleteEntry changes only the part in memory, and ShowItem already leaves the entry out.
    QVERIFY(storage.DeleteEntry(entry));
    QVERIFY(storage.ShowItem(item_.ItemID).empty());
    // Not saved: the package file keeps the entry whole.
    QCOMPARE(test::readMember(path_, QStringLiteral("Arc/arc1")), QByteArray("first notes"));
    QVERIFY(partText(path_).contains(QLatin1String("notes.txt")));

    // The save then drops both the record and the entry's member.
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(!PackageArchive(path_, test::packageOptions().packagePassword).hasMember(QStringLiteral("Arc/arc1")));
    QVERIFY(!partText(path_).contains(QLatin1String("notes.txt")));
}

void TestArchiveStorage::deletedItemTakesItsEntries()
{
    const TNodeData kept = test::addItem(*package_, QStringLiteral("Kept"), QStringLiteral("Archive"));
    ArchiveStorage storage(*package_);
    QVERIFY(storage.AddEntry(file(QStringLiteral("notes.txt")), item_.ItemID).ok);
    QVERIFY(storage.AddEntry(file(QStringLiteral("notes.txt")), kept.ItemID).ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    reopen();

    // The purge takes the deleted item's records, even when its part was never shown.
    package_->markDeleted(item_.ItemID);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(!partText(path_).contains(QStringLiteral("<nwTreeID>%1</nwTreeID>").arg(item_.ItemID)));
    QVERIFY(partText(path_).contains(QStringLiteral("<nwTreeID>%1</nwTreeID>").arg(kept.ItemID)));
    const QString password = test::packageOptions().packagePassword;
    // Removing the item's records leaves its entry's member in the file until compaction.
    QVERIFY(PackageArchive(path_, password).hasMember(QStringLiteral("Arc/arc1")));

    // Compaction takes the members no record refers to.
    const CompactOutcome compacted = package_->CompactPackage();
    QVERIFY(compacted.ok);
    // Only arc1, whose record went with the deleted item, has no record left; arc2 belongs to the
    // kept item.
    QCOMPARE(compacted.deletedMembers, QStringList({"Arc/arc1"}));
    QVERIFY(!PackageArchive(path_, password).hasMember(QStringLiteral("Arc/arc1")));
    QVERIFY(PackageArchive(path_, password).hasMember(QStringLiteral("Arc/arc2")));
}

void TestArchiveStorage::damagedPartIsNeverWrittenBack()
{
    // Archive.xml cut off inside a record, so it cannot be parsed.
    const QByteArray damaged = "<NWArchiveList><NWRoot>";
    test::writeMembers(path_, {{QStringLiteral("Archive.xml"), damaged}, {QStringLiteral("Arc\\arc1"), "kept"}});
    reopen();
    ArchiveStorage storage(*package_);
    const Outcome loaded = storage.LoadPart();
    QVERIFY(!loaded.ok);
    QVERIFY(loaded.error.contains(QLatin1String("Archive.xml")));
    // The damage is remembered, and no entries are listed from the part.
    QVERIFY(storage.isPartDamaged());
    QVERIFY(storage.ShowItem(item_.ItemID).empty());
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // The save leaves the damaged bytes as they were instead of writing an empty part over them.
    QCOMPARE(test::readMember(path_, QStringLiteral("Archive.xml")), damaged);
    // Nor are its members taken for leftovers.
    QVERIFY(package_->CompactPackage().ok);
    QCOMPARE(test::readMember(path_, QStringLiteral("Arc/arc1")), QByteArray("kept"));
}

void TestArchiveStorage::missingFileAddsNothing()
{
    ArchiveStorage storage(*package_);
    const ArchiveStorage::Added added = storage.AddEntry(file(QStringLiteral("absent.txt")), item_.ItemID);
    QVERIFY(!added.ok);
    // The error names the missing file, and no record is left behind.
    QVERIFY(added.error.contains(QLatin1String("absent.txt")));
    QVERIFY(storage.ShowItem(item_.ItemID).empty());
}

QTEST_GUILESS_MAIN(TestArchiveStorage)
#include "tst_archivestorage.moc"
