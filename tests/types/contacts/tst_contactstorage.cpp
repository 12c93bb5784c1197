/*
 * Tests ContactStorage, which writes a Contact into a package's contact part as an XML record
 * keyed by item ID and reads it back. Each test function starts from init, which opens and saves a
 * new package in a fresh temporary directory. Items come from test::addItem; StoreItem writes a
 * record under a language number that also sets the item's Encoded marker, and ShowItem and
 * ShowItems decode it again. ReadContact and AppendContact copy records with their texts still
 * encoded. Further checks cover the element order other writers of the format rely on, kept
 * ContactMore values after the format's fields, and how the part is saved and compacted.
 */
#include "TestPackages.h"

#include "types/contacts/ContactStorage.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Fills every Contact and ContactMore field with a distinct value, so a store and show that
// dropped, swapped or trimmed any field fails the whole-contact comparison. The name is a
// parameter so data rows can vary its script, and with it the encoding StoreItem picks.
Contact fullContact(const QString& name)
{
    Contact contact;
    contact.name = name;
    contact.surname = QStringLiteral("Lee");
    // The stored date form puts backslashes between year, month and day; the vCard tests expect
    // the same form from a BDAY value.
    contact.dateOfBirth = QStringLiteral("1980\\04\\23");
    contact.email = QStringLiteral("ann@example.org");
    contact.cell = QStringLiteral("+44 7700 900123");
    contact.landLine = QStringLiteral("020 7946 0000");
    contact.fax = QStringLiteral("020 7946 0001");
    contact.icq = QStringLiteral("12345");
    contact.msn = QStringLiteral("ann@msn.example");
    contact.skype = QStringLiteral("ann.lee");
    contact.pager = QStringLiteral("555");
    contact.country = QStringLiteral("England");
    contact.province = QStringLiteral("Greater London");
    contact.city = QStringLiteral("London");
    contact.postCode = QStringLiteral("SW1A 1AA");
    // The address is held as RTF bytes and is compared byte for byte after a copy.
    contact.addressRtf = QByteArrayLiteral("{\\rtf1 10 Downing Street\\par London}");
    contact.imageType = QStringLiteral(".png");
    // The length is given because the bytes hold a NUL; the char* constructor alone would stop
    // there and the image would lose its tail.
    contact.image = QByteArray("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    contact.emails = {QStringLiteral("home@example.org"), QStringLiteral("work@example.org")};
    ContactMore& more = contact.more;
    more.prefix = QStringLiteral("Dr.");
    more.middleName = QStringLiteral("Marie");
    more.suffix = QStringLiteral("PhD");
    more.nickname = QStringLiteral("Annie");
    // A character outside ASCII in a kept value: keptValuesFollowTheFormatFields expects this
    // value to be stored base64-encoded.
    more.company = QStringLiteral("Acme \u00c9tudes");
    more.department = QStringLiteral("R&D");
    more.jobTitle = QStringLiteral("Chemist");
    // The newline and the trailing blank must come back as they were; nothing trims the notes.
    more.notes = QStringLiteral("Met at the fair.\nLikes tea. ");
    more.webPages = {QStringLiteral("https://example.org/ann"), QStringLiteral("https://acme.example")};
    more.uid = QStringLiteral("urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1");
    more.landLineType = QStringLiteral("work,voice");
    // Each phone entry is types, a colon, then the number; the second has empty types, so an empty
    // part before the colon must survive too.
    more.phones = {QStringLiteral("work,fax:020 7946 0002"), QStringLiteral(":020 7946 0003")};
    // An empty type in the middle must keep its place, or the types after it would pair with the
    // wrong address.
    more.emailTypes = {QStringLiteral("home"), QString(), QStringLiteral("work")};
    more.workStreet = QStringLiteral("1 Acme Way\nUnit 4");
    more.workCity = QStringLiteral("Leeds");
    more.workPostCode = QStringLiteral("LS1 4AP");
    more.verbatim = {QStringLiteral("X-ANNIVERSARY:2010-06-01"), QStringLiteral("item1.X-ABLabel:_$!<Other>!$_")};
    more.groups = {QStringLiteral("item1=tel:020 7946 0003"), QStringLiteral("item2=note")};
    return contact;
}

} // namespace

class TestContactStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void contactSurvivesStoreAndShow_data();
    void contactSurvivesStoreAndShow();
    void recordIsWrittenInItsOrderAndMovesToTheEnd();
    void missingParts();
    void keptValuesFollowTheFormatFields();
    void copiesKeepTheStoredTexts();
    void partGoesWithTheSaveAndCompactionDropsLeftovers();

