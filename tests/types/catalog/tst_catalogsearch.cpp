/*
 * Builds catalogs in memory with CatalogDocument and checks searchCatalog, usually after reading a
 * catalog back from its stored bytes. It checks which files a CatalogQuery of name, size range and
 * date range finds, and the path and group each match reports. It also checks how sizes and day
 * numbers kept by older writers are read. Finally, it checks when isCurrent still ties a match to
 * its record. Only file records are matched; folders supply the path, built from the tree their
 * numbers form or from the Source a scan recorded. A match carries group, folder and file indexes
 * and the folder's number, and isCurrent tells whether these still lead to the same file.
 */
#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogDocument.h"
#include "types/catalog/CatalogPaths.h"
#include "types/catalog/CatalogSearch.h"

#include "store/StoredText.h"

#include <QTest>

using namespace nw;

namespace {

// Sizes from this reach past what 32 bits hold.
constexpr qint64 GiB = qint64(1) << 30;

// The day number that FDate holds, for a calendar date and time.
double at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return delphiDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// A folder record, placed in the tree only by its own number and its parent's number.
rCatalogSub folder(const QString& name, qint32 itemId, qint32 parentId)
{
    rCatalogSub record;
    record.Name = name;
    record.ItemID = itemId;
    record.ParentID = parentId;
    record.Attr = rCatalogSub::folderAttr;
    return record;
}

// A file record; its folder is wherever AddFile puts it, not a number in the record.
rCatalogSub file(const QString& name, qint64 size, double fdate)
{
    rCatalogSub record;
    record.kind = CatalogEntryKind::File;
    record.Name = name;
    record.Size = size;
    record.FDate = fdate;
    record.Attr = rCatalogSub::fileAttr;
    return record;
}

// Two discs. The first holds a nested branch, a folder whose parent is gone and two folders that
// only point at each other; the second has names beyond Windows-1252, so the catalog is stored
// as UTF-16 under the code-page marker. Read back from its stored form, as a package gives it.
CatalogDocument discs()
{
    CatalogDocument catalog(CodePageMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("Disc 1"), {}});
    catalog.AddFolder(0, folder(QStringLiteral("Root Dir"), 2, 1));
    catalog.AddFolder(0, folder(QStringLiteral("Photos"), 3, 2));
    catalog.AddFolder(0, folder(QStringLiteral("Ämter"), 4, 3));
    // Parent 99 matches no folder, so Lost hangs directly under the group in paths.
    catalog.AddFolder(0, folder(QStringLiteral("Lost"), 5, 99));
    // Loop A and Loop B are each other's parent; search still gives Loop A a path under the group
    // and Loop B one below it.
    catalog.AddFolder(0, folder(QStringLiteral("Loop A"), 6, 7));
    catalog.AddFolder(0, folder(QStringLiteral("Loop B"), 7, 6));
    catalog.AddFile(0, 0, file(QStringLiteral("readme.TXT"), 100, at(2024, 3, 1)));
    catalog.AddFile(0, 0, file(QStringLiteral("april.txt"), 50, at(2024, 4, 1)));
    // 23:59:59 on the last day of March, to test the inclusive upper date edge.
    catalog.AddFile(0, 1, file(QStringLiteral("ÄBC.jpg"), 5 * GiB, at(2024, 3, 31, 23, 59, 59)));
    // 4 GiB + 1, just past 32 bits, dated on the leap day 29 February 2024.
    catalog.AddFile(0, 2, file(QStringLiteral("Straße.doc"), 4 * GiB + 1, at(2024, 2, 29, 23, 59, 59)));
    catalog.AddFile(0, 3, file(QStringLiteral("lost.txt"), 0, at(2020, 6, 15, 12)));
    // Folder index 5 is Loop B.
    catalog.AddFile(0, 5, file(QStringLiteral("loop.txt"), 2, at(2020, 6, 15, 12)));
    catalog.AddGroup({10, -1, 0, QStringLiteral("Disc 2"), {}});
    catalog.AddFolder(1, folder(QStringLiteral("Ελλάδα"), 11, 10));
    // 3000000000 lies between 2^31 and 2^32, too large for a signed 32-bit size.
    catalog.AddFile(1, 0, file(QStringLiteral("ΟΔΟΣ.txt"), 3000000000, at(2023, 12, 31, 23, 59, 59)));
    catalog.AddFile(1, 0, file(QStringLiteral("abc.txt"), 7, at(2024, 1, 1)));
    catalog.AddFile(1, 0, file(QStringLiteral("old.bas"), 1, -1.25)); // 29 December 1899, 06:00
    // A round trip through the stored bytes, so the tests search the catalog as a package reader
    // would see it.
    return CatalogDocument::fromStoredBytes(catalog.storedForm(), catalog.marker());
}

