/*
 * Tests that export a branch of a package's item tree into a package file of its own and import a
 * package file under an item of another package, checking the new IDs, parents, records, members
 * and counters. Fixture builds, fills and saves a package in a temporary folder of its own; Opened
 * reopens a written file so its item list can be read back; Snapshot records everything an import
 * may change, so that a failed import can be compared with the state before it. withoutIds lets
 * records of two packages compare whole apart from their IDs, damageMember corrupts one member's
 * bytes inside the zip file, and noise gives repeatable data that does not compress. Each test
 * builds a source, exports it, then imports into a target whose counters are set beforehand so
 * that every expected ID is a fixed number.
 */
#include "TestPackages.h"

#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/PackageCopySource.h"
#include "store/TransferControl.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

#include <zip.h>

using namespace nw;
using namespace nw::test;

namespace {

// A package in a folder of its own, built through the store as the program builds it; records
// of the kinds' parts are added as their storages write them.
class Fixture
{
public:
    // Opening the package is a precondition for every test, so a failure stops the run with qFatal
    // rather than letting later checks fail for an unrelated reason.
    explicit Fixture(const QString& name = QStringLiteral("notes.zxx")) : package(packageOptions())
    {
        if (const OpenOutcome opened = package.OpenPackage(dir.filePath(name)); !opened.ok)
            qFatal("%s", qPrintable(opened.error));
    }

    // The type is passed as a Latin-1 name such as "Folder/Directory", and a parent of 0 puts the
    // item at the top level. The returned record carries the ItemID the package assigned, which
    // the tests use as the parent of later items and in member names.
    TNodeData add(const QString& caption, const char* type = "Document", qint32 parent = 0,
                  const QString& password = {})
    {
        return addItem(package, caption, QString::fromLatin1(type), parent, password);
    }

    // A record element, whole, at the end of the kind's part.
    void record(qint32 itemType, const char* xml)
    {
        // QVERIFY returns from this void function on a parse failure, so nothing is appended when
        // the markup is broken.
        pugi::xml_document parsed;
        QVERIFY(parsed.load_string(xml));
        package.LoadTypePart(itemType).root().append_copy(parsed.document_element());
    }

    void member(const QString& name, const QByteArray& bytes)
    {
        // Names are given in the backslashed form, for example "\\Rich\\rch2.Mzx", and the tests
        // read the same member back as "Rich/rch2.Mzx".
        QVERIFY2(package.writeMember({name, bytes}).ok, qPrintable(name));
    }

