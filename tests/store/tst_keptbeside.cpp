/*
 * Tests KeptBeside, a keyed list of text values that a record carries in an nwKept child element,
 * written with writeTo and read back with readFrom. The tests build records with pugixml and write
 * a KeptBeside into them. They check that values come back exactly through a part's stored form,
 * that keys keep their order and may repeat, and that an empty set leaves the record as the format
 * writes it. They also check that unrecognised keys survive a rewrite and which keys are valid.
 * Two tests follow kept values through a package save and reopen, and through a branch export and
 * import. The markup helper gives exact bytes for comparison, and addRecord and entryOf build and
 * reach a calendar record.
 */
#include "TestPackages.h"

#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/KeptBeside.h"
#include "store/Package.h"
#include "store/TypeRecords.h"

#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace nw;

namespace {

// Prints with no indent and format_raw, so the result has no line breaks or indentation and can be
// compared byte for byte.
QByteArray markup(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// A calendar record as the format has it, with one entry.
const char* formatRecord = "<NWRoot1><nwCItemID>%1</nwCItemID><nwCalenderItems><NWRoot><nwItemID>7</nwItemID>"
                           "<nwName>Standup</nwName><nwDateStart>2026\\01\\05</nwDateStart>"
                           "<nwRptWeek>1</nwRptWeek></NWRoot></nwCalenderItems></NWRoot1>";

// Fills %1 of formatRecord with the item ID and appends a copy to the root of the package's
// calendar part. The copy belongs to the part, so the returned node outlives the local document
// that is destroyed on return.
pugi::xml_node addRecord(Package& package, qint32 itemId)
{
    pugi::xml_document parsed;
    parsed.load_string(QString::fromLatin1(formatRecord).arg(itemId).toUtf8().constData());
    return package.LoadTypePart(CalendarItem).root().append_copy(parsed.document_element());
}

// Reaches the single entry inside the record; pugixml hands back an empty node if either element
// is missing.
pugi::xml_node entryOf(pugi::xml_node record)
{
    return record.child("nwCalenderItems").child("NWRoot");
}

} // namespace

class TestKeptBeside : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackExactly_data();
    void valuesComeBackExactly();
    void keysKeepTheirOrderAndRepeat();
    void nothingKeptLeavesTheFormatsRecord();
    void unknownKeysSurviveAChangeOfOthers();
    void invalidKeysAreRefused_data();
    void invalidKeysAreRefused();
    void aPackageHoldingItOpensWithTheFormatsFields();
    void itTravelsWithItsRecordIntoAnotherPackage();
};

// asText is true where the value must be stored as plain element text and false where the stored
// form carries encoding="base64". That covers a blank at either end, any line break, a tab and any
// non-ASCII character, even one within Windows-1252.
void TestKeptBeside::valuesComeBackExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("asText");

    QTest::newRow("printable ASCII") << QStringLiteral("040000008200E00074C5B7101A82E008@example.com") << true;
    QTest::newRow("markup characters") << QStringLiteral("a<b&c>\"d'") << true;
    QTest::newRow("inner blanks") << QStringLiteral("FREQ=WEEKLY; BYDAY=MO, WE") << true;
    QTest::newRow("a leading blank") << QStringLiteral(" Meeting") << false;
    QTest::newRow("a trailing blank") << QStringLiteral("Meeting ") << false;
    QTest::newRow("line breaks of every kind") << QStringLiteral("one\r\ntwo\nthree\rfour") << false;
    QTest::newRow("a tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("beyond Windows-1252") << QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1 \U0001F600") << false;
    QTest::newRow("Windows-1252 but not ASCII") << QStringLiteral("M\u00fcller GmbH") << false;
    QTest::newRow("long") << QStringLiteral("BEGIN:VEVENT\r\n").repeated(2000) << false;
}

// Through the stored form of the part and a parse, as a save and the next open take it.
void TestKeptBeside::valuesComeBackExactly()
{
    QFETCH(QString, value);
    QFETCH(bool, asText);

    // The record sits under a part, so storedForm and fromStoredBytes take it the way a save and
    // the next open do.
    XmlPart part("NWCalendarList");
    pugi::xml_node record = part.root().append_child("NWRoot1");
    setChildInt(record, "nwCItemID", 3);
    KeptBeside kept;
    kept.set(QStringLiteral("value"), value);
    kept.writeTo(record);
    const QByteArray stored = part.storedForm();
    QCOMPARE(stored.contains("encoding=\"base64\""), !asText);
    // nwKept is appended after the record's own children, so nwCItemID still comes first.
    QVERIFY(stored.startsWith("<NWCalendarList><NWRoot1><nwCItemID>3</nwCItemID><nwKept>"));

    const XmlPart read = XmlPart::fromStoredBytes(stored, "NWCalendarList");
    QVERIFY(!read.isDamaged());
    const KeptBeside again = KeptBeside::readFrom(read.root().child("NWRoot1"));
    QCOMPARE(again.value(u"value"), value);
    // The whole set compares equal, not just the one value fetched above.
    QCOMPARE(again, kept);
}