QStringList pathsOf(const std::vector<CatalogMatch>& matches)
{
    QStringList paths;
    for (const CatalogMatch& match : matches)
        paths << match.path;
    return paths;
}

CatalogQuery named(const QString& name)
{
    CatalogQuery query;
    query.name = name;
    return query;
}

// Each builder sets only its own criteria; an unset optional puts no bound on that side.
CatalogQuery sized(std::optional<qint64> minSize, std::optional<qint64> maxSize)
{
    CatalogQuery query;
    query.minSize = minSize;
    query.maxSize = maxSize;
    return query;
}

CatalogQuery dated(std::optional<QDate> from, std::optional<QDate> to)
{
    CatalogQuery query;
    query.fromDate = from;
    query.toDate = to;
    return query;
}

} // namespace

// Lets CatalogQuery be a QTest data column.
Q_DECLARE_METATYPE(nw::CatalogQuery)

class TestCatalogSearch : public QObject
{
    Q_OBJECT

private slots:
    void queries_data();
    void queries();
    void aMatchLeadsBackToItsRecord();
    void sizesAndDatesAsOlderWritersStoredThem();
    void foldersWithSharedNumbersKeepTheirPlaces();
    void filesShowWhereTheyWereScanned_data();
    void filesShowWhereTheyWereScanned();
    void aMatchGoesStaleWhenItsRecordMoves();
};

void TestCatalogSearch::queries_data()
{
    QTest::addColumn<CatalogQuery>("query");
    QTest::addColumn<QStringList>("expected");

    const QString readme = QStringLiteral("Disc 1/Root Dir/readme.TXT");
    const QString april = QStringLiteral("Disc 1/Root Dir/april.txt");
    const QString abc = QStringLiteral("Disc 1/Root Dir/Photos/ÄBC.jpg");
    const QString strasse = QStringLiteral("Disc 1/Root Dir/Photos/Ämter/Straße.doc");
    const QString lost = QStringLiteral("Disc 1/Lost/lost.txt");
    const QString loop = QStringLiteral("Disc 1/Loop A/Loop B/loop.txt");
    const QString odos = QStringLiteral("Disc 2/Ελλάδα/ΟΔΟΣ.txt");
    const QString abcTxt = QStringLiteral("Disc 2/Ελλάδα/abc.txt");
    const QString old = QStringLiteral("Disc 2/Ελλάδα/old.bas");

    // A query with no criterion at all returns nothing rather than every file.
    QTest::newRow("no criterion finds nothing") << CatalogQuery() << QStringList();
    QTest::newRow("umlaut in lower case") << named(QStringLiteral("äb")) << QStringList{abc};
    QTest::newRow("umlaut in upper case") << named(QStringLiteral("ÄB")) << QStringList{abc};
    // Matching ignores case but not accents: ABC finds abc.txt, not ÄBC.jpg.
    QTest::newRow("a is not ä") << named(QStringLiteral("ABC")) << QStringList{abcTxt};
    QTest::newRow("greek, final sigma") << named(QStringLiteral("οδος")) << QStringList{odos};
    QTest::newRow("sharp s") << named(QStringLiteral("STRAßE")) << QStringList{strasse};
    // Results follow each group's tree depth first, then file order within each folder.
    QTest::newRow("every group, every branch")
        << named(QStringLiteral("txt")) << QStringList{readme, april, lost, loop, odos, abcTxt};
    QTest::newRow("folder names are not searched") << named(QStringLiteral("Photos")) << QStringList();
    QTest::newRow("nothing like it") << named(QStringLiteral("zzz")) << QStringList();

    // abc is 5 GiB and strasse is 4 GiB + 1; odos at 3000000000 stays below the bound.
    QTest::newRow("4 GiB and more") << sized(4 * GiB, {}) << QStringList{abc, strasse};
    QTest::newRow("bounds are inclusive") << sized(4 * GiB + 1, 4 * GiB + 1) << QStringList{strasse};
    QTest::newRow("between 2 and 4 GiB") << sized(3000000000, 3000000000) << QStringList{odos};
    // Only lost.txt has 0 bytes; old.bas (1) and loop.txt (2) lie above the bound.
    QTest::newRow("empty files") << sized({}, 0) << QStringList{lost};
    // A minimum above the maximum matches nothing.
    QTest::newRow("an empty range") << sized(10, 5) << QStringList();
    CatalogQuery smallText = sized({}, 2);
    smallText.name = QStringLiteral("TXT");
    // Of the names holding txt, only lost (0 bytes) and loop (2 bytes) are at most 2; abc.txt, at
    // 7 bytes, is not.
    QTest::newRow("name and size") << smallText << QStringList{lost, loop};

    // The end day counts in full: abc at 23:59:59 on 31 March is in, while april on 1 April is
    // out.
    QTest::newRow("both edges of a month") << dated(QDate(2024, 3, 1), QDate(2024, 3, 31)) << QStringList{readme, abc};
    // odos at 23:59:59 on the end day still counts, and so does old.bas from 1899.
    QTest::newRow("up to a day") << dated({}, QDate(2023, 12, 31)) << QStringList{lost, loop, odos, old};
    QTest::newRow("from a day") << dated(QDate(2024, 1, 1), {}) << QStringList{readme, april, abc, strasse, abcTxt};
    QTest::newRow("one day") << dated(QDate(2024, 2, 29), QDate(2024, 2, 29)) << QStringList{strasse};
    // Flooring -1.25 would give day -2, which is 28 December. The row expects old.bas on the 29th,
    // so the whole part of a negative day number sets the day.
    QTest::newRow("a day before the epoch") << dated(QDate(1899, 12, 29), QDate(1899, 12, 29)) << QStringList{old};
    QTest::newRow("from after to") << dated(QDate(2024, 4, 1), QDate(2024, 3, 1)) << QStringList();
    // An invalid date matches nothing rather than being treated as no bound.
    QTest::newRow("an invalid day") << dated(QDate(), {}) << QStringList();
    CatalogQuery dayAndName = dated(QDate(2024, 3, 1), QDate(2024, 4, 1));
    dayAndName.name = QStringLiteral("A");
    // Between 1 March and 1 April, readme and april contain an a. ÄBC.jpg does not, since Ä is not
    // a, and Straße.doc contains one but is dated February.
    QTest::newRow("name and day") << dayAndName << QStringList{readme, april};
}