private:
    // Replaced in each init, so every test function gets a new directory and a new contacts file.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
};

// Runs before each test function, so no record or item carries over between tests.
void TestContactStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    // The file name is the one the package is opened with and reloaded from in
    // partGoesWithTheSaveAndCompactionDropsLeftovers.
    path_ = dir_->filePath(QStringLiteral("contacts.zxx"));
    QVERIFY(package_->OpenPackage(path_).ok);
    // SavePackage takes the path without its extension; saving once here means each test starts
    // from a package that exists on disk.
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
}

void TestContactStorage::contactSurvivesStoreAndShow_data()
{
    // language goes to StoreItem, caption to the item, name into the contact, extraEmail is
    // appended to the e-mail list when not empty, and marker is what item.Encoded must hold after
    // storing.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extraEmail");
    QTest::addColumn<int>("marker");
    // A name code page 1252 has no characters for, so language 0 has to fall back to UTF-16.
    const QString cyrillic = QStringLiteral("\u0410\u043d\u043d\u0430");
    // All text fits code page 1252, so language 0 keeps its code page marker.
    QTest::newRow("Language 0: Windows-1252")
        << 0 << QStringLiteral("Caption") << QStringLiteral("Ann") << QString() << int(CodePageMarker);
    QTest::newRow("Language 0, a name 1252 lacks: UTF-16")
        << 0 << QStringLiteral("Caption") << cyrillic << QString() << int(Utf16Marker);
    // The item's record is written in the marker too: its caption must survive it.
    QTest::newRow("Language 0, a caption 1252 lacks: UTF-16")
        << 0 << cyrillic << QStringLiteral("Ann") << QString() << int(Utf16Marker);
    // The e-mail list has no marker of its own; it keeps its text behind a UTF-8 mark.
    QTest::newRow("Language 0, an e-mail list 1252 lacks")
        << 0 << QStringLiteral("Caption") << QStringLiteral("Ann") << QStringLiteral("\u0430@\u043f\u0440.\u0440\u0444")
        << int(CodePageMarker);
    // Language 1 gives the UTF-16 marker whatever the text; the row mixes a Latin accent and a CJK
    // character.
    QTest::newRow("Language 1: UTF-16") << 1 << QStringLiteral("Caption") << QStringLiteral("Ann\u00e9 \u4e2d")
                                        << QString() << int(Utf16Marker);
    // Language 2 gives the plain text marker.
    QTest::newRow("Language 2: plain") << 2 << QStringLiteral("Caption") << QStringLiteral("Ann") << QString()
                                       << int(PlainTextMarker);
}

// Every field comes back as it was stored, whatever the encoding.
void TestContactStorage::contactSurvivesStoreAndShow()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, extraEmail);
    QFETCH(int, marker);
    TNodeData item = test::addItem(*package_, caption, QStringLiteral("Contact"));
    // Set to PlainTextMarker first so that the comparison below shows StoreItem wrote the marker
    // itself for languages 0 and 1.
    item.Encoded = PlainTextMarker;
    ContactStorage storage(*package_);
    // fullContact takes the row's name, so the encoding choice depends on it, and on the caption
    // and extra address.
    Contact contact = fullContact(name);
    if (!extraEmail.isEmpty())
        contact.emails << extraEmail;
    QVERIFY(storage.StoreItem(item, contact, language).ok);
    // ShowItem fills the caption from the item, so the expected contact needs it before the
    // comparison.
    contact.caption = caption; // the item's, which the record does not hold
    QCOMPARE(item.Encoded, marker);
    const ContactStorage::Shown shown = storage.ShowItem(item);
    QVERIFY(shown.found);
    // Compares the whole Contact, ContactMore included, so every field's encoding and decoding is
    // covered.
    QCOMPARE(shown.contact, contact);
    // Many at once read the same, in the order asked for; an item without a record shows its
    // caption alone.
    TNodeData without = item;
    // No record was stored under this ID, so this copy stands for an item without a record.
    without.ItemID = 999;
    without.Caption = QStringLiteral("Nobody");
    // The item without a record is asked for first, so the result must follow the order asked for,
    // not the order of the records.
    const std::vector<ContactStorage::Shown> many = storage.ShowItems({without, item});
    QCOMPARE(many.size(), size_t(2));
    QVERIFY(!many[0].found);
    QCOMPARE(many[0].contact.name, QString());
    QCOMPARE(many[0].contact.caption, QStringLiteral("Nobody"));
    QCOMPARE(many[1].contact, contact);
}

