/*
 * Checks XmlPart, the XML tree a package stores, along with its child helpers and the main item
 * list built on it. Writing is checked through storedForm, which escapes markup, writes every line
 * break as CR LF, encodes as UTF-8 and ends with CR LF. Reading is checked through
 * fromStoredBytes, which accepts UTF-8 or Windows-1252 and gives a damaged empty part for bytes it
 * cannot parse. The last two tests follow TXMLNWRootListDef's position and child lookups as
 * records are inserted, removed, appended and changed.
 */
#include "store/CodePage.h"
#include "store/MainList.h"
#include "store/XmlPart.h"

#include <QTest>

using namespace nw;

class TestXmlPart : public QObject
{
    Q_OBJECT

private slots:
    void storedForm_data();
    void storedForm();
    void emptiedValueIsAnEmptyElement();
    void missingChildReadsEmptyAndIsWrittenNextTime();
    void parseStoredInt_data();
    void parseStoredInt();
    void readsUtf8AndWindows1252_data();
    void readsUtf8AndWindows1252();
    void unparsableBytesGiveADamagedEmptyPart_data();
    void unparsableBytesGiveADamagedEmptyPart();
    void storedFormParsesBackToTheSameValues();
    void characterReferencesToNoCharacterStoreAsUtf8_data();
    void characterReferencesToNoCharacterStoreAsUtf8();
    void mainListKeepsPositionsThroughInsertAndRemove();
    void mainListTablesFollowAppendedRecords();
};

void TestXmlPart::storedForm_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QByteArray>("expected");

    // clang-format off
    QTest::newRow("markup escaped") << QStringLiteral("a<b&c>d") << qint64(1)
                                    << QByteArray("<L><R><t>a&lt;b&amp;c&gt;d</t><n>1</n></R></L>\r\n");
    // Negative numbers and the largest 32-bit value are written in plain decimal.
    QTest::newRow("negative integer") << QStringLiteral("x") << qint64(-1)
                                      << QByteArray("<L><R><t>x</t><n>-1</n></R></L>\r\n");
    QTest::newRow("every line break becomes CR LF")
        << QStringLiteral("one\ntwo\r\nthree\rfour") << qint64(0)
        << QByteArray("<L><R><t>one\r\ntwo\r\nthree\r\nfour</t><n>0</n></R></L>\r\n");
    QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("caf\u00e9 \u20ac") << qint64(2147483647)
                                        << QByteArray("<L><R><t>caf\xc3\xa9 \xe2\x82\xac</t><n>2147483647</n></R></L>\r\n");
    // clang-format on
    // Far beyond the printer's buffer and the first size of ours, nearly all line breaks.
    const QString breaks = QStringLiteral("x") + QStringLiteral("\r\n\n\r").repeated(40000);
    QTest::newRow("many line breaks in a long text")
        << breaks << qint64(0)
        << "<L><R><t>x" + QByteArray("\r\n\r\n\r\n").repeated(40000) + "</t><n>0</n></R></L>\r\n";
}

void TestXmlPart::storedForm()
{
    QFETCH(QString, value);
    QFETCH(qint64, number);
    QFETCH(QByteArray, expected);
    // The root name is given at construction, and records are appended to the root directly
    // through pugixml.
    XmlPart part("L");
    pugi::xml_node record = part.root().append_child("R");
    setChildText(record, "t", value);
    setChildInt(record, "n", number);
    QCOMPARE(part.storedForm(), expected);
}

void TestXmlPart::emptiedValueIsAnEmptyElement()
{
    XmlPart part("L");
    pugi::xml_node record = part.root().append_child("R");
    setChildText(record, "a", QStringLiteral("value"));
    // Setting an empty value on a child that had text leaves an empty element rather than removing
    // it; a new child set empty is written the same way.
    setChildText(record, "a", QString());
    setChildText(record, "b", QString());
    QCOMPARE(part.storedForm(), QByteArray("<L><R><a/><b/></R></L>\r\n"));
    // A new main list is only its empty root element.
    QCOMPARE(NewMainList().part().storedForm(), QByteArray("<NWMainList/>\r\n"));
}

void TestXmlPart::missingChildReadsEmptyAndIsWrittenNextTime()
{
    XmlPart part =
        XmlPart::fromStoredBytes("<NWMainList><NWRoot><nwItemID>3</nwItemID></NWRoot></NWMainList>", "NWMainList");
    pugi::xml_node record = part.root().child("NWRoot");
    // Reading a missing child gives an empty string or std::nullopt, and the stored form below
    // shows the read also appends that child, empty, in the order it was read.
    QCOMPARE(childText(record, "nwName"), QString());
    QCOMPARE(childInt(record, "nwIcon"), std::nullopt);
    QCOMPARE(childInt(record, "nwItemID"), std::optional<qint32>(3));
    QCOMPARE(part.storedForm(),
             QByteArray("<NWMainList><NWRoot><nwItemID>3</nwItemID><nwName/><nwIcon/></NWRoot></NWMainList>\r\n"));
}