void TestCatalogSearch::queries()
{
    QFETCH(CatalogQuery, query);
    QFETCH(QStringList, expected);
    // Each row searches a fresh catalog from discs().
    QCOMPARE(pathsOf(searchCatalog(discs(), query)), expected);
}

void TestCatalogSearch::aMatchLeadsBackToItsRecord()
{
    const CatalogDocument catalog = discs();
    const std::vector<CatalogMatch> found = searchCatalog(catalog, named(QStringLiteral("straße")));
    // Lower-case straße finds the one file; its folder index 2 is Ämter, whose number is 4.
    QCOMPARE(found.size(), size_t(1));
    const CatalogMatch& match = found.front();
    QCOMPARE(match.name, QStringLiteral("Straße.doc"));
    QCOMPARE(match.size, 4 * GiB + 1);
    QCOMPARE(match.fdate, at(2024, 2, 29, 23, 59, 59));
    QCOMPARE(match.groupIndex, 0);
    QCOMPARE(match.folderIndex, 2);
    QCOMPARE(match.fileIndex, 0);
    QCOMPARE(match.folderItemId, 4);

    const std::vector<CatalogMatch> second = searchCatalog(catalog, named(QStringLiteral("abc.txt")));
    QCOMPARE(second.size(), size_t(1));
    QCOMPARE(second.front().groupIndex, 1);
    QCOMPARE(second.front().folderIndex, 0);
    QCOMPARE(second.front().fileIndex, 1);
    QCOMPARE(second.front().folderItemId, 11);
    // The indexes must lead ReadFile to the very record that matched.
    const rCatalogSub record = *catalog.ReadFile(1, 0, 1);
    QCOMPARE(record.Name, second.front().name);
}

