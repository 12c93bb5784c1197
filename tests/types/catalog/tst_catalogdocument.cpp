/*
 * Checks CatalogDocument, an XML tree of groups (NWRoot1) holding folders (NWRoot) under
 * nwCatItems, with each folder holding files (Filez). Records go in through AddGroup, AddFolder
 * and AddFile at group, folder and file positions, come back through the Read functions and are
 * changed by the Write and Delete functions. storedForm gives the bytes, and fromStoredBytes
 * parses them again with a marker that decides how names, descriptions, notes and sources are
 * encoded. Many cases pass a document through reread, so what is checked must survive the stored
 * bytes and not only the tree in memory.
 */
#include "types/catalog/CatalogDocument.h"

#include "store/Base64.h"
#include "store/StoredText.h"

#include <QTest>

using namespace nw;

namespace {

using FolderLinks = QList<QPair<int, int>>; // (number, parent) of each folder in group 1

// A record with the folder attribute and every other field at its default; the file cases use it
// too, some of them replacing Attr.
rCatalogSub entry(const QString& name, qint32 itemId, qint32 parentId)
{
    rCatalogSub record;
    record.Name = name;
    record.ItemID = itemId;
    record.ParentID = parentId;
    record.Attr = rCatalogSub::folderAttr;
    return record;
}

// A catalog of one group (number 1) and one folder (number 2) whose only file holds the given
// elements.
QByteArray catalogWithFile(const QByteArray& fileElements)
{
    // The group and folder carry only a few elements, so reading must fill the rest with defaults;
    // the file's elements are put in as given, unescaped.
    return "<NWCollectionList><NWRoot1><nwCItemID>1</nwCItemID><nwCLinkID>-1</nwCLinkID><nwCount>0</nwCount>"
           "<Name>g</Name><Description/><nwCatItems><NWRoot><Name>f</Name><ItemID>2</ItemID>"
           "<nwParentID>1</nwParentID><nwCatItems><Filez>" +
           fileElements + "</Filez></nwCatItems></NWRoot></nwCatItems></NWRoot1></NWCollectionList>";
}

// Group 1 with folders of the given (number, parent) pairs.
CatalogDocument catalogOfFolders(const FolderLinks& folders)
{
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("g"), {}});
    // Every folder goes into group position 0 in the order given and is named by its number, so a
    // folder's position in the list is its index in folders.
    for (const auto& [number, parent] : folders)
        catalog.AddFolder(0, entry(QString::number(number), number, parent));
    return catalog;
}

// The ItemID of each folder of group position g, in document order.
QList<int> folderNumbers(const CatalogDocument& catalog, int g)
{
    QList<int> numbers;
    for (const rCatalogSub& folder : catalog.readFolders(g))
        numbers << folder.ItemID;
    return numbers;
}

CatalogDocument reread(const CatalogDocument& catalog)
{
    // Reads back with the document's current marker, which AddFile can change after the document
    // was created.
    return CatalogDocument::fromStoredBytes(catalog.storedForm(), catalog.marker());
}

} // namespace

class TestCatalogDocument : public QObject
{
    Q_OBJECT

private slots:
    void recordsAreStoredInTheirElementOrder();
    void everyFieldSurvivesTheStoredForm();
    void textsFollowTheItemsMarker_data();
    void textsFollowTheItemsMarker();
    void textBeyondWindows1252MovesTheCatalogToUtf16();
    void textsOfEitherBase64MarkerRead();
    void sizes_data();
    void sizes();
    void writtenSizeKeepsTheLow32BitsForOtherReaders_data();
    void writtenSizeKeepsTheLow32BitsForOtherReaders();
    void fieldsAreReadEachOnItsOwn();
    void readingLeavesTheDocumentAsItWas();
    void deletingMovesTheRecordsAfter();
    void deletingAFolder_data();
    void deletingAFolder();
    void positionsOutOfRangeChangeNothing();
    void clearingRemovesEveryGroup();
    void damagedCatalogIsEmptyAndRefusesChanges_data();
    void damagedCatalogIsEmptyAndRefusesChanges();
    void numbersInUse();
};