void TestXmlPart::parseStoredInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("plus sign") << "+7" << true << 7;
    // Surrounding blanks, CR and LF are trimmed before parsing.
    QTest::newRow("blanks around") << " 12\r\n" << true << 12;
    // The full 32-bit range is accepted; one past the top fails rather than wrapping.
    QTest::newRow("lowest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "  " << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    // Anything after the digits, a decimal point or a second sign makes the whole text unreadable
    // rather than giving a partial number.
    QTest::newRow("trailing text") << "12a" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("two signs") << "+-3" << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
}

void TestXmlPart::parseStoredInt()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, value);
    const std::optional<qint32> parsed = nw::parseStoredInt(QStringView(text));
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);
}

void TestXmlPart::readsUtf8AndWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("UTF-8") << QByteArray("<L><t>caf\xc3\xa9 \xe2\x82\xac</t></L>") << QStringLiteral("caf\u00e9 \u20ac");
    // Bytes that are not valid UTF-8 are read as Windows-1252, so 0xE9 and 0x80 give the same text
    // as the UTF-8 row.
    QTest::newRow("Windows-1252 from an 8-bit writer")
        << QByteArray("<L><t>caf\xe9 \x80</t></L>") << QStringLiteral("caf\u00e9 \u20ac");
    // Indentation and CR LF between elements do not change the value read.
    QTest::newRow("CR LF file with indentation") << QByteArray("<L>\r\n  <t>x</t>\r\n</L>\r\n") << QStringLiteral("x");
    // A value of blanks only is kept as it is, not trimmed the way parseStoredInt trims numbers.
    QTest::newRow("blank value kept") << QByteArray("<L><t>  </t></L>") << QStringLiteral("  ");
    // clang-format on
}

void TestXmlPart::readsUtf8AndWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const XmlPart part = XmlPart::fromStoredBytes(bytes, "L");
    QVERIFY(!part.isDamaged());
    QCOMPARE(childText(part.root(), "t"), expected);
}

void TestXmlPart::unparsableBytesGiveADamagedEmptyPart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << QByteArray("<NWMainList><NWRoot><nwName>a</nw");
    // The binary row contains a NUL byte, so its length comes from sizeof rather than from reading
    // the literal up to its first NUL.
    static const char binary[] = "PK\x03\x04 binary \x00\x01";
    QTest::newRow("not XML") << QByteArray(binary, sizeof binary - 1);
    // A comment alone has no root element, so it also counts as damaged.
    QTest::newRow("only a comment") << QByteArray("<!-- nothing -->");
}

void TestXmlPart::unparsableBytesGiveADamagedEmptyPart()
{
    QFETCH(QByteArray, bytes);
    const XmlPart part = XmlPart::fromStoredBytes(bytes, "NWMainList");
    QVERIFY(part.isDamaged());
    QVERIFY(!part.parseError().isEmpty());
    // A damaged part still has a root with the expected name, so writing it gives an empty
    // element, not the bad bytes.
    QCOMPARE(part.storedForm(), QByteArray("<NWMainList/>\r\n"));
}

void TestXmlPart::storedFormParsesBackToTheSameValues()
{
    XmlPart part("L");
    pugi::xml_node record = part.root().append_child("R");
    // Markup and quote characters, non-ASCII letters and an astral character must all come back
    // unchanged.
    const QString tricky = QStringLiteral("<&>\"' \u00e9\u4e2d \U0001F600");
    setChildText(record, "t", tricky);
    const XmlPart again = XmlPart::fromStoredBytes(part.storedForm(), "L");
    QCOMPARE(childText(again.root().child("R"), "t"), tricky);
    // A second write gives the same bytes, so a read followed by a write leaves the part as it
    // was.
    QCOMPARE(again.storedForm(), part.storedForm());
}

void TestXmlPart::characterReferencesToNoCharacterStoreAsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Inputs the fuzzer found: such a reference must not turn the rest of the part into
    // Windows-1252 at the next read.
    QTest::newRow("beyond U+10FFFF") << QByteArray("<L><t>caf\xc3\xa9 &#x20A0aC;</t></L>");
    QTest::newRow("surrogate") << QByteArray("<L><t>caf\xc3\xa9 &#xD800;</t></L>");
    QTest::newRow("8-bit part") << QByteArray("<L><t>caf\xe9 &#1114112;</t></L>");
}

