/*
 * Checks the functions that write, read and look up item records in the main list, an XML list of
 * NWRoot records with one record per tree item. It also checks the index and the loaders that
 * build the tree from that list. A record's name is stored according to a mode: Base64 of the
 * Windows-1252 bytes with marker 1, the UTF-16 form with marker 2, or plain text with marker 0;
 * reading decodes the name by the stored marker. Records are addressed by their position in the
 * list (XmlID) and by item ID. Writers check that the two agree, and readers skip records that
 * lack a valid ID or parent.
 */
#include "store/ItemIndex.h"
#include "store/ItemRecords.h"
#include "store/MainList.h"
#include "store/StoredText.h"
#include "store/TreeLoading.h"

#include <QTest>

using namespace nw;

namespace {

// Builds item data with a fixed type and icon and with dates in their stored text form, so tests
// only vary the ID, caption and parent.
TNodeData item(qint32 id, const QString& caption, qint32 parent = 0)
{
    TNodeData data;
    data.ItemID = id;
    data.Caption = caption;
    data.ParentID = parent;
    data.ItemType = 3;
    data.Icon = 5;
    data.CreationDate = QStringLiteral("2026\\12\\10");
    data.ModifyDate = QStringLiteral("2026\\12\\11 08-30-00 ");
    return data;
}

// A list built from raw record texts, for records no writer of ours would make.
TXMLNWRootListDef listOf(const QByteArray& records)
{
    // Wraps the records in the list's root element and parses them.
    return LoadMainList("<NWMainList>" + records + "</NWMainList>");
}

// Lists the element names of a record's children in document order, separated by single spaces, to
// check the order writers use.
QByteArray childNames(TXMLNWRootDef record)
{
    QByteArray names;
    for (pugi::xml_node child = record.node().first_child(); child; child = child.next_sibling())
        names += QByteArray(child.name()) + ' ';
    return names.trimmed();
}

} // namespace

class TestItemRecords : public QObject
{
    Q_OBJECT

private slots:
    void appendEncodesTheNameByTheMode_data();
    void appendEncodesTheNameByTheMode();
    void appendWritesChildrenInCreationOrder();
    void rawRecordsKeepTextsAndUseTheExportOrder();
    void writeFollowsTheDataMarkerAndRenameTheMode();
    void writeRefusesAnotherItemsRecord();
    void readDecodesAndToleratesBadIntegers();
    void readSkipsRecordsWithoutIdOrParent();
    void findUpdateAndReparent();
    void topLevelHasOneEntryPerTopRecord();
    void childrenComeThroughTheIndexInRecordOrder();
};

void TestItemRecords::appendEncodesTheNameByTheMode_data()
{
    // language picks the name encoding; marker is the nwEncoded value the record must get.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<int>("marker");

    // clang-format off
    QTest::newRow("English: 8-bit Base64") << 0 << "abc" << "YWJj" << 1;
    QTest::newRow("Non English: UTF-16 with BOM and CR LF") << 1 << "abc" << "//5hAGIAYwANAAoA" << 2;
    QTest::newRow("other mode: plain") << 2 << "a<b&c" << "a<b&c" << 0;
    QTest::newRow("empty name becomes Un-Named Node") << 2 << "" << "Un-Named Node" << 0;
    // clang-format on
    // Windows-1252 cannot hold it: marker 2 keeps the name instead of turning it into "?".
    // clang-format off
    QTest::newRow("English, name beyond the code page") << 0 << QStringLiteral("\u4e2d")
                                                         << EncodeStoredText(QStringLiteral("\u4e2d"), 2) << 2;
    // clang-format on
}

void TestItemRecords::appendEncodesTheNameByTheMode()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, storedName);
    QFETCH(int, marker);

    TXMLNWRootListDef list = NewMainList();
    // parentFromData takes the parent from the data, which is 0 here.
    AppendItemRecord(list, item(1, caption), parentFromData, language);
    TXMLNWRootDef record = list.record(0);
    QCOMPARE(record.getNwName(), storedName);
    QCOMPARE(record.getNwEncoded(), std::optional<qint32>(marker));
    const std::optional<TNodeData> read = ReadItemRecord(0, list);
    QVERIFY(read);
    // Reading decodes by the marker, so the caption comes back as given; an empty caption comes
    // back as the default name written for it.
    QCOMPARE(read->Caption, caption.isEmpty() ? QStringLiteral("Un-Named Node") : caption);
    QCOMPARE(read->Encoded, marker);
}