    void save() { QVERIFY(package.SavePackage(withoutExtension(package.path())).ok); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Reads the member from the package's file on disk, so it sees saved content and what an
    // import has written there, not state held only in memory.
    QByteArray fileMember(const QString& name) const { return readMember(package.path(), name); }

    // dir is declared before package, so the folder exists before the constructor opens the
    // package in it and is removed only after the package has been destroyed.
    QTemporaryDir dir;
    Package package;
};

// A package file opened as the program opens one, its parts loaded.
struct Opened
{
    // A failure to open is only logged, so the test goes on and fails on its own comparisons
    // against the empty list.
    explicit Opened(const QString& path) : package(packageOptions())
    {
        const OpenOutcome opened = package.OpenPackage(path);
        if (!opened.ok)
            qWarning("%s", qPrintable(opened.error));
    }
    // An ID that is not in the list yields a default TNodeData, so a missing item shows up as a
    // wrong field in a QCOMPARE.
    TNodeData item(qint32 id) { return ReadItemRecordById(id, package.mainList()).value_or(TNodeData()); }
    QList<std::pair<qint32, qint32>> idsAndParents()
    {
        QList<std::pair<qint32, qint32>> pairs;
        // Walks the list in stored order, which is the order the tests compare, for example
        // {1,0},{2,1},{3,1} for a folder followed by its two documents.
        for (int i = 0; i < package.mainList().count(); ++i) {
            const std::optional<TNodeData> data = ReadItemRecord(i, package.mainList());
            pairs.append({data->ItemID, data->ParentID});
        }
        return pairs;
    }
    Package package;
};

// Recurses depth first, so a matching element is emptied at any depth, including entries nested
// inside a calendar record; the element itself stays, with empty text.
void blankIds(pugi::xml_node node, std::initializer_list<const char*> idElements)
{
    for (pugi::xml_node child : node.children()) {
        for (const char* name : idElements) {
            if (qstrcmp(child.name(), name) == 0)
                child.text().set("");
        }
        blankIds(child, idElements);
    }
}

// The record's markup with the named ID elements blanked, so that records of two packages
// compare whole but for the IDs they were given.
QByteArray withoutIds(pugi::xml_node record, std::initializer_list<const char*> idElements)
{
    // The record is copied into a document of its own so that the package's part is left
    // untouched.
    pugi::xml_document copy;
    const pugi::xml_node node = copy.append_copy(record);
    blankIds(node, idElements);
    std::ostringstream out;
    // format_raw prints without indentation or line breaks, so two records compare byte for byte
    // on their content alone.
    node.print(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

// Only direct children of the part's root with the given element name are searched, in order, and
// the first whose ID element parses to id wins. A null node is returned when none matches, which
// callers test before comparing.
pugi::xml_node firstRecord(const XmlPart& part, const char* element, const char* idElement, qint32 id)
{
    for (pugi::xml_node record = part.root().child(element); record; record = record.next_sibling(element)) {
        if (parseStoredInt(record.child(idElement).child_value()) == id)
            return record;
    }
    return {};
}

// Flips a byte in the middle of the member's data, as a damaged disk would.
void damageMember(const QString& packagePath, const QByteArray& memberName)
{
    int code = 0;
    // The archive is opened read-only just to learn the member's compressed size, then discarded
    // before the raw file is rewritten.
    zip_t* za = zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &code);
    QVERIFY(za);
    zip_stat_t st;
    QCOMPARE(zip_stat(za, memberName.constData(), 0, &st), 0);
    zip_discard(za);
    QFile file(packagePath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The name's first place is in the member's local header, right before its data.
    const qsizetype name = bytes.indexOf(memberName);
    QVERIFY(name > 0);
    // Worked example: a name found at offset 30 with 13 bytes and a compressed size of 2000 gives
    // 30 + 13 + 1000 = 1043 as the byte that is flipped.
    const qsizetype middle = name + memberName.size() + qsizetype(st.comp_size / 2);
    // XOR with a nonzero value always changes the byte, whatever it held before.
    bytes[middle] = char(bytes[middle] ^ 0x5a);
    file.seek(0);
    // The whole file is written back at its own length, so every offset the zip directory records
    // still points at the same place.
    file.write(bytes);
}

QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed 7 makes two calls with the same size return equal bytes, which lets a test
    // compare a member in a written file against a fresh noise(5000). Random bytes also do not
    // compress, so these members take up their full size.
    QRandomGenerator random(7);
    for (char& c : bytes)
        c = char(random.generate() & 0xff);
    return bytes;
}

// Everything of a package that an import may change, to see that a failed one changed nothing.
struct Snapshot
{
    // Captures the main list's text, each kind's part in stored form, the counters, the file's
    // bytes on disk, the index's row count and the modified flag.
    explicit Snapshot(Package& package)
    {
        main = MainListText(package.mainList());
        for (const ItemKind* kind : itemKindsWithParts())
            parts << package.LoadTypePart(kind->type).storedForm();
        const PackageCounters& c = package.counters();
        // The counters are copied into a vector so that the defaulted equality can compare them
        // along with the other fields.
        counters = {c.item, c.document, c.calendar, c.contact, c.calendarEntry, c.calendarSource, c.archive};
        file = fileBytes(package.path());
        rows = package.itemIndex().rowCount();
        modified = package.isModified();
    }
    // The defaulted operator compares every field, so any single change made by a failed import
    // makes two snapshots unequal.
    bool operator==(const Snapshot&) const = default;

    QByteArray main;
    QList<QByteArray> parts;
    std::vector<qint32> counters;
    QByteArray file;
    int rows = 0;
    bool modified = false;
};

} // namespace

// QTest runs each private slot as a test in declared order; a slot whose name ends in _data
// supplies the rows for the slot of the same name without that suffix.
class TestBranchExchange : public QObject
{
    Q_OBJECT

private slots:
    void exportNumbersTheBranchLevelByLevel();
    void importMapsIdsByPosition_data();
    void importMapsIdsByPosition();
    void everyKindTravelsWithItsRecordsAndMembers();
    void aSecondImportGetsFreshIds();
    void deletedItemsStayBehind();
    void contentStagedForTheSaveGoesWithTheExport();
    void importOfBadItemListsIsRefused_data();
    void importOfBadItemListsIsRefused();
    void importThatFailsHalfwayChangesNothing_data();
    void importThatFailsHalfwayChangesNothing();
    void failedExportLeavesAnExistingFileIntact();
};

// A folder with two documents: IDs 1 (parent 0), 2 and 3 (parent 1), the documents' members
// renamed; imported under item 7 of a package whose counter stands at 40: 41 (parent 7), 42, 43.
// A deeper branch is numbered level by level.
void TestBranchExchange::exportNumbersTheBranchLevelByLevel()
{
    Fixture source;
    // This item takes ID 1, so the folder gets 2 and its documents 3 and 4, and the export has to
    // renumber them as 1, 2 and 3.
    source.add(QStringLiteral("Elsewhere"));
    const TNodeData folder = source.add(QStringLiteral("Folder"), "Folder/Directory");
    const TNodeData first = source.add(QStringLiteral("First"), "Document", folder.ItemID);
    const TNodeData second = source.add(QStringLiteral("Second"), "Document", folder.ItemID);
    // The members are named after the source IDs 3 and 4 and are expected in the export as rch2
    // and rch3.
    source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(first.ItemID), "{\\rtf1 first}");
    source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(second.ItemID), "{\\rtf1 second}");
    source.save();

    const QString exported = source.path(QStringLiteral("branch.zxx"));
    const BranchExported done = ExportBranch(source.package, folder.ItemID, exported);
    QVERIFY2(done.ok, qPrintable(done.error));
    // Three items: the folder and its two documents; the item outside the branch is not counted.
    QCOMPARE(done.itemCount, 3);
    Opened file(exported);
    QCOMPARE(file.idsAndParents(), (QList<std::pair<qint32, qint32>>{{1, 0}, {2, 1}, {3, 1}}));
    QCOMPARE(file.item(2).Caption, QStringLiteral("First"));
    QCOMPARE(readMember(exported, QStringLiteral("Rich/rch2.Mzx")), QByteArray("{\\rtf1 first}"));
    QCOMPARE(readMember(exported, QStringLiteral("Rich/rch3.Mzx")), QByteArray("{\\rtf1 second}"));
    // The exported file's item counter equals the number of items it holds, so a later import of
    // it starts numbering after 3.
    QCOMPARE(file.package.counters().item, 3); // Config.xml goes with it
    QVERIFY(!readMember(exported, QStringLiteral("Config.xml")).isEmpty());