// Stores item 1, then item 2, then item 1 again: a store of an item that has a record removes the
// old one and appends the new record at the end of the part.
void TestContactStorage::recordIsWrittenInItsOrderAndMovesToTheEnd()
{
    TNodeData first = test::addItem(*package_, QStringLiteral("First"), QStringLiteral("Contact"));
    TNodeData second = test::addItem(*package_, QStringLiteral("Second"), QStringLiteral("Contact"));
    ContactStorage storage(*package_);
    Contact plain;
    plain.name = QStringLiteral("A");
    // Language 2 gives plain text, so the element names and IDs can be searched for as bytes.
    QVERIFY(storage.StoreItem(first, plain, 2).ok);
    QVERIFY(storage.StoreItem(second, plain, 2).ok);
    QVERIFY(storage.StoreItem(first, plain, 2).ok);
    // storedForm is the part's XML as it would be written out.
    const QByteArray stored = package_->LoadTypePart(ContactItem).storedForm();
    QVERIFY(stored.indexOf("<nwItemID>2</nwItemID>") < stored.indexOf("<nwItemID>1</nwItemID>"));
    // Exactly two records: the first record of item 1 is not left behind by the second store.
    QCOMPARE(stored.count("<NWRoot>"), 2);
    // Item 1's record is the last one, so taking everything from its start gives that record
    // alone.
    const QByteArray record = stored.mid(stored.indexOf("<NWRoot><nwItemID>1"));
    // Nothing beyond the format's fields: the record is exactly the format's.
    QVERIFY(!stored.contains("nwKept"));
    // The element names as other writers of the format spell them, including the case of
    // nwlandLine and ImgType, in the order they must appear.
    const char* order[] = {"nwItemID", "nwName",     "nwSurname", "nwDateofBirth", "nwEmail", "nwCell",    "nwlandLine",
                           "nwFax",    "nwICQ",      "nwMsn",     "nwSkype",       "nwPager", "nwCountry", "nwProvince",
                           "nwCity",   "nwPostCode", "nwAddress", "ImgType",       "nwImage", "Eml"};
    // Each element is searched for from where the previous one was found; a missing or earlier
    // element gives -1 or a position below at, and the check fails naming it.
    qsizetype at = 0;
    for (const char* element : order) {
        const qsizetype found = record.indexOf(QByteArray("<") + element, at);
        QVERIFY2(found >= at, element);
        at = found;
    }
}

// No record: nothing found, the caption as the caption, never as the name. An empty photo type reads as ".jpg"; an
// empty date stays empty.
void TestContactStorage::missingParts()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Caption"), QStringLiteral("Contact"));
    ContactStorage storage(*package_);
    // Nothing stored yet: ShowItem still gives the caption, taken from the item, and leaves the
    // name empty.
    ContactStorage::Shown shown = storage.ShowItem(item);
    QVERIFY(!shown.found);
    QCOMPARE(shown.contact.name, QString());
    QCOMPARE(shown.contact.caption, QStringLiteral("Caption"));

    Contact sparse;
    // Clearing makes sure the stored photo type is empty, which ShowItem must report as ".jpg".
    sparse.imageType.clear();
    // Language 2 with an empty contact: a record exists but holds no values.
    QVERIFY(storage.StoreItem(item, sparse, 2).ok);
    shown = storage.ShowItem(item);
    QVERIFY(shown.found);
    QCOMPARE(shown.contact.name, QString());
    QCOMPARE(shown.contact.caption, QStringLiteral("Caption"));
    // Only the photo type gets a value when read back empty; the date, image and e-mail list stay
    // empty.
    QCOMPARE(shown.contact.imageType, QStringLiteral(".jpg"));
    QCOMPARE(shown.contact.dateOfBirth, QString());
    QVERIFY(shown.contact.image.isEmpty());
    QVERIFY(shown.contact.emails.isEmpty());
}

// Other writers of the format read the record's fields by name; what we keep comes after them
// and goes when all of it is gone.
void TestContactStorage::keptValuesFollowTheFormatFields()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Ann"), QStringLiteral("Contact"));
    ContactStorage storage(*package_);
    Contact contact = fullContact(QStringLiteral("Ann"));
    // Language 0 writes the kept values in the record's code page text.
    QVERIFY(storage.StoreItem(item, contact, 0).ok);
    QByteArray stored = package_->LoadTypePart(ContactItem).storedForm();
    // The kept block comes after Eml, the last of the format's elements, so other writers still
    // find every format field where they expect it.
    QVERIFY(stored.indexOf("<nwKept>") > stored.indexOf("<Eml>"));
    // The company's non-ASCII character makes it base64 with an encoding attribute, while the
    // plain ASCII job title is written as text in a title element.
    QVERIFY(stored.contains("<company encoding=\"base64\">"));
    QVERIFY(stored.contains("<title>Chemist</title>"));

    // Emptying ContactMore and storing again must remove the kept block entirely, and reading back
    // must give a default ContactMore.
    contact.more = ContactMore();
    QVERIFY(storage.StoreItem(item, contact, 0).ok);
    stored = package_->LoadTypePart(ContactItem).storedForm();
    QVERIFY(!stored.contains("nwKept"));
    QCOMPARE(storage.ShowItem(item).contact.more, ContactMore());
}