void TestCatalogDocument::recordsAreStoredInTheirElementOrder()
{
    CatalogDocument catalog(PlainTextMarker);
    // An empty document is stored as a self-closed root element followed by CR LF.
    QCOMPARE(catalog.storedForm(), QByteArray("<NWCollectionList/>\r\n"));
    // Each Add function returns the position of the new record in its list, 0 for the first.
    QCOMPARE(catalog.AddGroup({5, -1, 0, QStringLiteral("Disc"), {}}), 0);
    rCatalogSub folder = entry(QStringLiteral("Root Dir"), 6, 5);
    folder.FDate = 45000.5;
    folder.Source = QStringLiteral("/media/disc");
    QCOMPARE(catalog.AddFolder(0, folder), 0);
    rCatalogSub file;
    file.Name = QStringLiteral("a & b.txt");
    file.Size = 12;
    file.Attr = 33;
    file.FDate = 44000.25;
    QCOMPARE(catalog.AddFile(0, 0, file), 0);

    // Folder and file elements come in one fixed order, Name through Ext, with empty ones
    // self-closed; the folder's Attr 16 is the folder attribute entry() set, and the & of the file
    // name is escaped as &amp;.
    const QByteArray expected =
        "<NWCollectionList><NWRoot1><nwCItemID>5</nwCItemID><nwCLinkID>-1</nwCLinkID><nwCount>0</nwCount>"
        "<Name>Disc</Name><Description/><nwCatItems><NWRoot><Name>Root Dir</Name><ItemID>6</ItemID>"
        "<nwParentID>5</nwParentID><Size>0</Size><Attr>16</Attr><FDate>45000.5</FDate><Image/><Note/>"
        "<Source>/media/disc</Source><aTpe>0</aTpe><Ext/><nwCatItems><Filez><Name>a &amp; b.txt</Name>"
        "<ItemID>0</ItemID><nwParentID>0</nwParentID><Size>12</Size><Attr>33</Attr><FDate>44000.25</FDate>"
        "<Image/><Note/><Source/><aTpe>0</aTpe><Ext/></Filez></nwCatItems></NWRoot></nwCatItems></NWRoot1>"
        "</NWCollectionList>\r\n";
    QCOMPARE(catalog.storedForm(), expected);
}

void TestCatalogDocument::everyFieldSurvivesTheStoredForm()
{
    CatalogDocument catalog(CodePageMarker);
    // The description holds CR LF, which must come back unchanged.
    const rCatalog group{7, -1, 3, QStringLiteral("Backups 2023"), QStringLiteral("two\r\nlines")};
    catalog.AddGroup(group);
    rCatalogSub folder = entry(QStringLiteral("Photos"), 8, 7);
    folder.Note = QStringLiteral("note <1>");
    folder.Source = QStringLiteral("/home/me/Photos");
    folder.aTpe = 4;
    folder.FDate = 45123.456789;
    // Base64 of 200 bytes is long enough to be broken into MIME lines, which the check below
    // relies on.
    folder.Image = base64TextForm(QByteArray(200, '\x89'));
    folder.Ext = QStringLiteral(".png");
    catalog.AddFolder(0, folder);
    rCatalogSub file = entry(QStringLiteral("IMG_0001.JPG"), 0, 0);
    // 3000000000 is above the largest 32-bit signed value, so it depends on the size handling
    // checked in sizes.
    file.Size = 3000000000LL;
    file.Attr = 35;
    file.FDate = 45001.75;
    file.Note = QStringLiteral("caf\u00e9");
    catalog.AddFile(0, 0, file);

    const CatalogDocument back = reread(catalog);
    QVERIFY(*back.ReadGroup(0) == group);
    rCatalogSub expectedFolder = folder;
    // Read fills in the record's kind and the positions where it sits; they are set on the
    // expected copies so that whole records can be compared.
    expectedFolder.kind = CatalogEntryKind::Folder;
    expectedFolder.ListIndex = 0;
    expectedFolder.GroupIndex = 0;
    expectedFolder.folderIndex = 0;
    QVERIFY(*back.ReadFolder(0, 0) == expectedFolder);
    QVERIFY(folder.Image.contains(QLatin1String("\r\n"))); // MIME lines, kept as they are
    rCatalogSub expectedFile = file;
    expectedFile.kind = CatalogEntryKind::File;
    expectedFile.ListIndex = 0;
    expectedFile.GroupIndex = 0;
    expectedFile.folderIndex = 0;
    QVERIFY(*back.ReadFile(0, 0, 0) == expectedFile);
    // The picture is Base64 already: never encoded again, whatever the marker.
    QVERIFY(catalog.storedForm().contains("<Ext>.png</Ext>"));
    // The first 76 characters of the Base64 text, one MIME line, appear in the stored bytes
    // exactly as they are.
    QVERIFY(catalog.storedForm().contains(base64TextForm(QByteArray(200, '\x89')).left(76).toLatin1()));
}