    Fixture target;
    // Seven items give the target an item 7 to import under. The counter is then moved on to 40,
    // past them, so the new IDs start at 41.
    for (int i = 0; i < 7; ++i)
        target.add(QStringLiteral("Item %1").arg(i + 1));
    target.package.counters().item = 40;
    const ImportedBranch imported = ImportPackage(target.package, 7, exported);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    QCOMPARE(imported.itemCount, 3);
    // The counter advances by the imported count: 40 + 3 = 43.
    QCOMPARE(target.package.counters().item, 43);
    TXMLNWRootListDef& list = target.package.mainList();
    QCOMPARE(FindItemRecord(41, list).ParentID, 7);
    QCOMPARE(FindItemRecord(42, list).ParentID, 41);
    QCOMPARE(FindItemRecord(43, list).ParentID, 41);
    QCOMPARE(ReadItemRecordById(43, list)->Caption, QStringLiteral("Second"));
    QCOMPARE(target.fileMember(QStringLiteral("Rich/rch43.Mzx")), QByteArray("{\\rtf1 second}"));
    // topLevel holds only the branch's root, not its descendants.
    QCOMPARE(imported.topLevel.size(), size_t(1));
    QCOMPARE(imported.topLevel[0].data.ItemID, 41);
    QVERIFY(imported.topLevel[0].hasChildren);
    // The tree finds the new items' children as it finds any others.
    QCOMPARE(target.package.childItems(41).size(), size_t(2));
    QVERIFY(target.package.isModified());

    // Root, its children, then their children: R A B A1 B1 with A1 created before B.
    Fixture deep;
    // Created in the order R 1, A 2, A1 3, B 4, B1 5. Level by level the export is R, A, B, A1,
    // B1, so A1 becomes 4 under A (2) and B1 becomes 5 under B (3).
    const TNodeData r = deep.add(QStringLiteral("R"), "Folder/Directory");
    const TNodeData a = deep.add(QStringLiteral("A"), "Folder/Directory", r.ItemID);
    deep.add(QStringLiteral("A1"), "Document", a.ItemID);
    const TNodeData b = deep.add(QStringLiteral("B"), "Folder/Directory", r.ItemID);
    deep.add(QStringLiteral("B1"), "Document", b.ItemID);
    const QString tree = deep.path(QStringLiteral("tree.zxx"));
    QVERIFY(ExportBranch(deep.package, r.ItemID, tree).ok);
    Opened levels(tree);
    QCOMPARE(levels.idsAndParents(), (QList<std::pair<qint32, qint32>>{{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 3}}));
    QCOMPARE(levels.item(4).Caption, QStringLiteral("A1"));
    QCOMPARE(levels.item(5).Caption, QStringLiteral("B1"));

    // An item without children goes alone, as ID 1.
    const QString alone = deep.path(QStringLiteral("alone.zxx"));
    // b.ItemID + 1 is B1, a leaf.
    QVERIFY(ExportBranch(deep.package, b.ItemID + 1, alone).ok);
    QCOMPARE(Opened(alone).idsAndParents(), (QList<std::pair<qint32, qint32>>{{1, 0}}));
}

// Any package may be imported, not only exports: IDs by position after the counter, parents
// through the new IDs, parent 0 and parents the file does not hold to the target.
void TestBranchExchange::importMapsIdsByPosition_data()
{
    // Each row's records are space-separated "id:parent" pairs, in the order they stand in the
    // file.
    QTest::addColumn<QByteArray>("records"); // "id:parent" each
    QTest::addColumn<qint32>("counter");
    QTest::addColumn<qint32>("target");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("exported branch") << QByteArray("1:0 2:1 3:2") << 40 << 7 << QByteArray("41:7 42:41 43:42");
    // Worked example: 100 becomes 10 under the target 3, 50 becomes 11 under 10, 7 becomes 12
    // under 11, and 8, with parent 0, becomes 13 under 3.
    QTest::newRow("ids of another package")
        << QByteArray("100:0 50:100 7:50 8:0") << 9 << 3 << QByteArray("10:3 11:10 12:11 13:3");
    // 5 takes 21 by its position even though its parent 9 comes after it; 9 takes 22, so 5's
    // parent becomes 22 and 9's parent 0 becomes the target 1.
    QTest::newRow("child before its parent") << QByteArray("5:9 9:0") << 20 << 1 << QByteArray("21:22 22:1");
    // 77 is not in the file, so item 4 goes under the target 2.
    QTest::newRow("parent not in the file") << QByteArray("4:77 6:4") << 10 << 2 << QByteArray("11:2 12:11");
    QTest::newRow("into the top level") << QByteArray("1:0 2:1") << 5 << 0 << QByteArray("6:0 7:6");
}