// Sizes of 2 GiB and more that an older writer kept in 32 bits, a "Size64" that another writer
// no longer kept in step, day numbers with "," as the separator and blanks (no-break ones too)
// around them, and
// records whose elements stand in another order: the search reads them as the records do.
void TestCatalogSearch::sizesAndDatesAsOlderWritersStoredThem()
{
    // Wraps fields in a file record with number 0 and parent 0, the values the scanner tests
    // expect for stored files.
    const auto fileXml = [](const char* name, const char* fields) {
        return QByteArray("<Filez><Name>") + name + "</Name><ItemID>0</ItemID><nwParentID>0</nwParentID>" + fields +
               "</Filez>";
    };
    const QByteArray xml =
        "<NWCollectionList><NWRoot1><nwCItemID>1</nwCItemID><nwCLinkID>-1</nwCLinkID><Name>g</Name><nwCatItems>"
        "<NWRoot><Name>f</Name><ItemID>2</ItemID><nwParentID>1</nwParentID><nwCatItems>" +
        fileXml("three-gb", "<Size>-1294967296</Size><FDate>45000,5</FDate>") +
        fileXml("stale64", "<Size>10</Size><Size64>4294967297</Size64><FDate> 45001.25 </FDate>") +
        fileXml("reordered", "<FDate>45002</FDate><Attr>32</Attr><Size64>6442450944</Size64><Size>-2147483648</Size>") +
        fileXml("unreadable", "<Size>lots</Size><FDate>yesterday</FDate>") +
        fileXml("wide blanks", "<Size>5</Size><FDate>\xC2\xA0"
                               "45003\xC2\xA0</FDate>") +
        "</nwCatItems></NWRoot></nwCatItems></NWRoot1></NWCollectionList>";
    const CatalogDocument catalog = CatalogDocument::fromStoredBytes(xml, PlainTextMarker);
    // Odd field values do not mark the catalog damaged.
    QVERIFY(!catalog.isDamaged());

    // A minimum size of 0 matches every file, including the one whose size cannot be read.
    CatalogQuery everything = sized(0, {});
    const std::vector<CatalogMatch> found = searchCatalog(catalog, everything);
    QCOMPARE(pathsOf(found),
             (QStringList{"g/f/three-gb", "g/f/stale64", "g/f/reordered", "g/f/unreadable", "g/f/wide blanks"}));
    // three-gb: -1294967296 + 4294967296 = 3000000000, a negative 32-bit size read as unsigned.
    // stale64: 4294967297 has low 32 bits 1, not the 10 in Size, so Size is taken. reordered: 6
    // GiB has low bits 2147483648, which is the stored -2147483648 read as unsigned, so Size64 is
    // taken. Text that cannot be read gives 0.
    const std::vector<std::pair<qint64, double>> expected{
        {3000000000, 45000.5}, {10, 45001.25}, {6 * GiB, 45002}, {0, 0}, {5, 45003}};
    for (size_t i = 0; i < found.size(); ++i) {
        // Search and record reading must agree on each value.
        const rCatalogSub record = *catalog.ReadFile(0, 0, int(i));
        QCOMPARE(found[i].size, record.Size);
        QCOMPARE(found[i].fdate, record.FDate);
        QCOMPARE(found[i].size, expected[i].first);
        QCOMPARE(found[i].fdate, expected[i].second);
    }
}

// Folders holding the group's number or each other's: each still has one path, the one its
// place in the tree gives.
void TestCatalogSearch::foldersWithSharedNumbersKeepTheirPlaces()
{
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({10, -1, 0, QStringLiteral("g"), {}});
    catalog.AddFolder(0, folder(QStringLiteral("self"), 10, 10)); // the group's number, its own parent
    catalog.AddFolder(0, folder(QStringLiteral("A"), 20, 10));
    catalog.AddFolder(0, folder(QStringLiteral("twin"), 20, 10)); // A's number again
    catalog.AddFolder(0, folder(QStringLiteral("below"), 30, 20));
    // One file per folder, x0 to x3 by folder index.
    for (int f = 0; f < 4; ++f)
        catalog.AddFile(0, f, file(QStringLiteral("x%1").arg(f), 1, 45000));

    // self hangs under the group, not under itself. below joins A, the first folder numbered 20.
    // twin keeps its own place, after A's branch in the depth-first order.
    QCOMPARE(pathsOf(searchCatalog(catalog, named(QStringLiteral("x")))),
             (QStringList{"g/self/x0", "g/A/x1", "g/A/below/x3", "g/twin/x2"}));
}

