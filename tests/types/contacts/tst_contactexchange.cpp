/*
 * Checks contact exchange between a package and contact records. contactsOfBranch walks a branch
 * and collects contacts and their items, leaving out deleted items and the subtree of any item the
 * ItemReadable callback refuses. contactItemName derives an item caption from a contact.
 * importContacts creates stored contact items under a parent, or changes nothing when that parent
 * does not exist. init runs before each test function and gives it a fresh package in a fresh
 * temporary folder, so items from one test never appear in another.
 */
#include "TestPackages.h"

#include "types/contacts/ContactExchange.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Builds a contact with only its first and last names set.
Contact named(const QString& name, const QString& surname)
{
    Contact contact;
    contact.name = name;
    contact.surname = surname;
    return contact;
}

// The first name, or the caption of a contact without one (an item without a record).
QStringList namesOf(const BranchContacts& branch)
{
    QStringList names;
    for (const Contact& contact : branch.contacts)
        names << (contact.name.isEmpty() ? contact.caption : contact.name);
    return names;
}

// An ItemReadable that accepts every item, so no locked item is left out.
const ItemReadable everything = [](const TNodeData&) { return true; };

// The item's record with its name decoded.
TNodeData recordOf(Package& package, qint32 itemId)
{
    // When no record is found for the item, a default TNodeData comes back.
    return ReadItemRecord(findRecordPosition(itemId, package.mainList()), package.mainList()).value_or(TNodeData());
}

} // namespace

class TestContactExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void branchIsWalkedInTreeOrder();
    void lockedAndDeletedItemsStayOut();
    void itemNames_data();
    void itemNames();
    void importCreatesStoredContactItems();
    void importUnderAMissingParentChangesNothing();

private:
    // Declared before package_, so it is destroyed after it and the package's file folder outlives
    // the package.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
};

void TestContactExchange::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    // The test fails right away if the package cannot be opened in the temporary folder.
    QVERIFY(package_->OpenPackage(dir_->filePath(QStringLiteral("exchange.zxx"))).ok);
}

// The root itself when it is a contact, then the contacts below it as the tree orders siblings,
// items created since the package was opened among them; nothing outside the branch.
void TestContactExchange::branchIsWalkedInTreeOrder()
{
    const TNodeData root = test::addItem(*package_, QStringLiteral("Root"), QStringLiteral("Contact"));
    // A top-level contact beside Root, which must not appear in Root's branch.
    test::addItem(*package_, QStringLiteral("Outside"), QStringLiteral("Contact"));
    const TNodeData folder =
        test::addItem(*package_, QStringLiteral("Folder"), QStringLiteral("Folder/Directory"), root.ItemID);
    test::addItem(*package_, QStringLiteral("Zed"), QStringLiteral("Contact"), root.ItemID);
    test::addItem(*package_, QStringLiteral("Beta"), QStringLiteral("Contact"), folder.ItemID);
    test::addItem(*package_, QStringLiteral("Alpha"), QStringLiteral("Contact"), folder.ItemID);
    // A Document inside the folder, expected to be left out because it is not a contact.
    test::addItem(*package_, QStringLiteral("Notes"), QStringLiteral("Document"), folder.ItemID);
    TNodeData stored = recordOf(*package_, root.ItemID);
    // Stores a record on Root, so Root shows up by its stored name "Rooted" while the other
    // contacts, with no record, show up by their captions.
    QVERIFY(ContactStorage(*package_).StoreItem(stored, named(QStringLiteral("Rooted"), QStringLiteral("Lee")), 0).ok);

    BranchContacts branch = contactsOfBranch(*package_, root.ItemID, QStringLiteral("A..Z"), everything);
    // Beta was added before Alpha but comes back after it, so siblings follow the tree's order and
    // not the order they were created. The folder's contacts come before Zed, and only the four
    // contact items are counted.
    QCOMPARE(namesOf(branch), QStringList({"Rooted", "Alpha", "Beta", "Zed"}));
    QCOMPARE(branch.contacts.front().surname, QStringLiteral("Lee"));
    QCOMPARE(branch.items.size(), size_t(4));

    branch = contactsOfBranch(*package_, folder.ItemID, QStringLiteral("A..Z"), everything);
    QCOMPARE(namesOf(branch), QStringList({"Alpha", "Beta"}));
    // An item id that does not exist gives an empty branch.
    QVERIFY(contactsOfBranch(*package_, 12345, QStringLiteral("A..Z"), everything).contacts.empty());
}