// Builds Main.xml from the row and writes it as the only member of a package file, each record
// with item type 3, so the import sees an item list without any kind parts or other members.
void TestBranchExchange::importMapsIdsByPosition()
{
    QFETCH(QByteArray, records);
    QFETCH(qint32, counter);
    QFETCH(qint32, target);
    QFETCH(QByteArray, expected);

    Fixture other;
    QByteArray main = "<NWMainList>";
    for (const QByteArray& pair : records.split(' ')) {
        const QList<QByteArray> parts = pair.split(':');
        main += "<NWRoot><nwName>n" + parts[0] + "</nwName><nwItemID>" + parts[0] +
                "</nwItemID><nwItemType>3</nwItemType><nwParentID>" + parts[1] + "</nwParentID></NWRoot>";
    }
    main += "</NWMainList>";
    const QString file = other.path(QStringLiteral("other.zxx"));
    writeMembers(file, {{QStringLiteral("Main.xml"), main}});

    Fixture into;
    for (int i = 0; i < 7; ++i)
        into.add(QStringLiteral("Item %1").arg(i + 1));
    into.package.counters().item = counter;
    const ImportedBranch imported = ImportPackage(into.package, target, file);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    QByteArray got;
    TXMLNWRootListDef& list = into.package.mainList();
    // Starts at 7 because the target's own seven items come first and the imported records are
    // appended after them.
    for (int i = 7; i < list.count(); ++i) {
        const std::optional<TNodeData> data = ReadItemRecord(i, list);
        got += QByteArray::number(data->ItemID) + ':' + QByteArray::number(data->ParentID) + ' ';
    }
    QCOMPARE(got.trimmed(), expected);
    // The counter moves on by the number of records, which is the count of spaces plus one.
    QCOMPARE(into.package.counters().item, counter + qint32(records.count(' ') + 1));
}