void TestCatalogDocument::textsFollowTheItemsMarker_data()
{
    // Marker 1 and marker 2 store the text as Base64 of an encoding, while marker 0 and any number
    // the document does not know store it as plain UTF-8 in the XML.
    QTest::addColumn<int>("marker");
    QTest::addColumn<QByteArray>("storedName");

    const QString name = QStringLiteral("caf\u00e9");
    QTest::newRow("marker 1: Base64 of the Windows-1252 bytes")
        << int(CodePageMarker) << base64TextForm(QByteArray("caf\xe9")).toLatin1();
    // The explicit length 14 keeps the NUL bytes a C string would stop at: the two bytes of the
    // mark plus six characters of two bytes each, since the encoded text ends in CR LF although
    // the name has none.
    QTest::newRow("marker 2: Base64 of UTF-16 with its mark and CR LF")
        << int(Utf16Marker)
        << base64TextForm(QByteArray("\xff\xfe"
                                     "c\0a\0f\0\xe9\0\r\0\n\0",
                                     14))
               .toLatin1();
    QTest::newRow("marker 0: the name itself") << int(PlainTextMarker) << name.toUtf8();
    QTest::newRow("any other marker: the name itself") << 7 << name.toUtf8();
}

void TestCatalogDocument::textsFollowTheItemsMarker()
{
    QFETCH(int, marker);
    QFETCH(QByteArray, storedName);
    const QString name = QStringLiteral("caf\u00e9");
    CatalogDocument catalog(marker);
    catalog.AddGroup({1, -1, 0, name, name});
    rCatalogSub folder = entry(name, 2, 1);
    folder.Note = name;
    folder.Source = QStringLiteral("/m/") + name;
    catalog.AddFolder(0, folder);
    // The same record is added as the folder's file, so the file's texts are checked against the
    // same values.
    catalog.AddFile(0, 0, folder);

    // Only the folder's Name is looked for in the bytes; the round trip below covers the group's
    // texts, Note and Source.
    QVERIFY(catalog.storedForm().contains("<NWRoot><Name>" + storedName + "</Name>"));
    QCOMPARE(catalog.marker(), marker);
    const CatalogDocument back = reread(catalog);
    QCOMPARE(back.ReadGroup(0)->Name, name);
    QCOMPARE(back.ReadGroup(0)->Description, name);
    for (const rCatalogSub& read : {*back.ReadFolder(0, 0), *back.ReadFile(0, 0, 0)}) {
        QCOMPARE(read.Name, name);
        QCOMPARE(read.Note, name);
        QCOMPARE(read.Source, folder.Source);
    }
}

// A name Windows-1252 cannot hold switches the document's marker from 1 to 2 and re-encodes the
// texts already stored.
void TestCatalogDocument::textBeyondWindows1252MovesTheCatalogToUtf16()
{
    CatalogDocument catalog(CodePageMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("Disc"), QStringLiteral("caf\u00e9")});
    catalog.AddFolder(0, entry(QStringLiteral("Photos"), 2, 1));
    QCOMPARE(catalog.marker(), int(CodePageMarker));

    const QString japanese = QStringLiteral("\u65e5\u672c\u8a9e.txt");
    catalog.AddFile(0, 0, entry(japanese, 0, 0));
    QCOMPARE(catalog.marker(), int(Utf16Marker));
    // Every text of the document moved, the ones written before included.
    QVERIFY(catalog.storedForm().contains("<Name>" + EncodeStoredText(QStringLiteral("Disc"), Utf16Marker).toLatin1() +
                                          "</Name>"));

    // Every record, whether written before or after the switch, reads back its original text under
    // marker 2.
    const CatalogDocument back = CatalogDocument::fromStoredBytes(catalog.storedForm(), Utf16Marker);
    QCOMPARE(back.ReadGroup(0)->Name, QStringLiteral("Disc"));
    QCOMPARE(back.ReadGroup(0)->Description, QStringLiteral("caf\u00e9"));
    QCOMPARE(back.ReadFolder(0, 0)->Name, QStringLiteral("Photos"));
    QCOMPARE(back.ReadFile(0, 0, 0)->Name, japanese);
}