void TestCatalogSearch::filesShowWhereTheyWereScanned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("group");
    QTest::newRow("in the scanned folder itself") << "top.txt"
                                                  << "/media/disc/top.txt"
                                                  << "New Node";
    QTest::newRow("in a scanned subfolder") << "sub.txt"
                                            << "/media/disc/sub/sub.txt"
                                            << "New Node";
    QTest::newRow("in a folder made by hand below") << "made.txt"
                                                    << "/media/disc/sub/New Dir/made.txt"
                                                    << "New Node";
    QTest::newRow("in a folder made by hand at the top") << "loose.txt"
                                                         << "New Node/Loose/loose.txt"
                                                         << "New Node";
    // A Windows source keeps its backslashes.
    QTest::newRow("scanned on Windows") << "old.doc"
                                        << "C:\\Docs\\old.doc"
                                        << "Old disc";
    // A source of "/" must not double the separator.
    QTest::newRow("scanned at the top of the file system") << "vmlinuz"
                                                           << "/vmlinuz"
                                                           << "Old disc";
}

// A scan keeps where each folder was; the search shows that, not the names the tree gives them.
void TestCatalogSearch::filesShowWhereTheyWereScanned()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, group);
    CatalogDocument catalog(PlainTextMarker);
    catalog.AddGroup({1, -1, 0, QStringLiteral("New Node"), {}});
    rCatalogSub root = folder(QStringLiteral("Root Dir"), 2, 1);
    root.Source = QStringLiteral("/media/disc");
    catalog.AddFolder(0, root);
    rCatalogSub sub = folder(QStringLiteral("sub"), 4, 2);
    sub.Source = QStringLiteral("/media/disc/sub");
    catalog.AddFolder(0, sub);
    // New Dir has no Source, so its path builds on sub, the nearest folder above that has one.
    catalog.AddFolder(0, folder(QStringLiteral("New Dir"), 5, 4));
    // Neither Loose nor anything above it has a Source, so its path is made from the names in the
    // tree.
    catalog.AddFolder(0, folder(QStringLiteral("Loose"), 6, 1));
    catalog.AddFile(0, 0, file(QStringLiteral("top.txt"), 1, 45000));
    catalog.AddFile(0, 1, file(QStringLiteral("sub.txt"), 1, 45000));
    catalog.AddFile(0, 2, file(QStringLiteral("made.txt"), 1, 45000));
    catalog.AddFile(0, 3, file(QStringLiteral("loose.txt"), 1, 45000));
    catalog.AddGroup({10, -1, 0, QStringLiteral("Old disc"), {}});
    rCatalogSub windows = folder(QStringLiteral("Root Dir"), 11, 10);
    windows.Source = QStringLiteral("C:\\Docs");
    catalog.AddFolder(1, windows);
    catalog.AddFile(1, 0, file(QStringLiteral("old.doc"), 1, 45000));
    rCatalogSub fileSystem = folder(QStringLiteral("Root Dir"), 12, 10);
    fileSystem.Source = QStringLiteral("/");
    catalog.AddFolder(1, fileSystem);
    catalog.AddFile(1, 1, file(QStringLiteral("vmlinuz"), 1, 45000));

    const std::vector<CatalogMatch> found = searchCatalog(catalog, named(name));
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found.front().path, path);
    // The group is reported apart from the path.
    QCOMPARE(found.front().group, group);
}

void TestCatalogSearch::aMatchGoesStaleWhenItsRecordMoves()
{
    CatalogDocument catalog = discs();
    const std::vector<CatalogMatch> found = searchCatalog(catalog, named(QStringLiteral("april")));
    QCOMPARE(found.size(), size_t(1));
    const CatalogMatch april = found.front();
    QVERIFY(isCurrent(catalog, april));

    QVERIFY(catalog.DeleteFile(0, 0, 0)); // readme.TXT, before it
    // Index 1 now lies past the folder's only remaining file.
    QVERIFY(!isCurrent(catalog, april));
    CatalogMatch moved = april;
    moved.fileIndex = 0;
    // The same match with the shifted index leads to april again.
    QVERIFY(isCurrent(catalog, moved));

    rCatalogSub renamed = *catalog.ReadFile(0, 0, 0);
    renamed.Name = QStringLiteral("may.txt");
    QVERIFY(catalog.WriteFile(0, 0, 0, renamed));
    // Same place but another name, so the match is stale again.
    QVERIFY(!isCurrent(catalog, moved));

    QVERIFY(catalog.DeleteGroup(0));
    QVERIFY(!isCurrent(catalog, moved)); // group 0 is now "Disc 2"
}

QTEST_GUILESS_MAIN(TestCatalogSearch)
#include "tst_catalogsearch.moc"