// Every kind with what its storage keeps beside the item list, whole: records compare but for
// their IDs, members byte for byte. Entries and nested records get IDs from the target's own
// counters and their members follow them; a protected document's content and password travel
// enciphered as stored.
void TestBranchExchange::everyKindTravelsWithItsRecordsAndMembers()
{
    Fixture source;
    const TNodeData branch = source.add(QStringLiteral("Branch"), "Folder/Directory");
    const TNodeData doc = source.add(QStringLiteral("Doc"), "Document", branch.ItemID);
    const TNodeData secret = source.add(QStringLiteral("Secret"), "Document", branch.ItemID, QStringLiteral("pw"));
    const TNodeData contact = source.add(QStringLiteral("Ann"), "Contact", branch.ItemID);
    const TNodeData calendar = source.add(QStringLiteral("Cal"), "Calendar", branch.ItemID);
    const TNodeData syntax = source.add(QStringLiteral("Code"), "Syntax Highlighter", branch.ItemID);
    const TNodeData sheet = source.add(QStringLiteral("Sheet"), "Spreadsheet", branch.ItemID);
    const TNodeData archive = source.add(QStringLiteral("Files"), "Archive", branch.ItemID);
    const TNodeData catalog = source.add(QStringLiteral("Discs"), "Catalog", branch.ItemID);
    // The branch folder is item 1, so the nine items hold IDs 1 to 9 in the order they were
    // created.
    QCOMPARE(catalog.ItemID, 9);
    // The source's counters are set to cover the entry IDs (11, 12), source IDs (3, 4) and archive
    // entry IDs (21, 22) used in the records below.
    source.package.counters().calendarEntry = 12;
    source.package.counters().calendarSource = 4;
    source.package.counters().archive = 22;

    source.record(DocumentItem, "<NWRoot><nwItemID>2</nwItemID><nwLastPositionX>3</nwLastPositionX>"
                                "<nwLastPositionY>1</nwLastPositionY></NWRoot>");
    source.record(ContactItem, "<NWRoot><nwItemID>4</nwItemID><nwName>Ann</nwName><nwImage>iVBORw0K</nwImage>"
                               "<ImgType>.png</ImgType><Eml>YUBleC5vcmcNCmJAZXgub3JnDQo=</Eml></NWRoot>");
    source.record(CalendarItem, "<NWRoot1><nwCItemID>5</nwCItemID><nwCalenderItems>"
                                "<NWRoot><nwItemID>11</nwItemID><nwName>Dentist</nwName></NWRoot>"
                                "<NWRoot><nwItemID>12</nwItemID><nwName>Trip</nwName></NWRoot></nwCalenderItems>"
                                "<nwiCalItemz><NWRoot><nwName>Feed</nwName><nwItemID>3</nwItemID></NWRoot>"
                                "<NWRoot><nwName>Old</nwName><nwItemID>4</nwItemID></NWRoot></nwiCalItemz>"
                                "</NWRoot1>");
    source.record(SyntaxItem, "<NWRoot><nwItemID>6</nwItemID><HighLight>3</HighLight><HighLightSub>0</HighLightSub>"
                              "</NWRoot>");
    // This kind's record is keyed by nwTreeID, with 0 in nwItemID, so nwTreeID is the ID the
    // import must renumber.
    source.record(SpreadsheetItem, "<NWRoot><nwItemID>0</nwItemID><nwTreeID>7</nwTreeID><nwWidths>NjQNCg==</nwWidths>"
                                   "</NWRoot>");
    source.record(ArchiveItem, "<NWRoot><nwItemID>21</nwItemID><nwTreeID>8</nwTreeID><nwFileName>a.txt</nwFileName>"
                               "</NWRoot>");
    source.record(ArchiveItem, "<NWRoot><nwItemID>22</nwItemID><nwTreeID>8</nwTreeID><nwFileName>b.png</nwFileName>"
                               "</NWRoot>");
    source.member(QStringLiteral("\\Rich\\rch2.Mzx"), "{\\rtf1 " + QByteArray("plain ").repeated(200) + "}");
    source.member(QStringLiteral("\\Rich\\rch3.Mzx"), noise(300)); // enciphered as the storage keeps it
    // Calendar members are named ics<item>_<source>; here item 5, source 3.
    source.member(QStringLiteral("iCal\\ics5_3"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    source.member(QStringLiteral("iCal\\ics54"), "older name"); // the joined form of older packages
    source.member(QStringLiteral("\\Syn\\syn6.syn"), "int main();\r\n");
    source.member(QStringLiteral("\\Spr\\spr7"), "A1=1\r\n");
    source.member(QStringLiteral("\\Arc\\arc21"), "text file");
    source.member(QStringLiteral("\\Arc\\arc22"), noise(5000));
    source.member(QStringLiteral("\\Cat\\ct9.xml"), "<Catalog/>");
    source.save();

    const QString exported = source.path(QStringLiteral("every.zxx"));
    const BranchExported done = ExportBranch(source.package, branch.ItemID, exported);
    QVERIFY2(done.ok, qPrintable(done.error));
    // Nine items: the folder and all eight of its children.
    QCOMPARE(done.itemCount, 9);
    // In the export the entries and sources are numbered from 1 too.
    QCOMPARE(readMember(exported, QStringLiteral("Arc/arc2")), noise(5000));
    QCOMPARE(readMember(exported, QStringLiteral("iCal/ics5_2")), QByteArray("older name"));
    Opened exportedFile(exported);
    QCOMPARE(exportedFile.package.counters().calendarEntry, 2);
    QCOMPARE(exportedFile.package.counters().calendarSource, 2);
    QCOMPARE(exportedFile.package.counters().archive, 2);

    Fixture target;
    target.add(QStringLiteral("Here"));
    // With these counters the items get 31 to 39, the entries 101 and 102, the sources 51 and 52
    // and the archive entries 71 and 72.
    target.package.counters().item = 30;
    target.package.counters().calendarEntry = 100;
    target.package.counters().calendarSource = 50;
    target.package.counters().archive = 70;
    const ImportedBranch imported = ImportPackage(target.package, 1, exported);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    target.save();
    Opened result(target.package.path());

    // Item by item: the same record but for the IDs.
    const std::vector<TNodeData> originals{branch, doc, secret, contact, calendar, syntax, sheet, archive, catalog};
    for (size_t i = 0; i < originals.size(); ++i) {
        // The items are all children of the branch, so they keep their order and item i of
        // originals becomes 31 + i.
        const qint32 newId = 31 + qint32(i);
        QCOMPARE(withoutIds(result.package.mainList().record(result.package.mainList().positionOf(newId)).node(),
                            {"nwItemID", "nwParentID"}),
                 withoutIds(
                     source.package.mainList().record(source.package.mainList().positionOf(originals[i].ItemID)).node(),
                     {"nwItemID", "nwParentID"}));
    }
    QCOMPARE(result.item(31).ParentID, 1);
    QCOMPARE(result.item(33).ParentID, 31);
    // Password and Encoded match the source's values, so the protected document's fields arrive as
    // they were stored.
    QCOMPARE(result.item(33).Password, secret.Password);
    QCOMPARE(result.item(33).Encoded, secret.Encoded);

    // Finds the first record with the old ID in the source and the one with the new ID in the
    // result, then compares them with the listed ID elements blanked.
    const auto sameRecord = [&](qint32 type, const char* element, const char* idElement, qint32 oldId, qint32 newId,
                                std::initializer_list<const char*> ids) {
        const pugi::xml_node was = firstRecord(source.package.LoadTypePart(type), element, idElement, oldId);
        const pugi::xml_node is = firstRecord(result.package.LoadTypePart(type), element, idElement, newId);
        QVERIFY(was && is);
        QCOMPARE(withoutIds(is, ids), withoutIds(was, ids));
    };
    sameRecord(DocumentItem, "NWRoot", "nwItemID", 2, 32, {"nwItemID"});
    sameRecord(ContactItem, "NWRoot", "nwItemID", 4, 34, {"nwItemID"});
    // Both the calendar's own ID and its nested entry and source IDs are blanked, since all of
    // them are renumbered.
    sameRecord(CalendarItem, "NWRoot1", "nwCItemID", 5, 35, {"nwCItemID", "nwItemID"});
    sameRecord(SyntaxItem, "NWRoot", "nwItemID", 6, 36, {"nwItemID"});
    sameRecord(SpreadsheetItem, "NWRoot", "nwTreeID", 7, 37, {"nwTreeID"});
    sameRecord(ArchiveItem, "NWRoot", "nwTreeID", 8, 38, {"nwTreeID", "nwItemID"});

    // Entries, sources and archive entries from the target's counters, in their order.
    const pugi::xml_node cal = firstRecord(result.package.LoadTypePart(CalendarItem), "NWRoot1", "nwCItemID", 35);
    QCOMPARE(QByteArray(cal.child("nwCalenderItems").first_child().child("nwItemID").child_value()), "101");
    QCOMPARE(QByteArray(cal.child("nwCalenderItems").last_child().child("nwItemID").child_value()), "102");
    QCOMPARE(QByteArray(cal.child("nwiCalItemz").first_child().child("nwItemID").child_value()), "51");
    // Entry 72 carries b.png because arc22 was the second entry and took the second new number.
    QCOMPARE(QByteArray(firstRecord(result.package.LoadTypePart(ArchiveItem), "NWRoot", "nwItemID", 72)
                            .child("nwFileName")
                            .child_value()),
             "b.png");
    const PackageCounters& counters = result.package.counters();
    QCOMPARE(counters.item, 39);
    QCOMPARE(counters.calendarEntry, 102);
    QCOMPARE(counters.calendarSource, 52);
    QCOMPARE(counters.archive, 72);

    // Member by member.
    const QList<std::pair<QString, QString>> members{
        {QStringLiteral("Rich/rch2.Mzx"), QStringLiteral("Rich/rch32.Mzx")},
        {QStringLiteral("Rich/rch3.Mzx"), QStringLiteral("Rich/rch33.Mzx")},
        {QStringLiteral("iCal/ics5_3"), QStringLiteral("iCal/ics35_51")},
        {QStringLiteral("iCal/ics54"), QStringLiteral("iCal/ics35_52")},
        {QStringLiteral("Syn/syn6.syn"), QStringLiteral("Syn/syn36.syn")},
        {QStringLiteral("Spr/spr7"), QStringLiteral("Spr/spr37")},
        {QStringLiteral("Arc/arc21"), QStringLiteral("Arc/arc71")},
        {QStringLiteral("Arc/arc22"), QStringLiteral("Arc/arc72")},
        {QStringLiteral("Cat/ct9.xml"), QStringLiteral("Cat/ct39.xml")},
    };
    for (const auto& [was, is] : members) {
        const QByteArray original = source.fileMember(was);
        QVERIFY2(!original.isEmpty(), qPrintable(was));
        QCOMPARE(target.fileMember(is), original);
    }
    // A member its writer could not compress is not deflated again on the way.
    int code = 0;
    // Reads the target's zip directory to check how each copied member is stored.
    zip_t* za = zip_open(QFile::encodeName(target.package.path()).constData(), ZIP_RDONLY, &code);
    QVERIFY(za);
    zip_stat_t st;
    QCOMPARE(zip_stat(za, "Arc/arc72", 0, &st), 0);
    // The noise member stays stored, and the deflated text member stays deflated.
    QCOMPARE(int(st.comp_method), ZIP_CM_STORE);
    QCOMPARE(zip_stat(za, "Rich/rch32.Mzx", 0, &st), 0);
    QCOMPARE(int(st.comp_method), ZIP_CM_DEFLATE);
    zip_discard(za);
    // Nothing else arrived: the parts, the one item of the target's own, the new members.
    QCOMPARE(PackageArchive(target.package.path(), AppSettings::defaultPackagePassword()).memberNames().size(),
             qsizetype(2 + 6 + members.size()));
}

void TestBranchExchange::aSecondImportGetsFreshIds()
{
    Fixture source;
    const TNodeData files = source.add(QStringLiteral("Files"), "Archive");
    // One archive entry, 1, in tree 1, with its member arc1.
    source.record(ArchiveItem, "<NWRoot><nwItemID>1</nwItemID><nwTreeID>1</nwTreeID></NWRoot>");
    source.member(QStringLiteral("\\Arc\\arc1"), "one");
    source.save();
    const QString exported = source.path(QStringLiteral("files.zxx"));
    QVERIFY(ExportBranch(source.package, files.ItemID, exported).ok);

    Fixture target;
    target.add(QStringLiteral("Here"), "Folder/Directory");
    // The same file is imported twice under item 1: the first copy becomes item 2 and the second
    // item 3, and their archive members arrive as arc1 and arc2, so neither overwrites the other.
    const ImportedBranch first = ImportPackage(target.package, 1, exported);
    const ImportedBranch second = ImportPackage(target.package, 1, exported);
    QVERIFY(first.ok && second.ok);
    QCOMPARE(first.topLevel[0].data.ItemID, 2);
    QCOMPARE(second.topLevel[0].data.ItemID, 3);
    QCOMPARE(target.fileMember(QStringLiteral("Arc/arc1")), QByteArray("one"));
    QCOMPARE(target.fileMember(QStringLiteral("Arc/arc2")), QByteArray("one"));
    const XmlPart& part = target.package.LoadTypePart(ArchiveItem);
    // The second copy's archive record, in tree 3, points to entry 2.
    QCOMPARE(QByteArray(firstRecord(part, "NWRoot", "nwTreeID", 3).child("nwItemID").child_value()), "2");
}

void TestBranchExchange::deletedItemsStayBehind()
{
    Fixture source;
    const TNodeData root = source.add(QStringLiteral("Root"), "Folder/Directory");
    const TNodeData gone = source.add(QStringLiteral("Gone"), "Folder/Directory", root.ItemID);
    const TNodeData below = source.add(QStringLiteral("Below"), "Document", gone.ItemID);
    source.add(QStringLiteral("Kept"), "Document", root.ItemID);
    source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(below.ItemID), "{\\rtf1 below}");
    // Both the folder and the document below it are marked, so the export must leave out the two
    // items and the document's member.
    source.package.markDeleted(gone.ItemID);
    source.package.markDeleted(below.ItemID);

    const QString exported = source.path(QStringLiteral("kept.zxx"));
    const BranchExported done = ExportBranch(source.package, root.ItemID, exported);
    QVERIFY2(done.ok, qPrintable(done.error));
    Opened file(exported);
    QCOMPARE(file.idsAndParents(), (QList<std::pair<qint32, qint32>>{{1, 0}, {2, 1}}));
    QCOMPARE(file.item(2).Caption, QStringLiteral("Kept"));
    QCOMPARE(
        PackageArchive(exported, AppSettings::defaultPackagePassword()).memberNames().filter(QStringLiteral("Rich/")),
        QStringList());
    // Exporting a branch whose root is marked deleted is refused.
    QVERIFY(!ExportBranch(source.package, gone.ItemID, exported).ok);
}

// Content that reaches the package only with the next save is exported as the save will leave it.
void TestBranchExchange::contentStagedForTheSaveGoesWithTheExport()
{
    Fixture source;
    const TNodeData root = source.add(QStringLiteral("Root"), "Folder/Directory");
    const TNodeData doc = source.add(QStringLiteral("Doc"), "Document", root.ItemID);
    const TNodeData sheet = source.add(QStringLiteral("Sheet"), "Spreadsheet", root.ItemID);
    source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(doc.ItemID), "{\\rtf1 on disk}");
    source.member(QStringLiteral("\\Spr\\spr%1").arg(sheet.ItemID), "A1=1");
    // The staged content replaces what is on disk, given by its backslashed name; the staged
    // deletion below uses the slash form.
    source.package.stageMemberForSave({QStringLiteral("\\Rich\\rch%1.Mzx").arg(doc.ItemID), "{\\rtf1 staged}"});
    source.package.stageMemberDeletionForSave(QStringLiteral("Spr/spr%1").arg(sheet.ItemID));

    const QString exported = source.path(QStringLiteral("staged.zxx"));
    QVERIFY(ExportBranch(source.package, root.ItemID, exported).ok);
    // The document is item 2 and the sheet item 3, and the export keeps those numbers because the
    // branch root is item 1.
    QCOMPARE(readMember(exported, QStringLiteral("Rich/rch2.Mzx")), QByteArray("{\\rtf1 staged}"));
    QVERIFY(!PackageArchive(exported, AppSettings::defaultPackagePassword()).hasMember(QStringLiteral("Spr/spr3")));
}