void TestCatalogDocument::textsOfEitherBase64MarkerRead()
{
    // An older writer changed "Language" between two scans: one document, two markers.
    const QString inMarker1 = EncodeStoredText(QStringLiteral("caf\u00e9"), CodePageMarker);
    const QString inMarker2 = EncodeStoredText(QStringLiteral("\u00fcber"), Utf16Marker);
    // One group mixes both encodings; with either marker passed to fromStoredBytes, both texts
    // still decode.
    const QByteArray bytes = "<NWCollectionList><NWRoot1><nwCItemID>1</nwCItemID><Name>" + inMarker1.toLatin1() +
                             "</Name><Description>" + inMarker2.toLatin1() +
                             "</Description></NWRoot1></NWCollectionList>";
    for (const int marker : {int(CodePageMarker), int(Utf16Marker)}) {
        const CatalogDocument catalog = CatalogDocument::fromStoredBytes(bytes, marker);
        QCOMPARE(catalog.ReadGroup(0)->Name, QStringLiteral("caf\u00e9"));
        QCOMPARE(catalog.ReadGroup(0)->Description, QStringLiteral("\u00fcber"));
    }
}

void TestCatalogDocument::sizes_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<qint64>("size");

    QTest::newRow("small") << QByteArray("<Size>12</Size>") << qint64(12);
    // 5368709120 is 5 × 2^30, and its low 32 bits are 2^30 = 1073741824, which is what Size holds;
    // the two agree, so Size64 gives the exact size.
    QTest::newRow("above 4 GiB with Size64")
        << QByteArray("<Size>1073741824</Size><Size64>5368709120</Size64>") << qint64(5368709120);
    QTest::newRow("above 4 GiB from an older writer: the low bits are all there is")
        << QByteArray("<Size>1073741824</Size>") << qint64(1073741824);
    // -1294967296 is 3000000000 minus 2^32, the signed 32-bit form of that size, read back as
    // unsigned.
    QTest::newRow("between 2 and 4 GiB from an older writer reads unsigned")
        << QByteArray("<Size>-1294967296</Size>") << qint64(3000000000);
    // 77 is not the low 32 bits of the Size64 value, so Size64 is taken as stale and Size wins.
    QTest::newRow("Size64 that another writer's new size no longer matches")
        << QByteArray("<Size>77</Size><Size64>5368709120</Size64>") << qint64(77);
    QTest::newRow("Size64 alone") << QByteArray("<Size64>5368709120</Size64>") << qint64(5368709120);
    // A Size value that does not fit in 32 bits is taken as it stands.
    QTest::newRow("a size written in 64 bits by another writer")
        << QByteArray("<Size>5368709120</Size>") << qint64(5368709120);
    QTest::newRow("not a number") << QByteArray("<Size>12kB</Size>") << qint64(0);
    QTest::newRow("missing") << QByteArray() << qint64(0);
}

void TestCatalogDocument::sizes()
{
    QFETCH(QByteArray, elements);
    QFETCH(qint64, size);
    // Each row's elements become the only file of folder 0 of group 0.
    const CatalogDocument catalog = CatalogDocument::fromStoredBytes(catalogWithFile(elements), PlainTextMarker);
    QCOMPARE(catalog.ReadFile(0, 0, 0)->Size, size);
}