void TestItemRecords::appendWritesChildrenInCreationOrder()
{
    TXMLNWRootListDef list = NewMainList();
    // The third argument is the parent to write: -1 leaves the data's parent 3, while the 0 below
    // replaces it.
    AppendItemRecord(list, item(7, QStringLiteral("x"), 3), -1, 0);
    AppendItemRecord(list, item(8, QStringLiteral("y"), 3), 0, 0);
    // The element order is fixed, with nwEncoded second after nwName.
    QCOMPARE(childNames(list.record(0)), QByteArray("nwName nwEncoded nwItemID nwItemType nwForeignKeyID "
                                                    "nwCreationDate nwModifyDate nwParentID nwIcon nwPassword"));
    QCOMPARE(list.record(0).getNwParentID(), std::optional<qint32>(3));
    QCOMPARE(list.record(1).getNwParentID(), std::optional<qint32>(0)); // the override wins
    QCOMPARE(list.record(0).getNwModifyDate(), QStringLiteral("2026\\12\\11 08-30-00 "));
}

void TestItemRecords::rawRecordsKeepTextsAndUseTheExportOrder()
{
    TXMLNWRootListDef list = NewMainList();
    TNodeData data = item(4, QStringLiteral("YWJj"));
    data.Encoded = 1;
    // Raw records keep the name exactly as given, here already in Base64, and write their elements
    // in the export order with nwEncoded last.
    AppendRawRecord(data, list, 12);
    AppendRawRecord(data, list, -1);
    QCOMPARE(childNames(list.record(0)), QByteArray("nwName nwItemID nwItemType nwForeignKeyID nwCreationDate "
                                                    "nwModifyDate nwParentID nwIcon nwPassword nwEncoded"));
    QCOMPARE(list.record(0).getNwName(), QStringLiteral("YWJj"));
    // The ID argument replaces the data's ItemID; -1 keeps 4.
    QCOMPARE(list.record(0).getNwItemID(), std::optional<qint32>(12));
    QCOMPARE(list.record(1).getNwItemID(), std::optional<qint32>(4));
    // The raw record carries marker 1, so reading decodes "YWJj" to "abc".
    QCOMPARE(ReadItemRecord(1, list)->Caption, QStringLiteral("abc"));
}

void TestItemRecords::writeFollowsTheDataMarkerAndRenameTheMode()
{
    TXMLNWRootListDef list = NewMainList();
    TNodeData data = item(1, QStringLiteral("first"));
    AppendItemRecord(list, data, parentFromData, 0);
    data.Encoded = 1;
    // XmlID is the record's position, so the writes below target record 0.
    data.XmlID = 0;

    data.Caption = QStringLiteral("renamed");
    // Renaming uses the mode argument: mode 2 stores the name as plain text with marker 0,
    // whatever the data's marker is.
    QVERIFY(RenameItemRecord(list, data, 2).ok);
    QCOMPARE(list.record(0).getNwName(), QStringLiteral("renamed"));
    QCOMPARE(list.record(0).getNwEncoded(), std::optional<qint32>(0));

    // WriteItemRecord follows the data's marker instead, and marker 1 gives the Base64 form.
    QVERIFY(WriteItemRecord(list, data, parentFromData).ok); // the node still says marker 1
    QCOMPARE(list.record(0).getNwName(), QStringLiteral("cmVuYW1lZA=="));
    QCOMPARE(list.record(0).getNwEncoded(), std::optional<qint32>(1));

    // Marker 7 is written as plain text with marker 0, and the argument 4 sets the parent.
    data.Encoded = 7;
    QVERIFY(WriteItemRecord(list, data, 4).ok);
    QCOMPARE(list.record(0).getNwName(), QStringLiteral("renamed"));
    QCOMPARE(list.record(0).getNwEncoded(), std::optional<qint32>(0));
    QCOMPARE(list.record(0).getNwParentID(), std::optional<qint32>(4));
}