void TestBranchExchange::importOfBadItemListsIsRefused_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QString>("problem");

    // %1 and %2 are filled with each record's ID and parent text, unparsed, so bad values such as
    // "x1" reach Main.xml as written.
    const QByteArray item = "<NWRoot><nwName>a</nwName><nwItemID>%1</nwItemID><nwParentID>%2</nwParentID></NWRoot>";
    const auto list = [&](std::initializer_list<std::pair<const char*, const char*>> records) {
        QByteArray main = "<NWMainList>";
        for (const auto& [id, parent] : records)
            main += QString::fromLatin1(item).arg(QLatin1String(id), QLatin1String(parent)).toLatin1();
        return main + "</NWMainList>";
    };
    // Each row's problem is a piece of text the import's error message must contain.
    QTest::newRow("duplicate") << list({{"1", "0"}, {"2", "1"}, {"2", "0"}})
                               << QStringLiteral("two items have the ID 2");
    QTest::newRow("zero") << list({{"1", "0"}, {"0", "1"}}) << QStringLiteral("no valid ID (\"0\")");
    QTest::newRow("negative") << list({{"-4", "0"}}) << QStringLiteral("no valid ID (\"-4\")");
    QTest::newRow("not a number") << list({{"x1", "0"}}) << QStringLiteral("no valid ID (\"x1\")");
    QTest::newRow("its own parent") << list({{"3", "3"}}) << QStringLiteral("item 3 is its own ancestor");
    // Items 2 and 3 are each other's parents, so neither chain reaches parent 0.
    QTest::newRow("circle") << list({{"1", "0"}, {"2", "3"}, {"3", "2"}}) << QStringLiteral("its own ancestor");
    QTest::newRow("no items") << list({}) << QStringLiteral("holds no items");
    QTest::newRow("not xml") << QByteArray("<NWMainList><NWRoot>") << QStringLiteral("Main.xml cannot be read");
}