void TestCatalogDocument::writtenSizeKeepsTheLow32BitsForOtherReaders_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("elements");

    // The expected text ends at <Attr>, which shows that no Size64 follows Size for 2147483647,
    // the largest 32-bit signed value.
    QTest::newRow("fits") << qint64(2147483647) << QByteArray("<Size>2147483647</Size><Attr>");
    // Above that value, Size gets the signed 32-bit form and Size64 the exact size, placed just
    // before Attr, which is 32 for the file attribute.
    QTest::newRow("3 000 000 000") << qint64(3000000000)
                                   << QByteArray("<Size>-1294967296</Size><Size64>3000000000</Size64><Attr>32</Attr>");
    // For 5 GiB only the start is checked: Size holds the low 32 bits, 1073741824.
    QTest::newRow("5 GiB") << qint64(5368709120) << QByteArray("<Size>1073741824</Size>");
}

void TestCatalogDocument::writtenSizeKeepsTheLow32BitsForOtherReaders()
{
    QFETCH(qint64, size);
    QFETCH(QByteArray, elements);
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, {}, {}});
    catalog.AddFolder(0, entry(QStringLiteral("f"), 2, 1));
    rCatalogSub file = entry(QStringLiteral("big"), 0, 0);
    // fileAttr replaces the folder attribute that entry() sets.
    file.Attr = rCatalogSub::fileAttr;
    file.Size = size;
    catalog.AddFile(0, 0, file);
    QVERIFY2(catalog.storedForm().contains(elements), catalog.storedForm().constData());
    QCOMPARE(reread(catalog).ReadFile(0, 0, 0)->Size, size);

    // Once the size fits again, no stale exact size is left to contradict it.
    file.Size = 10;
    QVERIFY(catalog.WriteFile(0, 0, 0, file));
    QVERIFY(!catalog.storedForm().contains("Size64"));
    QCOMPARE(reread(catalog).ReadFile(0, 0, 0)->Size, qint64(10));
    // A record that grows again gets the exact size beside "Size", where a new one has it.
    file.Size = size;
    // Writing the large size again must give the same elements, Size64 included, in the same place
    // as the first AddFile did.
    QVERIFY(catalog.WriteFile(0, 0, 0, file));
    QVERIFY(catalog.storedForm().contains(elements));
}

void TestCatalogDocument::fieldsAreReadEachOnItsOwn()
{
    // Each bad element falls back to 0 on its own: ItemID x and FDate yesterday are not numbers,
    // and Attr 2147483648 is one past the largest 32-bit signed value; the fields around them
    // still read, and DNm, which no field holds, is passed over.
    const CatalogDocument catalog = CatalogDocument::fromStoredBytes(
        catalogWithFile("<Name>kept</Name><ItemID>x</ItemID><nwParentID>4</nwParentID><Size>9</Size>"
                        "<Attr>2147483648</Attr><FDate>yesterday</FDate><Note>n</Note><DNm>other</DNm>"),
        PlainTextMarker);
    const rCatalogSub file = *catalog.ReadFile(0, 0, 0);
    QCOMPARE(file.Name, QStringLiteral("kept"));
    QCOMPARE(file.ItemID, 0);
    QCOMPARE(file.ParentID, 4);
    QCOMPARE(file.Size, qint64(9));
    QCOMPARE(file.Attr, 0);
    QCOMPARE(file.FDate, 0.0);
    QCOMPARE(file.Note, QStringLiteral("n"));
    QCOMPARE(file.aTpe, 0); // missing
}

void TestCatalogDocument::readingLeavesTheDocumentAsItWas()
{
    // DNm is an element the record has no field for.
    const QByteArray stored = catalogWithFile("<Name>a</Name><DNm>kept</DNm>");
    CatalogDocument catalog = CatalogDocument::fromStoredBytes(stored, PlainTextMarker);
    const QByteArray before = catalog.storedForm();
    // Reading must not write the defaults it fills in for missing elements back into the tree.
    catalog.ReadGroup(0);
    catalog.readFolders(0);
    catalog.readFiles(0, 0);
    QCOMPARE(catalog.storedForm(), before);

    // A write sets the eleven elements and leaves the ones it does not know.
    rCatalogSub file = *catalog.ReadFile(0, 0, 0);
    file.Name = QStringLiteral("b");
    QVERIFY(catalog.WriteFile(0, 0, 0, file));
    // Name is replaced where it stood, DNm stays right after it, and the known elements that were
    // missing, ItemID first, follow the kept ones.
    QVERIFY(catalog.storedForm().contains("<Filez><Name>b</Name><DNm>kept</DNm><ItemID>0</ItemID>"));
}