void TestKeptBeside::keysKeepTheirOrderAndRepeat()
{
    KeptBeside kept;
    kept.set(QStringLiteral("uid"), QStringLiteral("a@example.com"));
    // setValues puts several values under one key; the null QString in the middle keeps its place
    // and is written as an empty <phone/>.
    kept.setValues(QStringLiteral("phone"), {QStringLiteral("work:+1 555 0100"), QString(), QStringLiteral("fax:2")});
    kept.set(QStringLiteral("rule"), QStringLiteral("FREQ=DAILY"));
    // Setting a key already present replaces it where it stands, as the expected markup shows with
    // uid still first.
    kept.set(QStringLiteral("uid"), QStringLiteral("b@example.com")); // in its place, not at the end

    pugi::xml_document document;
    pugi::xml_node record = document.append_child("NWRoot");
    kept.writeTo(record);
    QCOMPARE(markup(record),
             QByteArray("<NWRoot><nwKept><uid>b@example.com</uid><phone>work:+1 555 0100</phone><phone/>"
                        "<phone>fax:2</phone><rule>FREQ=DAILY</rule></nwKept></NWRoot>"));
    const KeptBeside read = KeptBeside::readFrom(record);
    // The empty value reads back as an empty string, so all three phone entries and their order
    // survive.
    QCOMPARE(read.values(u"phone"),
             (QStringList{QStringLiteral("work:+1 555 0100"), QString(), QStringLiteral("fax:2")}));
    QCOMPARE(read.value(u"uid"), QStringLiteral("b@example.com"));
    QVERIFY(!read.contains(u"missing"));
    // An absent key is not contained and its value is a null QString.
    QCOMPARE(read.value(u"missing"), QString());
}

// A record that keeps nothing looks as the format writes it; reading never adds the element.
void TestKeptBeside::nothingKeptLeavesTheFormatsRecord()
{
    pugi::xml_document document;
    pugi::xml_node record = document.append_child("NWRoot");
    record.append_child("nwItemID").text().set("4");
    const QByteArray before = markup(record);
    // Reading a record with no nwKept gives an empty set and leaves the node untouched.
    QVERIFY(KeptBeside::readFrom(record).isEmpty());
    QCOMPARE(markup(record), before);

    KeptBeside kept;
    kept.set(QStringLiteral("uid"), QStringLiteral("x"));
    kept.writeTo(record);
    QVERIFY(markup(record) != before);
    // Setting the only key to a null value leaves the set empty, and writing an empty set removes
    // nwKept entirely, restoring the exact bytes of before.
    kept.set(QStringLiteral("uid"), QString());
    QVERIFY(kept.isEmpty());
    kept.writeTo(record);
    QCOMPARE(markup(record), before);
}

// What a later version keeps is not ours to drop.
void TestKeptBeside::unknownKeysSurviveAChangeOfOthers()
{
    pugi::xml_document document;
    // nwKept holds a key the code never names, twice: once base64-encoded and once plain, around
    // the known uid.
    document.load_string("<NWRoot><nwItemID>4</nwItemID><nwKept><later encoding=\"base64\">IGxhdGVy</later>"
                         "<uid>a</uid><later>second</later></nwKept></NWRoot>");
    pugi::xml_node record = document.document_element();
    KeptBeside kept = KeptBeside::readFrom(record);
    // values() returns both entries of the key in document order, the encoded one already decoded.
    QCOMPARE(kept.values(u"later"), (QStringList{QStringLiteral(" later"), QStringLiteral("second")}));
    kept.set(QStringLiteral("uid"), QStringLiteral("b"));
    // After uid changes, the unrecognised entries are written back in their positions, the encoded
    // one with its encoded text and attribute unchanged.
    kept.writeTo(record);
    QCOMPARE(markup(record),
             QByteArray("<NWRoot><nwItemID>4</nwItemID><nwKept><later encoding=\"base64\">IGxhdGVy</later>"
                        "<uid>b</uid><later>second</later></nwKept></NWRoot>"));
}

void TestKeptBeside::invalidKeysAreRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    // Keys become element names, as the markup above shows. A valid key starts with a letter and
    // may go on with letters, digits and dashes; empty keys, a leading digit, blanks, markup
    // characters, colons and non-ASCII letters are refused.
    QTest::newRow("letters") << QStringLiteral("uid") << true;
    QTest::newRow("with digits and a dash") << QStringLiteral("rule-2") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a digit first") << QStringLiteral("2nd") << false;
    QTest::newRow("a blank") << QStringLiteral("a b") << false;
    QTest::newRow("markup") << QStringLiteral("a<b") << false;
    QTest::newRow("a colon") << QStringLiteral("x:y") << false;
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00fcber") << false;
}