void TestXmlPart::characterReferencesToNoCharacterStoreAsUtf8()
{
    QFETCH(QByteArray, bytes);
    const XmlPart part = XmlPart::fromStoredBytes(bytes, "L");
    QVERIFY(!part.isDamaged());
    // The stored form must be valid UTF-8 whatever the reference stood for, and must come back
    // identical after a second read and write.
    const QByteArray stored = part.storedForm();
    QVERIFY(isValidUtf8(stored));
    const XmlPart again = XmlPart::fromStoredBytes(stored, "L");
    // Only the text before the reference is compared: "café" must still read with a single é,
    // which a Windows-1252 read of the UTF-8 bytes would not give.
    QVERIFY(childText(again.root(), "t").startsWith(QStringLiteral("caf\u00e9 ")));
    QCOMPARE(again.storedForm(), stored);
}

void TestXmlPart::mainListKeepsPositionsThroughInsertAndRemove()
{
    TXMLNWRootListDef list = NewMainList();
    for (int id : {1, 2, 3})
        list.append().setNwItemID(id);
    // Inserting at 1 shifts the later records, so the order becomes 1, 9, 2, 3; removing position
    // 3 then drops the record with ID 3.
    list.insert(1).setNwItemID(9);
    list.remove(3);
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.record(0).getNwItemID(), std::optional<qint32>(1));
    QCOMPARE(list.record(1).getNwItemID(), std::optional<qint32>(9));
    QCOMPARE(list.record(2).getNwItemID(), std::optional<qint32>(2));
    // A position past the end throws std::out_of_range rather than giving an empty record.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.record(3));

    // The children set follows the records it was built from.
    list.record(2).setNwParentID(9);
    // hasChildRecords follows a parent ID changed after the lookups exist: moving the record from
    // parent 9 to parent 1 updates both answers.
    QVERIFY(list.hasChildRecords(9));
    list.record(2).setNwParentID(1);
    QVERIFY(!list.hasChildRecords(9));
    QVERIFY(list.hasChildRecords(1));
}

// New items are appended one by one between lookups; the tables take each new record without a
// rebuild, and must then answer exactly as a rebuild would.
void TestXmlPart::mainListTablesFollowAppendedRecords()
{
    TXMLNWRootListDef list = NewMainList();
    TXMLNWRootDef first = list.append();
    first.setNwItemID(1);
    first.setNwParentID(0);
    // positionOf gives a record's index by its item ID, or -1 when no record has that ID.
    QCOMPARE(list.positionOf(1), 0);
    QVERIFY(!list.hasChildRecords(1));

    TXMLNWRootDef second = list.append();
    second.setNwItemID(2);
    second.setNwParentID(1);
    QCOMPARE(list.positionOf(2), 1);
    QVERIFY(list.hasChildRecords(1));

    // A later record with an ID in use does not take the first one's place.
    list.append().setNwItemID(1);
    // The duplicate ID at position 2 leaves positionOf(1) at 0.
    QCOMPARE(list.positionOf(1), 0);

    // A record's ID or parent changed again: the old ones are no longer found.
    second.setNwItemID(5);
    // After the ID changes from 2 to 5, the old ID gives -1 and the new one gives the same
    // position, 1.
    QCOMPARE(list.positionOf(2), -1);
    QCOMPARE(list.positionOf(5), 1);
    second.setNwParentID(5);
    QVERIFY(!list.hasChildRecords(1));
    QVERIFY(list.hasChildRecords(5));

    // An ID given to a record before the last one.
    TXMLNWRootDef middle = list.insert(1);
    middle.setNwItemID(7);
    // Inserting at 1 moves the record with ID 5 from position 1 to 2, and positionOf shows the
    // shift.
    QCOMPARE(list.positionOf(7), 1);
    QCOMPARE(list.positionOf(5), 2);

    // Written into the node directly, as a branch import copies records.
    pugi::xml_node copied = list.append().node();
    copied.append_child("nwItemID").text().set("8");
    copied.append_child("nwParentID").text().set("7");
    // recordsRewritten is called after writing through the raw node, so the lookups include the
    // new record; the IDs now run 1, 7, 5, 1, 8, which puts ID 8 at position 4.
    list.recordsRewritten();
    QCOMPARE(list.positionOf(8), 4);
    QVERIFY(list.hasChildRecords(7));
}

QTEST_GUILESS_MAIN(TestXmlPart)
#include "tst_xmlpart.moc"