void TestCatalogDocument::deletingMovesTheRecordsAfter()
{
    CatalogDocument catalog(PlainTextMarker);
    // Three groups numbered 1 to 3; the folder and its three files go into the third, at group
    // position 2.
    for (const int number : {1, 2, 3})
        catalog.AddGroup({number, -1, 0, QStringLiteral("g%1").arg(number), {}});
    catalog.AddFolder(2, entry(QStringLiteral("f"), 4, 3));
    for (const char* name : {"a", "b", "c"})
        catalog.AddFile(2, 0, entry(QString::fromLatin1(name), 0, 0));

    // Deleting group position 1 moves g3 down to position 1, and its node's GroupIndex is updated
    // to match.
    QVERIFY(catalog.DeleteGroup(1));
    QCOMPARE(catalog.groupCount(), 2);
    QCOMPARE(catalog.ReadGroup(1)->Name, QStringLiteral("g3"));
    QCOMPARE(catalog.groupNode(1)->GroupIndex, 1);
    // Deleting file b at position 1 leaves c in its place, both in memory and after reread.
    QVERIFY(catalog.DeleteFile(1, 0, 1));
    QCOMPARE(catalog.fileCount(1, 0), 2);
    QCOMPARE(catalog.ReadFile(1, 0, 1)->Name, QStringLiteral("c"));
    QCOMPARE(reread(catalog).ReadFile(1, 0, 1)->Name, QStringLiteral("c"));
}

void TestCatalogDocument::deletingAFolder_data()
{
    QTest::addColumn<FolderLinks>("folders");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("remaining");

    // Folder 2 sits under the group, 3 under 2, 4 under 3, 5 under the group and 6 under 4, so
    // position 0 is folder 2, with 3, 4 and 6 below it.
    const FolderLinks chain{{2, 1}, {3, 2}, {4, 3}, {5, 1}, {6, 4}};
    QTest::newRow("its subtree goes with it") << chain << 0 << QList<int>{5};
    // Position 4 is folder 6, which has no children, so it goes alone.
    QTest::newRow("a leaf alone") << chain << 4 << QList<int>{2, 3, 4, 5};
    // Older writers gave a folder the group's number: its children are the group's too.
    QTest::newRow("a number shared with the group") << FolderLinks{{1, 1}, {2, 1}, {3, 2}} << 0 << QList<int>{2, 3};
    // With two folders numbered 2, deleting the second keeps the first and folder 3 below it.
    QTest::newRow("a number shared with another folder")
        << FolderLinks{{2, 1}, {2, 1}, {3, 2}} << 1 << QList<int>{2, 3};
    // Folders 2 and 3 each name the other as parent; deleting 2 also takes 3, and the delete still
    // finishes.
    QTest::newRow("folders that point at each other") << FolderLinks{{2, 3}, {3, 2}, {4, 1}} << 0 << QList<int>{4};
}

void TestCatalogDocument::deletingAFolder()
{
    QFETCH(FolderLinks, folders);
    QFETCH(int, position);
    QFETCH(QList<int>, remaining);
    CatalogDocument catalog = catalogOfFolders(folders);
    // Each folder gets one file before the delete, so the check afterwards shows the files stayed
    // with their folders.
    for (int f = 0; f < catalog.folderCount(0); ++f)
        catalog.AddFile(0, f, entry(QStringLiteral("file of %1").arg(f), 0, 0));

    QVERIFY(catalog.DeleteFolder(0, position));
    QCOMPARE(folderNumbers(catalog, 0), remaining);
    QCOMPARE(folderNumbers(reread(catalog), 0), remaining);
    // Each folder that stays keeps its own files.
    for (int f = 0; f < catalog.folderCount(0); ++f)
        QCOMPARE(catalog.fileCount(0, f), 1);
}

