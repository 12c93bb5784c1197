#include "TestPackages.h"

#include "store/ItemMarkers.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/StoredText.h"
#include "types/calendar/CalendarStorage.h"
#include "types/contacts/ContactStorage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// What is done to the item once it holds its texts.
enum class Step
{
    StoreContact,         // the contact stored again under the later "Language"
    Rename,               // renamed under the later "Language"
    AddEntryAfterARename, // an entry added through a copy of the item taken before a rename
};

const QString cyrillic = QStringLiteral("\u0416\u0430\u043d\u043d\u0430");

// The texts the item keeps besides its name, as the kind's storage reads them for the record.
QStringList textsOf(Package& package, const TNodeData& item)
{
    if (item.ItemType == ContactItem) {
        const Contact contact = ContactStorage(package).ShowItem(item).contact;
        return {contact.name, contact.surname};
    }
    QStringList names;
    if (item.ItemType == CalendarItem) {
        for (const TCalNodeData& entry : CalendarStorage(package).entries(item))
            names << entry.Name;
    }
    return names;
}

// The item's first texts, stored as the editors store them: the record follows their marker.
void storeFirstTexts(Package& package, TNodeData& item, int language)
{
    if (item.ItemType == ContactItem) {
        Contact contact;
        contact.name = QStringLiteral("Ann");
        contact.surname = QStringLiteral("Lee");
        QVERIFY(ContactStorage(package).StoreItem(item, contact, language).ok);
    } else if (item.ItemType == CalendarItem) {
        CalendarStorage storage(package);
        storage.findOrCreateRecord(item.ItemID);
        TCalNodeData entry;
        entry.Name = QStringLiteral("Dentist");
        QVERIFY(storage.AppendEntry(item, entry));
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestItemMarkers : public QObject
{
    Q_OBJECT

private slots:
    void recordNamesTheMarkerItsTextsAreIn_data();
    void recordNamesTheMarkerItsTextsAreIn();
};

void TestItemMarkers::recordNamesTheMarkerItsTextsAreIn_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("firstLanguage");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("laterLanguage");
    QTest::addColumn<QString>("newName"); // empty: the name stays
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("marker");

    const QString contact = QStringLiteral("Contact");
    const QString calendar = QStringLiteral("Calendar");
    const QStringList ann{QStringLiteral("Ann"), QStringLiteral("Lee")};
    QTest::newRow("contact of marker 1 stored under Language 2")
        << contact << 0 << Step::StoreContact << 2 << QString() << ann << int(PlainTextMarker);
    QTest::newRow("contact of marker 2 stored under Language 2")
        << contact << 1 << Step::StoreContact << 2 << QString() << ann << int(PlainTextMarker);
    QTest::newRow("plain contact stored under Language 0")
        << contact << 2 << Step::StoreContact << 0 << QString() << ann << int(CodePageMarker);
    QTest::newRow("contact of marker 1 stored under Language 1")
        << contact << 0 << Step::StoreContact << 1 << QString() << ann << int(Utf16Marker);
    // A name the store did not see (its copy of the item is older) still fits the marker.
    QTest::newRow("contact renamed beyond Windows-1252, stored under Language 0")
        << contact << 0 << Step::StoreContact << 0 << cyrillic << ann << int(Utf16Marker);
    // A rename writes the name alone: the item's other texts stay in their marker, and so does it.
    QTest::newRow("contact of marker 1 renamed under Language 2")
        << contact << 0 << Step::Rename << 2 << QStringLiteral("Bob") << ann << int(CodePageMarker);
    QTest::newRow("plain contact renamed under Language 1")
        << contact << 2 << Step::Rename << 1 << QStringLiteral("Bob") << ann << int(PlainTextMarker);
    QTest::newRow("contact of marker 1 renamed beyond Windows-1252")
        << contact << 0 << Step::Rename << 0 << cyrillic << ann << int(Utf16Marker);
    QTest::newRow("calendar of marker 1 renamed under Language 2")
        << calendar << 0 << Step::Rename << 2 << QStringLiteral("Work") << QStringList{"Dentist"}
        << int(CodePageMarker);
    QTest::newRow("calendar of marker 1 renamed beyond Windows-1252")
        << calendar << 0 << Step::Rename << 0 << cyrillic << QStringList{"Dentist"} << int(Utf16Marker);
    QTest::newRow("calendar entry added through a copy older than a rename")
        << calendar << 0 << Step::AddEntryAfterARename << 0 << cyrillic << QStringList{"Dentist", "Dinner"}
        << int(Utf16Marker);
    // A document's name is its only marked text: the rename takes the setting's marker.
    QTest::newRow("document of marker 1 renamed under Language 2")
        << QStringLiteral("Document") << 0 << Step::Rename << 2 << QStringLiteral("Notes") << QStringList()
        << int(PlainTextMarker);
    QTest::newRow("document of marker 1 renamed under Language 1")
        << QStringLiteral("Document") << 0 << Step::Rename << 1 << QStringLiteral("Notes") << QStringList()
        << int(Utf16Marker);
}

// Whatever the setting and whichever write changes the item, its record names the marker its
// name and texts were written in: a later reading (another start) gives them back as stored.
void TestItemMarkers::recordNamesTheMarkerItsTextsAreIn()
{
    QFETCH(QString, typeName);
    QFETCH(int, firstLanguage);
    QFETCH(Step, step);
    QFETCH(int, laterLanguage);
    QFETCH(QString, newName);
    QFETCH(QStringList, texts);
    QFETCH(int, marker);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markers.zxx"));
    {
        Package package(test::packageOptions({}, firstLanguage));
        QVERIFY(package.OpenPackage(path).ok);
        TNodeData item = test::addItem(package, QStringLiteral("Subject"), typeName);
        storeFirstTexts(package, item, firstLanguage);
        const TNodeData copy = item;
        if (!newName.isEmpty()) {
            item.Caption = newName;
            QVERIFY(writeRenamedItem(package, item, markerForLanguage(laterLanguage), parentFromData).ok);
        }
        if (step == Step::StoreContact) {
            TNodeData stored = copy;
            Contact contact;
            contact.name = QStringLiteral("Ann");
            contact.surname = QStringLiteral("Lee");
            QVERIFY(ContactStorage(package).StoreItem(stored, contact, laterLanguage).ok);
            QCOMPARE(stored.Encoded, marker);
        } else if (step == Step::AddEntryAfterARename) {
            TNodeData stale = copy;
            TCalNodeData entry;
            entry.Name = QStringLiteral("Dinner");
            QVERIFY(CalendarStorage(package).AppendEntry(stale, entry));
            QCOMPARE(stale.Encoded, marker);
        }
        QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    }

    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path).ok);
    const std::optional<TNodeData> record = ReadItemRecordById(1, reopened.mainList());
    QVERIFY(record);
    QCOMPARE(record->Encoded, marker);
    QCOMPARE(record->Caption, newName.isEmpty() ? QStringLiteral("Subject") : newName);
    QCOMPARE(textsOf(reopened, *record), texts);
}

QTEST_MAIN(TestItemMarkers)
#include "tst_itemmarkers.moc"