void TestBranchExchange::importOfBadItemListsIsRefused()
{
    QFETCH(QByteArray, main);
    QFETCH(QString, problem);

    Fixture other;
    const QString file = other.path(QStringLiteral("bad.zxx"));
    writeMembers(file, {{QStringLiteral("Main.xml"), main}});
    Fixture target;
    target.add(QStringLiteral("Here"));
    // Saving first puts the file on disk, and its bytes into the snapshot taken next.
    target.save();
    const Snapshot before(target.package);
    const ImportedBranch imported = ImportPackage(target.package, 1, file);
    QVERIFY(!imported.ok);
    QVERIFY2(imported.error.contains(problem), qPrintable(imported.error));
    // The message has to name the file that was refused.
    QVERIFY2(imported.error.contains(file), qPrintable(imported.error));
    // A refusal must leave the package in memory, its counters and its file on disk exactly as
    // they were.
    QVERIFY(Snapshot(target.package) == before);
}

// A member that cannot be read, a full disk, a cancel: the package in memory and on disk is as it
// was, and the next import still gets the IDs the failed one would have had.
void TestBranchExchange::importThatFailsHalfwayChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("damaged member") << QStringLiteral("damaged");
    QTest::newRow("full disk") << QStringLiteral("disk");
    QTest::newRow("cancelled") << QStringLiteral("cancel");
    QTest::newRow("member listed but missing") << QStringLiteral("missing");
    QTest::newRow("exception while a member is read") << QStringLiteral("exception");
}