void TestCatalogDocument::positionsOutOfRangeChangeNothing()
{
    CatalogDocument catalog = catalogOfFolders({{2, 1}});
    catalog.AddFile(0, 0, entry(QStringLiteral("a"), 0, 0));
    const QByteArray before = catalog.storedForm();
    const rCatalogSub any = entry(QStringLiteral("x"), 9, 1);

    // Each call below names a group, folder or file position one past the end, or -1: Add returns
    // -1, Read returns nothing, Write and Delete return false, counts are 0 and the bytes stay as
    // they were.
    QCOMPARE(catalog.AddFolder(1, any), -1);
    QCOMPARE(catalog.AddFile(0, 1, any), -1);
    QCOMPARE(catalog.AddFile(-1, 0, any), -1);
    QVERIFY(!catalog.ReadGroup(1));
    QVERIFY(!catalog.ReadFolder(0, 1));
    QVERIFY(!catalog.ReadFile(0, 0, 1));
    QVERIFY(!catalog.ReadFile(0, -1, 0));
    QVERIFY(!catalog.WriteGroup(-1, {}));
    QVERIFY(!catalog.WriteFolder(0, 1, any));
    QVERIFY(!catalog.WriteFile(0, 0, 1, any));
    QVERIFY(!catalog.DeleteGroup(1));
    QVERIFY(!catalog.DeleteFolder(0, 1));
    QVERIFY(!catalog.DeleteFile(0, 0, 1));
    QCOMPARE(catalog.folderCount(5), 0);
    QCOMPARE(catalog.fileCount(0, 5), 0);
    QCOMPARE(catalog.storedForm(), before);
}

void TestCatalogDocument::clearingRemovesEveryGroup()
{
    CatalogDocument catalog = catalogOfFolders({{2, 1}});
    catalog.AddGroup({3, -1, 0, QStringLiteral("second"), {}});
    // After ClearCatalog the document is stored like a new empty one and takes groups again from
    // position 0.
    catalog.ClearCatalog();
    QCOMPARE(catalog.groupCount(), 0);
    QCOMPARE(catalog.storedForm(), QByteArray("<NWCollectionList/>\r\n"));
    QCOMPARE(catalog.AddGroup({4, -1, 0, QStringLiteral("again"), {}}), 0);
}

void TestCatalogDocument::damagedCatalogIsEmptyAndRefusesChanges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A cut-off XML document, no bytes at all, and bytes that are not XML.
    QTest::newRow("cut off") << QByteArray("<NWCollectionList><NWRoot1><nwCItemID>1</nwC");
    QTest::newRow("empty member") << QByteArray();
    QTest::newRow("not XML") << QByteArray("PK\x03\x04 not a catalog");
}

void TestCatalogDocument::damagedCatalogIsEmptyAndRefusesChanges()
{
    QFETCH(QByteArray, bytes);
    // A damaged document reports a parse error, shows no groups, and AddGroup returns -1 without
    // adding anything.
    CatalogDocument catalog = CatalogDocument::fromStoredBytes(bytes, PlainTextMarker);
    QVERIFY(catalog.isDamaged());
    QVERIFY(!catalog.parseError().isEmpty());
    QCOMPARE(catalog.groupCount(), 0);
    QCOMPARE(catalog.AddGroup({1, -1, 0, QStringLiteral("g"), {}}), -1);
    QCOMPARE(catalog.groupCount(), 0);
}

void TestCatalogDocument::numbersInUse()
{
    CatalogDocument catalog = catalogOfFolders({{2, 1}, {40, 2}});
    catalog.AddGroup({17, -1, 0, QStringLiteral("h"), {}});
    // numbersInUse is the set of group and folder numbers across all groups, 1 and 17 for the
    // groups and 2 and 40 for the folders; highestNumber is the largest of them, and 0 for an
    // empty document.
    QCOMPARE(catalog.numbersInUse(), (std::set<qint32>{1, 2, 17, 40}));
    QCOMPARE(catalog.highestNumber(), 40);
    QCOMPARE(CatalogDocument(PlainTextMarker).highestNumber(), 0);
}

QTEST_GUILESS_MAIN(TestCatalogDocument)
#include "tst_catalogdocument.moc"
