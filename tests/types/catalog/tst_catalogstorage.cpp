/*
 * Tests CatalogStorage, which loads one catalog item's member from a package, lets groups, folders
 * and files be added to that catalog, and writes it back into the package. QTest calls init before
 * each test, so every test starts with its own temporary directory and a package holding one saved
 * catalog item. A test calls LoadCatalog first, then the add calls, then StoreItem or
 * storeItemWithNextSave. It then reads the archive member directly to see what reached the file.
 * The cases cover member naming, the choice of text marker, the number counter, stale nodes,
 * damaged members, failed writes and compaction.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"

#include "types/catalog/CatalogStorage.h"

#include "store/Base64.h"
#include "store/ContentMembers.h"
#include "store/PackageArchive.h"
#include "store/StoredText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

class TestCatalogStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void memberNamesAreContentMembers();
    void newItemShowsAnEmptyCatalog();
    void storedCatalogIsTheItemsMember();
    void textsAreStoredInTheItemsMarker_data();
    void textsAreStoredInTheItemsMarker();
    void nameBeyondWindows1252MovesTheItemToUtf16();
    void loadRaisesTheCounterOverNumbersInUse();
    void numbersAreNeverHandedOutTwice();
    void staleNodesAreRefused();
    void unreadableMemberIsReportedAndKept_data();
    void unreadableMemberIsReportedAndKept();
    void onlyTheLoadedItemIsStored();
    void stagedCatalogGoesInWithTheSave();
    void failedWriteLeavesThePackageAsItWas();
    void compactionDropsTheMemberOfADeletedCatalog();

private:
    // Each test's package file sits in its own temporary directory under this fixed name.
    QString path() const { return dir_->filePath(QStringLiteral("discs.zxx")); }
    // Reads the member's raw bytes straight from the archive, without going through
    // CatalogStorage. The tests take an empty result to mean that no member was written.
    QByteArray member(qint32 itemId) const
    {
        return test::readMember(path(), QStringLiteral("Cat/ct%1.xml").arg(itemId));
    }
    // Replaces package_, so a test can start over with another language setting after init has
    // already opened one package.
    void openWithLanguage(int language);

    // Recreated by init for each test, which drops the previous directory and its files.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    // StoreItem can change this record's Encoded field, so tests read the marker back from it
    // after a store.
    TNodeData item_;
};

void TestCatalogStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    openWithLanguage(0);
}

void TestCatalogStorage::openWithLanguage(int language)
{
    package_ = std::make_unique<Package>(test::packageOptions({}, language));
    QVERIFY(package_->OpenPackage(path()).ok);
    item_ = test::addItem(*package_, QStringLiteral("discs"), QStringLiteral("Catalog"));
    // SavePackage is given the path without its extension, unlike OpenPackage. Saving here puts
    // the new item's record on disk, so a package reopened later finds the item.
    QVERIFY(package_->SavePackage(withoutExtension(path())).ok);
}

void TestCatalogStorage::memberNamesAreContentMembers()
{
    // memberName builds the name with a backslash, while the tests read members with forward
    // slashes. itemIdOfContentMember maps both forms back to 42.
    QCOMPARE(CatalogStorage::memberName(42), QStringLiteral("Cat\\ct42.xml"));
    QCOMPARE(itemIdOfContentMember(QStringLiteral("Cat/ct42.xml")), 42);
    QCOMPARE(itemIdOfContentMember(CatalogStorage::memberName(42)), 42);
}

void TestCatalogStorage::newItemShowsAnEmptyCatalog()
{
    CatalogStorage storage(*package_);
    QVERIFY(!storage.catalog());
    QVERIFY(storage.StoreItem(item_).ok); // nothing loaded, nothing to do
    QVERIFY(storage.LoadCatalog(item_).ok);
    QVERIFY(storage.catalog());
    QCOMPARE(storage.catalog()->groupCount(), 0);
    QCOMPARE(storage.loadedItemId(), item_.ItemID);
    // Loading a new item only builds an empty catalog in memory. No member exists until something
    // is stored.
    QVERIFY(member(item_.ItemID).isEmpty());
}

void TestCatalogStorage::storedCatalogIsTheItemsMember()
{
    {
        CatalogStorage storage(*package_);
        QVERIFY(storage.LoadCatalog(item_).ok);
        // A new group takes ParentID -1 and Attr -1. A folder takes its group's number as its
        // parent and Attr 16. A file takes Attr 32 and ItemID 0.
        const std::optional<rCatalogSub> group = storage.addGroup();
        QVERIFY(group);
        QCOMPARE(group->Name, QStringLiteral("New Group"));
        QCOMPARE(group->ParentID, -1);
        QCOMPARE(group->Attr, -1);
        const std::optional<rCatalogSub> folder = storage.addFolder(*group);
        QVERIFY(folder);
        QCOMPARE(folder->Name, QStringLiteral("New Dir"));
        QCOMPARE(folder->ParentID, group->ItemID);
        QCOMPARE(folder->Attr, 16);
        const std::optional<rCatalogSub> file = storage.addFile(*folder);
        QVERIFY(file);
        QCOMPARE(file->Name, QStringLiteral("New File"));
        QCOMPARE(file->Attr, 32);
        QCOMPARE(file->ItemID, 0);
        QVERIFY(!storage.addFile(*group)); // files live in folders only
        QVERIFY(storage.StoreItem(item_).ok);
    }
    // The inner block has ended the first storage object, so what follows sees only what StoreItem
    // put in the file.
    const QByteArray stored = member(item_.ItemID);
    QVERIFY(stored.startsWith("<NWCollectionList><NWRoot1><nwCItemID>"));
    // The single group added above produces exactly one group element under the collection root.
    QCOMPARE(stored.count("<NWRoot1>"), 1);

    // A second Package reads the file from disk, so the check does not depend on the first
    // package's memory.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path()).ok);
    CatalogStorage storage(reopened);
    QVERIFY(storage.LoadCatalog(item_).ok);
    QCOMPARE(storage.catalog()->groupCount(), 1);
    QCOMPARE(storage.catalog()->ReadGroup(0)->Name, QStringLiteral("New Group"));
    QCOMPARE(storage.catalog()->ReadFolder(0, 0)->Name, QStringLiteral("New Dir"));
    QCOMPARE(storage.catalog()->ReadFile(0, 0, 0)->Name, QStringLiteral("New File"));
}

void TestCatalogStorage::textsAreStoredInTheItemsMarker_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QByteArray>("storedName");

    // Each row pairs a language setting with the marker a new item gets and the bytes the name
    // should take. Row 0 gives the base64 of the single-byte form, row 1 the UTF-16 encoding and
    // row 2 plain UTF-8.
    QTest::newRow("Language 0") << 0 << int(CodePageMarker) << base64TextForm(QByteArray("caf\xe9")).toLatin1();
    QTest::newRow("Language 1") << 1 << int(Utf16Marker)
                                << EncodeStoredText(QStringLiteral("caf\u00e9"), Utf16Marker).toLatin1();
    QTest::newRow("Language 2") << 2 << int(PlainTextMarker) << QStringLiteral("caf\u00e9").toUtf8();
}

void TestCatalogStorage::textsAreStoredInTheItemsMarker()
{
    QFETCH(int, language);
    QFETCH(int, marker);
    QFETCH(QByteArray, storedName);
    openWithLanguage(language);
    QCOMPARE(item_.Encoded, marker);
    {
        CatalogStorage storage(*package_);
        QVERIFY(storage.LoadCatalog(item_).ok);
        storage.addFolder(*storage.addGroup(), QStringLiteral("caf\u00e9"));
        QVERIFY(storage.StoreItem(item_).ok);
        // The name can be written under every marker, so storing leaves the item's marker as it
        // was.
        QCOMPARE(item_.Encoded, marker);
    }
    // Checks the raw element text, so the encoding is verified as bytes and not just as the
    // decoded result.
    QVERIFY(member(item_.ItemID).contains("<NWRoot><Name>" + storedName + "</Name>"));

    // Read back under another setting: the item's marker decides, not the setting of the day.
    Package reopened(test::packageOptions({}, (language + 1) % 3));
    QVERIFY(reopened.OpenPackage(path()).ok);
    CatalogStorage storage(reopened);
    QVERIFY(storage.LoadCatalog(item_).ok);
    QCOMPARE(storage.catalog()->ReadFolder(0, 0)->Name, QStringLiteral("caf\u00e9"));
}

void TestCatalogStorage::nameBeyondWindows1252MovesTheItemToUtf16()
{
    // Language 0 from init starts the item under the code-page marker.
    QCOMPARE(item_.Encoded, int(CodePageMarker));
    const QString name = QStringLiteral("\u0414\u0438\u0441\u043a 1"); // Cyrillic
    {
        CatalogStorage storage(*package_);
        QVERIFY(storage.LoadCatalog(item_).ok);
        storage.addFolder(*storage.addGroup(QStringLiteral("Disc")), name);
        // The Cyrillic folder name cannot be held in that marker, so StoreItem switches item_ to
        // Utf16Marker.
        QVERIFY(storage.StoreItem(item_).ok);
    }
    // The caller writes the item's record in the new marker; the catalog reads with it.
    QCOMPARE(item_.Encoded, int(Utf16Marker));
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    // Both the ASCII group name and the Cyrillic folder name read back correctly under the new
    // marker.
    QCOMPARE(storage.catalog()->ReadGroup(0)->Name, QStringLiteral("Disc"));
    QCOMPARE(storage.catalog()->ReadFolder(0, 0)->Name, name);
}

void TestCatalogStorage::loadRaisesTheCounterOverNumbersInUse()
{
    // Config.xml says 3, but the catalog already holds 40: the next number is 41.
    package_->counters().catalog = 3;
    // memberWriterName puts the raw text into the archive. It holds group 7 with one folder
    // numbered 40.
    test::writeMembers(path(), {{CatalogStorage::memberWriterName(item_.ItemID),
                                 "<NWCollectionList><NWRoot1><nwCItemID>7</nwCItemID><Name>g</Name><nwCatItems>"
                                 "<NWRoot><Name>f</Name><ItemID>40</ItemID><nwParentID>7</nwParentID></NWRoot>"
                                 "</nwCatItems></NWRoot1></NWCollectionList>"}});
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    // Loading raises the counter from 3 to 40, the highest number found, and not to the group's 7.
    QCOMPARE(package_->counters().catalog, 40);
    // The next number handed out is one past the counter: 40 + 1 = 41.
    QCOMPARE(storage.newCatalogNumber(), 41);
}

void TestCatalogStorage::numbersAreNeverHandedOutTwice()
{
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    std::set<qint32> seen;
    // Returns false if the number was already handed out.
    const auto fresh = [&](qint32 number) { return seen.insert(number).second; };
    const std::optional<rCatalogSub> group = storage.addGroup();
    QVERIFY(fresh(group->ItemID));
    const std::optional<rCatalogSub> folder = storage.addFolder(*group);
    QVERIFY(fresh(folder->ItemID));
    QVERIFY(fresh(storage.addGroup()->ItemID));
    QVERIFY(fresh(storage.addFolder(*folder)->ItemID));
    // The counter ends at the highest number handed out, so each add has moved it up to the number
    // it gave.
    QCOMPARE(package_->counters().catalog, *seen.rbegin());

    // At the counter's end the lowest free numbers are taken, still each once.
    package_->counters().catalog = std::numeric_limits<qint32>::max();
    const std::optional<rCatalogSub> late = storage.addFolder(*folder);
    const std::optional<rCatalogSub> later = storage.addFolder(*folder);
    QVERIFY(late && later);
    QVERIFY(fresh(late->ItemID));
    QVERIFY(fresh(later->ItemID));
    // The counter is left at its maximum and does not wrap, while the numbers still come out
    // distinct.
    QCOMPARE(package_->counters().catalog, std::numeric_limits<qint32>::max());
}

void TestCatalogStorage::staleNodesAreRefused()
{
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    const rCatalogSub first = *storage.addGroup(QStringLiteral("first"));
    const rCatalogSub second = *storage.addGroup(QStringLiteral("second"));
    const rCatalogSub folder = *storage.addFolder(second);
    // Deletes the first group through the catalog directly, behind storage's back, and records the
    // stored form right after.
    const QByteArray before = [&] {
        storage.catalog()->DeleteGroup(first.GroupIndex);
        return storage.catalog()->storedForm();
    }();
    // The second group moved to position 0; nodes that still say 1 lead nowhere.
    QVERIFY(!storage.isCurrent(second));
    QVERIFY(!storage.addFolder(second));
    QVERIFY(!storage.addFile(folder));
    // The refused calls leave the catalog unchanged, byte for byte.
    QCOMPARE(storage.catalog()->storedForm(), before);
    // A node fetched again from position 0 is accepted.
    QVERIFY(storage.isCurrent(*storage.catalog()->groupNode(0)));
}

void TestCatalogStorage::unreadableMemberIsReportedAndKept_data()
{
    QTest::addColumn<bool>("corruptArchiveData");
    // One row writes member text that is cut off mid-tag. The other also corrupts the archive
    // data, so the member cannot even be read.
    QTest::newRow("does not parse") << false;
    QTest::newRow("cannot be read from the package") << true;
}

void TestCatalogStorage::unreadableMemberIsReportedAndKept()
{
    QFETCH(bool, corruptArchiveData);
    const QByteArray damaged("<NWCollectionList><NWRoot1><nwCItemID>1</nwCIt");
    test::writeMembers(path(), {{CatalogStorage::memberWriterName(item_.ItemID), damaged}});
    if (corruptArchiveData)
        QVERIFY(test::corruptMemberData(path(), QStringLiteral("Cat/ct%1.xml").arg(item_.ItemID)));
    // Taken before loading, to show that neither the failed load nor the refused store rewrites
    // the file.
    const QByteArray fileBefore = test::fileBytes(path());

    CatalogStorage storage(*package_);
    const Outcome loaded = storage.LoadCatalog(item_);
    QVERIFY(!loaded.ok);
    // The error names the member, so the user can tell which item is damaged.
    QVERIFY2(loaded.error.contains(QStringLiteral("ct%1.xml").arg(item_.ItemID)), qPrintable(loaded.error));
    // The catalog object still exists but is flagged as damaged. Adds are refused and StoreItem
    // fails, so the damaged member on disk is kept.
    QVERIFY(storage.catalog()->isDamaged());
    QCOMPARE(storage.catalog()->groupCount(), 0);
    QVERIFY(!storage.addGroup());
    const Outcome stored = storage.StoreItem(item_);
    QVERIFY(!stored.ok);
    QVERIFY(!stored.error.isEmpty());
    QCOMPARE(test::fileBytes(path()), fileBefore);
}

void TestCatalogStorage::onlyTheLoadedItemIsStored()
{
    TNodeData other = test::addItem(*package_, QStringLiteral("other"), QStringLiteral("Catalog"));
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    storage.addGroup();
    // Storing an item other than the loaded one fails and writes neither member.
    QVERIFY(!storage.StoreItem(other).ok);
    QVERIFY(member(other.ItemID).isEmpty());
    QVERIFY(member(item_.ItemID).isEmpty());
    // After dropCatalog, nothing is loaded. StoreItem then succeeds without writing, and the
    // unsaved group is lost.
    storage.dropCatalog();
    QVERIFY(!storage.catalog());
    QVERIFY(storage.StoreItem(item_).ok);
    QVERIFY(member(item_.ItemID).isEmpty());
}

// For a command that saves right after: the member reaches the file with the save, in its one
// commit, and the marker change is handed back as StoreItem hands it.
void TestCatalogStorage::stagedCatalogGoesInWithTheSave()
{
    TNodeData other = test::addItem(*package_, QStringLiteral("other"), QStringLiteral("Catalog"));
    CatalogStorage storage(*package_);
    QVERIFY(storage.storeItemWithNextSave(item_).ok); // nothing loaded, nothing to do
    QVERIFY(storage.LoadCatalog(item_).ok);
    storage.addGroup(QStringLiteral("\u0414\u0438\u0441\u043a")); // Cyrillic
    // As with StoreItem, an item that is not the loaded one is refused.
    QVERIFY(!storage.storeItemWithNextSave(other).ok);
    QVERIFY(storage.storeItemWithNextSave(item_).ok);
    // The switch to UTF-16 for the Cyrillic name shows up on item_ at once, even though nothing is
    // written yet.
    QCOMPARE(item_.Encoded, int(Utf16Marker));
    QVERIFY(member(item_.ItemID).isEmpty());
    QVERIFY(package_->SavePackage(withoutExtension(path())).ok);
    // The member appears only after SavePackage.
    QVERIFY(member(item_.ItemID).contains("<NWRoot1>"));
    QVERIFY(member(other.ItemID).isEmpty());
}

void TestCatalogStorage::failedWriteLeavesThePackageAsItWas()
{
    CatalogStorage storage(*package_);
    QVERIFY(storage.LoadCatalog(item_).ok);
    storage.addGroup();
    const QByteArray before = test::fileBytes(path());
    // Makes archive writes fail from the first one on, and -1 turns this off again. Both calls sit
    // before the checks because a failing QVERIFY returns early and would leave writes failing for
    // later tests.
    PackageArchive::failWritesAfterForTesting(0);
    const Outcome outcome = storage.StoreItem(item_);
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!outcome.ok);
    // The error names the package file.
    QVERIFY(outcome.error.contains(QStringLiteral("discs.zxx")));
    QCOMPARE(test::fileBytes(path()), before);
    // The catalog is still in memory: the next store goes through.
    QVERIFY(storage.StoreItem(item_).ok);
    QVERIFY(member(item_.ItemID).contains("<NWRoot1>"));
}

void TestCatalogStorage::compactionDropsTheMemberOfADeletedCatalog()
{
    const TNodeData gone = test::addItem(*package_, QStringLiteral("gone"), QStringLiteral("Catalog"));
    CatalogStorage storage(*package_);
    // The same storage object loads and stores each item in turn, so both items get a member.
    for (TNodeData item : {item_, gone}) {
        QVERIFY(storage.LoadCatalog(item).ok);
        storage.addGroup();
        QVERIFY(storage.StoreItem(item).ok);
    }
    storage.dropCatalog();
    package_->markDeleted(gone.ItemID);
    QVERIFY(package_->SavePackage(withoutExtension(path())).ok);
    const CompactOutcome compacted = package_->CompactPackage();
    QVERIFY(compacted.ok);
    // Compaction reports only the deleted item's member, removes it, and leaves the other item's
    // member in place.
    QCOMPARE(compacted.deletedMembers, QStringList{QStringLiteral("Cat/ct%1.xml").arg(gone.ItemID)});
    QVERIFY(member(gone.ItemID).isEmpty());
    QVERIFY(!member(item_.ItemID).isEmpty());
}

QTEST_GUILESS_MAIN(TestCatalogStorage)
#include "tst_catalogstorage.moc"