void TestKeptBeside::invalidKeysAreRefused()
{
    QFETCH(QString, key);
    // QTEST compares the result with the "valid" column of the current row.
    QTEST(KeptBeside::isValidKey(key), "valid");
}

// Saved, opened again: a reader that knows only the format's elements reads them all, and what
// is kept beside comes back byte for byte.
void TestKeptBeside::aPackageHoldingItOpensWithTheFormatsFields()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.zxx"));
    {
        // The package lives in its own scope, so it is gone before the saved file is read back.
        Package package(test::packageOptions());
        QVERIFY(package.OpenPackage(path).ok);
        const TNodeData item = test::addItem(package, QStringLiteral("Diary"), QStringLiteral("Calendar"));
        pugi::xml_node record = addRecord(package, item.ItemID);
        KeptBeside kept;
        kept.set(QStringLiteral("uid"), QStringLiteral("1@example.com"));
        kept.set(QStringLiteral("rule"), QStringLiteral("BEGIN:VCALENDAR\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n"));
        // The values go on the entry inside the record, not on the record itself.
        kept.writeTo(entryOf(record));
        QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    }
    const QByteArray stored = test::readMember(path, QStringLiteral("Calendar.xml"));
    // uid stays text, while rule, which holds CR LF, is base64. nwKept follows nwRptWeek, so a
    // reader of the format's elements meets all of them first.
    QVERIFY(stored.contains("<nwRptWeek>1</nwRptWeek><nwKept><uid>1@example.com</uid><rule encoding=\"base64\">"));

    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path).ok);
    const XmlPart& part = reopened.LoadTypePart(CalendarItem);
    QVERIFY(!part.isDamaged());
    // The record is found by item ID 1, the ID of the only item in the package.
    const pugi::xml_node entry = entryOf(findTypeRecord(part, *itemKind(CalendarItem)->typePart, 1));
    QCOMPARE(QByteArray(entry.child("nwItemID").child_value()), QByteArray("7"));
    QCOMPARE(QByteArray(entry.child("nwName").child_value()), QByteArray("Standup"));
    QCOMPARE(QByteArray(entry.child("nwDateStart").child_value()), QByteArray("2026\\01\\05"));
    QCOMPARE(QByteArray(entry.child("nwRptWeek").child_value()), QByteArray("1"));
    QCOMPARE(KeptBeside::readFrom(entry).value(u"rule"),
             QStringLiteral("BEGIN:VCALENDAR\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n"));
    QVERIFY(reopened.SavePackage(withoutExtension(path)).ok);
    // A second save with nothing changed writes the calendar part identical to the first.
    QCOMPARE(test::readMember(path, QStringLiteral("Calendar.xml")), stored);
}

// Records travel whole, so what they keep goes with them and gets nothing of the new IDs.
void TestKeptBeside::itTravelsWithItsRecordIntoAnotherPackage()
{
    QTemporaryDir dir;
    Package source(test::packageOptions());
    QVERIFY(source.OpenPackage(dir.filePath(QStringLiteral("source.zxx"))).ok);
    const TNodeData item = test::addItem(source, QStringLiteral("Diary"), QStringLiteral("Calendar"));
    KeptBeside kept;
    kept.set(QStringLiteral("uid"), QStringLiteral("kept-uid@example.com"));
    kept.writeTo(entryOf(addRecord(source, item.ItemID)));
    QVERIFY(source.SavePackage(withoutExtension(source.path())).ok);
    const QString exported = dir.filePath(QStringLiteral("branch.zxx"));
    QVERIFY(ExportBranch(source, item.ItemID, exported).ok);

    Package target(test::packageOptions());
    QVERIFY(target.OpenPackage(dir.filePath(QStringLiteral("target.zxx"))).ok);
    // Raising the target's calendar entry counter to 40 means the imported entry is renumbered,
    // and its nwItemID becomes 40 plus one, the 41 checked below.
    target.counters().calendarEntry = 40;
    const ImportedBranch imported = ImportPackage(target, 0, exported);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    const pugi::xml_node entry = entryOf(findTypeRecord(
        target.LoadTypePart(CalendarItem), *itemKind(CalendarItem)->typePart, imported.topLevel.front().data.ItemID));
    QCOMPARE(QByteArray(entry.child("nwItemID").child_value()), QByteArray("41"));
    // Only nwItemID was renumbered: the kept set compares equal to the one written in the source.
    QCOMPARE(KeptBeside::readFrom(entry), kept);
}

QTEST_MAIN(TestKeptBeside)
#include "tst_keptbeside.moc"