void TestItemRecords::writeRefusesAnotherItemsRecord()
{
    TXMLNWRootListDef list = NewMainList();
    AppendItemRecord(list, item(1, QStringLiteral("one")), parentFromData, 0);
    AppendItemRecord(list, item(2, QStringLiteral("two")), parentFromData, 0);
    TNodeData stale = item(2, QStringLiteral("changed"));
    // Position 0 holds item 1, not item 2, so the write is refused and the error names the owner.
    stale.XmlID = 0;
    const Outcome refused = WriteItemRecord(list, stale, parentFromData);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(QLatin1String("belongs to item 1")), qPrintable(refused.error));
    QCOMPARE(ReadItemRecord(0, list)->Caption, QStringLiteral("one"));
    // A position past the end of the two-record list is refused too.
    stale.XmlID = 5;
    QVERIFY(!WriteItemRecord(list, stale, parentFromData).ok);
}

void TestItemRecords::readDecodesAndToleratesBadIntegers()
{
    // The first record has marker 7, an icon that is not a number, and no nwPassword; the second
    // has neither a marker nor an icon.
    TXMLNWRootListDef list = listOf("<NWRoot><nwName>kept as stored</nwName><nwEncoded>7</nwEncoded>"
                                    "<nwItemID>3</nwItemID><nwParentID>0</nwParentID><nwIcon>x</nwIcon>"
                                    "<nwItemType>4</nwItemType></NWRoot>"
                                    "<NWRoot><nwName>YWJj</nwName><nwItemID>4</nwItemID><nwParentID>0</nwParentID>"
                                    "</NWRoot>");
    const std::optional<TNodeData> marker7 = ReadItemRecord(0, list);
    QVERIFY(marker7);
    QCOMPARE(marker7->Caption, QStringLiteral("kept as stored"));
    QCOMPARE(marker7->Encoded, 7);
    // A non-integer icon reads as 0 instead of failing the record.
    QCOMPARE(marker7->Icon, 0);
    QCOMPARE(marker7->ItemType, 4);
    // XmlID is filled in from the record's position.
    QCOMPARE(marker7->XmlID, 0);
    QVERIFY(marker7->AccessMark.isEmpty());

    const std::optional<TNodeData> noMarker = ReadItemRecord(1, list);
    QCOMPARE(noMarker->Caption, QStringLiteral("YWJj")); // no marker: plain text
    QCOMPARE(noMarker->Encoded, 0);
    QCOMPARE(noMarker->Icon, 0);
    // The accessor sees no icon value, yet the stored form now holds an empty nwIcon element that
    // the parsed text did not have.
    QCOMPARE(list.record(1).getNwIcon(), std::nullopt);
    QVERIFY(list.part().storedForm().contains("<nwIcon/>"));
}

void TestItemRecords::readSkipsRecordsWithoutIdOrParent()
{
    // The first record's ID is not an integer and the second record has no parent, so neither can
    // be read.
    TXMLNWRootListDef list = listOf("<NWRoot><nwName>a</nwName><nwItemID>x</nwItemID><nwParentID>0</nwParentID>"
                                    "</NWRoot><NWRoot><nwName>b</nwName><nwItemID>2</nwItemID></NWRoot>");
    QVERIFY(!ReadItemRecord(0, list));
    QVERIFY(!ReadItemRecord(1, list));
    // The top level skips unreadable records rather than failing.
    QVERIFY(BuildTopLevel(list).empty());
}