void TestBranchExchange::importThatFailsHalfwayChangesNothing()
{
    QFETCH(QString, how);

    Fixture source;
    const TNodeData root = source.add(QStringLiteral("Root"), "Folder/Directory");
    for (int i = 0; i < 5; ++i) {
        const TNodeData doc = source.add(QStringLiteral("Doc %1").arg(i), "Document", root.ItemID);
        // Five members of 2000 to 2004 bytes of noise, which do not compress, so copying them
        // writes a known amount of data.
        source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(doc.ItemID), noise(2000 + i));
    }
    source.save();
    const QString exported = source.path(QStringLiteral("five.zxx"));
    QVERIFY(ExportBranch(source.package, root.ItemID, exported).ok);

    Fixture target;
    target.add(QStringLiteral("Here"));
    target.member(QStringLiteral("\\Rich\\rch1.Mzx"), "{\\rtf1 mine}");
    target.save();
    const Snapshot before(target.package);

    TransferControl control;
    // The plan is made from the intact file before any damage is done, so the failure arises only
    // while commitImportMembers copies the members.
    BranchImportPlan plan = planImport(target.package, 1, exported);
    QVERIFY2(plan.ok, qPrintable(plan.error));
    if (how == QLatin1String("damaged"))
        damageMember(exported, "Rich/rch4.Mzx");
    else if (how == QLatin1String("disk"))
        PackageArchive::failWritesAfterForTesting(3000);
    else if (how == QLatin1String("cancel"))
        control.cancelRequested = true;
    else if (how == QLatin1String("exception"))
        throwInNextMemberCopyForTesting(true);
    else
        plan.job.copies.push_back({QStringLiteral("Rich/rch99.Mzx"), QStringLiteral("Rich/rch77.Mzx")});
    const Outcome committed = commitImportMembers(plan, &control);
    PackageArchive::failWritesAfterForTesting(-1);
    throwInNextMemberCopyForTesting(false);
    QVERIFY(!committed.ok);
    QVERIFY2(committed.error.contains(QLatin1String("Nothing was imported")), qPrintable(committed.error));
    if (how == QLatin1String("exception"))
        QVERIFY2(committed.error.contains(QLatin1String("out of memory")), qPrintable(committed.error));
    if (how == QLatin1String("damaged"))
        QVERIFY2(committed.error.contains(QLatin1String("rch4.Mzx")), qPrintable(committed.error));
    if (how == QLatin1String("cancel"))
        QVERIFY2(committed.error.contains(PackageArchive::cancelledProblem()), qPrintable(committed.error));
    // The snapshot must be unchanged, so the failed import consumed no counter values and the next
    // import gets the IDs this one would have had.
    QVERIFY(Snapshot(target.package) == before);
    // Exactly one file, the target package itself, may remain in its folder.
    QCOMPARE(QDir(target.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no work file left
}

void TestBranchExchange::failedExportLeavesAnExistingFileIntact()
{
    Fixture source;
    const TNodeData root = source.add(QStringLiteral("Root"), "Folder/Directory");
    const TNodeData doc = source.add(QStringLiteral("Doc"), "Document", root.ItemID);
    source.member(QStringLiteral("\\Rich\\rch%1.Mzx").arg(doc.ItemID), noise(4000));
    source.save();

    // An existing file with known bytes, so the test can check that a failed export leaves it as
    // it was.
    const QString existing = source.path(QStringLiteral("existing.zxx"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("what was there before");
    file.close();

    PackageArchive::failWritesAfterForTesting(1000);
    const BranchExported onFullDisk = ExportBranch(source.package, root.ItemID, existing);
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!onFullDisk.ok);
    // The message names either the destination or the source's folder.
    QVERIFY2(onFullDisk.error.contains(existing) || onFullDisk.error.contains(source.dir.path()),
             qPrintable(onFullDisk.error));
    QCOMPARE(fileBytes(existing), QByteArray("what was there before"));

    // Damaging the source's stored member makes the export fail while it reads it, and the message
    // names that member.
    damageMember(source.package.path(), "Rich/rch2.Mzx");
    const BranchExported damaged = ExportBranch(source.package, root.ItemID, existing);
    QVERIFY(!damaged.ok);
    QVERIFY2(damaged.error.contains(QLatin1String("rch2.Mzx")), qPrintable(damaged.error));
    QCOMPARE(fileBytes(existing), QByteArray("what was there before"));
    // Only the source package and existing.zxx remain in the folder.
    QCOMPARE(QDir(source.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Exporting onto the package's own open file is refused with a message about the open package.
    const BranchExported overItself = ExportBranch(source.package, root.ItemID, source.package.path());
    QVERIFY(!overItself.ok);
    QVERIFY(overItself.error.contains(QLatin1String("open package")));
}

// Q_OBJECT is declared in this .cpp file, so its moc output is included here, and
// QTEST_GUILESS_MAIN supplies a main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestBranchExchange)
#include "tst_branchexchange.moc"