// A protected item the user has not unlocked gives nothing, nor does anything below it.
void TestContactExchange::lockedAndDeletedItemsStayOut()
{
    const TNodeData root = test::addItem(*package_, QStringLiteral("Root"), QStringLiteral("Folder/Directory"));
    const TNodeData locked = test::addItem(*package_, QStringLiteral("Locked"), QStringLiteral("Contact"), root.ItemID,
                                           QStringLiteral("pw"));
    test::addItem(*package_, QStringLiteral("Below"), QStringLiteral("Contact"), locked.ItemID);
    const TNodeData gone = test::addItem(*package_, QStringLiteral("Gone"), QStringLiteral("Contact"), root.ItemID);
    test::addItem(*package_, QStringLiteral("Open"), QStringLiteral("Contact"), root.ItemID);
    package_->markDeleted(gone.ItemID);

    const ItemReadable nothingUnlocked = [](const TNodeData&) { return false; };
    // Both Locked and Below are left out, yet skippedLocked is 1, so only the refused item itself
    // is counted and not the items below it. Gone stays out of both walks because it is deleted.
    BranchContacts branch = contactsOfBranch(*package_, root.ItemID, QStringLiteral("A..Z"), nothingUnlocked);
    QCOMPARE(namesOf(branch), QStringList({"Open"}));
    QCOMPARE(branch.skippedLocked, 1);

    branch = contactsOfBranch(*package_, root.ItemID, QStringLiteral("A..Z"), everything);
    QCOMPARE(namesOf(branch), QStringList({"Locked", "Below", "Open"}));
    QCOMPARE(branch.skippedLocked, 0);
}

// The caption falls back from "first last" to whichever name part is set, then to the e-mail
// address, then to a fixed placeholder.
void TestContactExchange::itemNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first and last") << "Ann"
                                    << "Lee"
                                    << ""
                                    << "Ann Lee";
    QTest::newRow("last only") << ""
                               << "Lee"
                               << ""
                               << "Lee";
    QTest::newRow("first only") << "Ann"
                                << ""
                                << ""
                                << "Ann";
    QTest::newRow("no name: the address") << ""
                                          << ""
                                          << "ann@example.org"
                                          << "ann@example.org";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "Un-Named Node";
}

void TestContactExchange::itemNames()
{
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QString, email);
    QFETCH(QString, expected);
    Contact contact = named(name, surname);
    contact.email = email;
    QCOMPARE(contactItemName(contact), expected);
}

// New items under the parent, each with its record; a name Windows-1252 cannot hold keeps its
// marker, and the record is written in it.
void TestContactExchange::importCreatesStoredContactItems()
{
    const TNodeData parent = test::addItem(*package_, QStringLiteral("People"), QStringLiteral("Folder/Directory"));
    Contact greek = named(QStringLiteral("\u0391\u03bd\u03bd\u03b1"), QStringLiteral("Lee"));
    Contact plain = named(QString(), QStringLiteral("Smith"));
    plain.city = QStringLiteral("Leeds");
    Contact captioned = named(QStringLiteral("Ann"), QStringLiteral("Lee"));
    captioned.caption = QStringLiteral("Dr. Ann Lee (work)");
    // The greek name cannot be held in Windows-1252. plain has no first name, and captioned has
    // its own caption, which should win over the derived name.
    const ImportedContacts imported = importContacts(*package_, parent.ItemID, {greek, plain, captioned});
    QVERIFY(imported.ok);
    QCOMPARE(imported.items.size(), size_t(3));

    const TNodeData first = recordOf(*package_, imported.items[0].ItemID);
    QCOMPARE(first.Caption, QStringLiteral("\u0391\u03bd\u03bd\u03b1 Lee"));
    // The record keeps the UTF-16 marker because the name needs it.
    QCOMPARE(first.Encoded, int(Utf16Marker));
    QCOMPARE(first.ParentID, parent.ItemID);
    QCOMPARE(first.ItemType, int(ContactItem));
    const TNodeData second = recordOf(*package_, imported.items[1].ItemID);
    QCOMPARE(second.Caption, QStringLiteral("Smith"));
    ContactStorage storage(*package_);
    QCOMPARE(storage.ShowItem(first).contact.name, greek.name);
    QCOMPARE(storage.ShowItem(second).contact.city, QStringLiteral("Leeds"));
    // The caption does not fill an empty first name.
    QCOMPARE(storage.ShowItem(second).contact.name, QString());
    QCOMPARE(storage.ShowItem(second).contact.caption, QStringLiteral("Smith"));
    const TNodeData third = recordOf(*package_, imported.items[2].ItemID);
    // A contact's own caption becomes the item caption instead of "Ann Lee".
    QCOMPARE(third.Caption, captioned.caption);
    QCOMPARE(storage.ShowItem(third).contact.name, QStringLiteral("Ann"));
    QVERIFY(package_->isModified());
}

void TestContactExchange::importUnderAMissingParentChangesNothing()
{
    // The record count is taken before the call, so a failed import can be shown to add no
    // records.
    const int records = package_->mainList().count();
    const ImportedContacts imported = importContacts(*package_, 77, {named(QStringLiteral("Ann"), QString())});
    QVERIFY(!imported.ok);
    // The error message names the missing parent id.
    QVERIFY(imported.error.contains(QLatin1String("77")));
    QCOMPARE(package_->mainList().count(), records);
}

QTEST_MAIN(TestContactExchange)
#include "tst_contactexchange.moc"