void TestItemRecords::findUpdateAndReparent()
{
    TXMLNWRootListDef list = NewMainList();
    AppendItemRecord(list, item(1, QStringLiteral("one")), parentFromData, 0);
    AppendItemRecord(list, item(2, QStringLiteral("two"), 1), parentFromData, 0);
    AppendItemRecord(list, item(3, QStringLiteral("three"), 1), parentFromData, 0);

    // A missing ID is reported as data with ItemID -1.
    QCOMPARE(FindItemRecord(99, list).ItemID, -1);
    const TNodeData found = FindItemRecord(2, list);
    QCOMPARE(found.ItemID, 2);
    // FindItemRecord returns the name as stored, the Base64 form from mode 0, without decoding it.
    QCOMPARE(found.Caption, QStringLiteral("dHdv")); // as stored
    QCOMPARE(found.ParentID, 1);

    TNodeData renumbered = found;
    renumbered.ParentID = -1; // keep the record's parent
    // Renumbers item 2 to 20, found by its old ID; the ParentID of -1 keeps the record's parent 1.
    QVERIFY(UpdateRecordByID(renumbered, 2, list, 20));
    QCOMPARE(list.record(1).getNwItemID(), std::optional<qint32>(20));
    QCOMPARE(list.record(1).getNwParentID(), std::optional<qint32>(1));
    // Item 2 no longer exists, so a second renumbering finds nothing and returns false.
    QVERIFY(!UpdateRecordByID(renumbered, 2, list, 21));

    // Only the first record whose parent is 1 moves to parent 8; the next child of 1 keeps its
    // parent.
    QVERIFY(ReparentFirstChild(1, 8, list));
    QCOMPARE(list.record(1).getNwParentID(), std::optional<qint32>(8));
    QCOMPARE(list.record(2).getNwParentID(), std::optional<qint32>(1));
    // A parent with no children gives false.
    QVERIFY(!ReparentFirstChild(42, 8, list));
}

void TestItemRecords::topLevelHasOneEntryPerTopRecord()
{
    TXMLNWRootListDef list = NewMainList();
    AppendItemRecord(list, item(1, QStringLiteral("one")), parentFromData, 0);
    AppendItemRecord(list, item(2, QStringLiteral("two"), 1), parentFromData, 0);
    AppendItemRecord(list, item(3, QStringLiteral("three")), parentFromData, 1);

    // There is one entry for each record with parent 0, in record order; item 2 shows up only
    // through hasChildren on item 1.
    const std::vector<LoadedItem> top = BuildTopLevel(list);
    QCOMPARE(top.size(), size_t(2));
    QCOMPARE(top[0].data.Caption, QStringLiteral("one"));
    QVERIFY(top[0].hasChildren);
    QCOMPARE(top[0].data.CreationDate, QStringLiteral("2026\\12\\10"));
    QCOMPARE(top[0].data.ModifyDate, QStringLiteral("2026\\12\\11 08-30-00 "));
    QCOMPARE(top[1].data.Caption, QStringLiteral("three"));
    // Item 3 was appended with language 1, so its marker is 2, and its XmlID is its position, 2.
    QCOMPARE(top[1].data.Encoded, 2);
    QCOMPARE(top[1].data.XmlID, 2);
    QVERIFY(!top[1].hasChildren);
}

void TestItemRecords::childrenComeThroughTheIndexInRecordOrder()
{
    // Position 0 holds a child: it still gets its node.
    TXMLNWRootListDef list = NewMainList();
    AppendItemRecord(list, item(5, QStringLiteral("child a"), 2), parentFromData, 2);
    AppendItemRecord(list, item(2, QStringLiteral("parent")), parentFromData, 2);
    AppendItemRecord(list, item(6, QStringLiteral("child b"), 2), parentFromData, 2);
    AppendItemRecord(list, item(7, QStringLiteral("grandchild"), 6), parentFromData, 2);

    ItemIndex index;
    // The index is filled once from the list and answers child queries by parent ID.
    index.FillItemIndex(list);
    QCOMPARE(index.rowCount(), 4);
    // Rows come in record order and carry each child's position in the list, here 0 and 2.
    const std::vector<ItemIndex::Row> rows = index.ChildRows(2);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].xml, 0);
    QCOMPARE(rows[1].xml, 2);

    const std::vector<LoadedItem> children = loadChildItems(2, index, list);
    QCOMPARE(children.size(), size_t(2));
    QCOMPARE(children[0].data.Caption, QStringLiteral("child a"));
    QVERIFY(!children[0].hasChildren);
    QCOMPARE(children[1].data.Caption, QStringLiteral("child b"));
    // child b has the grandchild, so its hasChildren is set; child a has no children.
    QVERIFY(children[1].hasChildren);
    // An item without children gives an empty list.
    QVERIFY(loadChildItems(7, index, list).empty());

    // The index holds the list as it was filled; later records are not in it.
    AppendItemRecord(list, item(8, QStringLiteral("late"), 2), parentFromData, 2);
    QCOMPARE(index.ChildRows(2).size(), size_t(2));
}

QTEST_GUILESS_MAIN(TestItemRecords)
#include "tst_itemrecords.moc"