// Export and import copy records as stored: the texts still encoded.
void TestContactStorage::copiesKeepTheStoredTexts()
{
    TNodeData item = test::addItem(*package_, QStringLiteral("Caption"), QStringLiteral("Contact"));
    ContactStorage storage(*package_);
    // Language 0 with all text in code page 1252, so the copied texts carry CodePageMarker
    // encoding.
    QVERIFY(storage.StoreItem(item, fullContact(QStringLiteral("Ann")), 0).ok);
    // ReadContact gives the raw record: its Name is still encoded and needs DecodeStoredText with
    // the marker the store used.
    rContact copy = storage.ReadContact(item.ItemID);
    QCOMPARE(copy.ItemID, item.ItemID);
    QCOMPARE(DecodeStoredText(copy.Name, CodePageMarker), QStringLiteral("Ann"));
    // The date is compared as stored, with no decoding.
    QCOMPARE(copy.DateOfBirth, QStringLiteral("1980\\04\\23"));
    // An ID without a record gives ItemID 0.
    QCOMPARE(storage.ReadContact(99).ItemID, 0);

    // The copy goes under a new ID; showing it through an item with that ID decodes the copied
    // texts.
    copy.ItemID = 42;
    storage.AppendContact(copy);
    TNodeData other = item;
    other.ItemID = 42;
    const Contact shown = storage.ShowItem(other).contact;
    QCOMPARE(shown.name, QStringLiteral("Ann"));
    QCOMPARE(shown.city, QStringLiteral("London"));
    // fullContact with an empty name serves as the reference for every field that does not depend
    // on the name.
    QCOMPARE(shown.addressRtf, fullContact(QString()).addressRtf);
    // The photo keeps its type and the further addresses come along.
    QCOMPARE(shown.imageType, QStringLiteral(".png"));
    QCOMPARE(shown.image, fullContact(QString()).image);
    QCOMPARE(shown.emails, fullContact(QString()).emails);
    QCOMPARE(shown.more, fullContact(QString()).more);
}

void TestContactStorage::partGoesWithTheSaveAndCompactionDropsLeftovers()
{
    TNodeData kept = test::addItem(*package_, QStringLiteral("Kept"), QStringLiteral("Contact"));
    TNodeData gone = test::addItem(*package_, QStringLiteral("Gone"), QStringLiteral("Contact"));
    ContactStorage storage(*package_);
    QVERIFY(storage.StoreItem(kept, fullContact(QStringLiteral("Kept")), 0).ok);
    QVERIFY(storage.StoreItem(gone, fullContact(QStringLiteral("Gone")), 0).ok);
    // Storing changes the package in memory only: the file's Contacts.xml member stays empty until
    // SavePackage.
    QVERIFY(test::readMember(path_, QStringLiteral("Contacts.xml")).isEmpty());
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // After the save the member holds both records.
    QCOMPARE(test::readMember(path_, QStringLiteral("Contacts.xml")).count("<NWRoot>"), 2);

    // Marking an item deleted does not remove its record; compaction does, and the save after it
    // writes the member without it.
    package_->markDeleted(gone.ItemID);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    QVERIFY(package_->CompactPackage().ok);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    const QByteArray part = test::readMember(path_, QStringLiteral("Contacts.xml"));
    QCOMPARE(part.count("<NWRoot>"), 1);

    // A second Package reads the saved file, so the remaining record is checked as it came from
    // disk.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path_).ok);
    // FindItemRecord finds the kept item's record in the reopened package's main list; ShowItem
    // needs that record, not the earlier TNodeData.
    const TNodeData record = FindItemRecord(kept.ItemID, reopened.mainList());
    QCOMPARE(ContactStorage(reopened).ShowItem(record).contact.city, QStringLiteral("London"));
}

// The tests need no GUI, so the test application is created without one.
QTEST_GUILESS_MAIN(TestContactStorage)
#include "tst_contactstorage.moc"
