/*
 * Tests SpreadStorage, which keeps each sheet's cells in a package member named by memberName and
 * its column widths in the records of the Spread.xml part, base64-encoded as CR LF lines. init
 * opens a fresh package in a temporary directory with one Spreadsheet item and saves it. Stored
 * widths stay in memory until SavePackage, which commits them together with the item list, so a
 * failed save leaves the file unchanged and a later save writes both. Tests also cover size
 * limits, failing writes, a damaged part kept byte for byte, and widths that must not carry over
 * to another package.
 */
#include "TestPackages.h"

#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"

#include "store/Base64.h"
#include "store/ContentMembers.h"
#include "store/ItemRecords.h"
#include "store/PackageArchive.h"

#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

SheetCells sampleSheet()
{
    SheetCells cells;
    cells.setText(0, 1, QStringLiteral("Name"));
    cells.setText(1, 1, QStringLiteral("caf\u00e9"));
    cells.setText(1, 2, QStringLiteral("=2*3"));
    cells.setText(6, 7, QStringLiteral("corner")); // 7 rows, 8 columns
    cells.setColumnWidth(1, 120);
    cells.setColumnWidth(7, 33);
    return cells;
}

} // namespace

class TestSpreadStorage : public QObject
{
    Q_OBJECT

private slots:
    void memberNamesAreContentMembers();
    void init();
    void widthTextIsBase64OfCrLfLines();
    void applyingWidths_data();
    void applyingWidths();
    void sheetSurvivesThePackage();
    void storingAgainUpdatesTheFirstRecord();
    void newSheetIsFiveBySixWithItsRecordWidths();
    void sheetBeyondTheLimitsIsRefused();
    void failedMemberWriteLeavesTheRecord();
    void unparsablePartIsKeptByteForByte();
    void widthsAndItemListShareTheSaveCommit_data();
    void widthsAndItemListShareTheSaveCommit();
    void widthsNeverReachAnotherPackage_data();
    void widthsNeverReachAnotherPackage();

private:
    // SavePackage is given the path without its extension.
    QString path() const { return dir_->filePath(QStringLiteral("sheets.zxx")); }
    QByteArray spreadXml() const { return test::readMember(path(), QStringLiteral("Spread.xml")); }
    bool savePackage() { return package_->SavePackage(withoutExtension(path())).ok; }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    TNodeData sheet_;
    // The ID that init's item received, used to name its member and find its record.
    qint32 itemId_ = 0;
};

void TestSpreadStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(path()).ok);
    sheet_ = test::addItem(*package_, QStringLiteral("sheet"), QStringLiteral("Spreadsheet"));
    itemId_ = sheet_.ItemID;
    QVERIFY(package_->SavePackage(withoutExtension(path())).ok);
}

void TestSpreadStorage::widthTextIsBase64OfCrLfLines()
{
    const QString text = SpreadStorage::encodeWidths({20, 64, 120});
    // Each width is written as decimal text followed by CR LF, the last line included, before
    // base64 encoding.
    QCOMPARE(base64Bytes(text), QByteArray("20\r\n64\r\n120\r\n"));
    QCOMPARE(SpreadStorage::decodeWidths(text), QStringList({"20", "64", "120"}));

    // MIME lines: at most 76 characters, CR LF between them, none after the last.
    const std::vector<int> many(60, 1234);
    // 60 lines of "1234\r\n" are 360 bytes, which base64 turns into 480 characters and so into
    // seven lines of at most 76.
    const QString wrapped = SpreadStorage::encodeWidths(many);
    const QStringList lines = wrapped.split(QStringLiteral("\r\n"));
    QVERIFY(lines.size() > 1);
    for (const QString& line : lines)
        QVERIFY(line.size() <= 76 && !line.isEmpty());
    QCOMPARE(SpreadStorage::decodeWidths(wrapped).size(), 60);
    // An empty text decodes to no lines at all.
    QCOMPARE(SpreadStorage::decodeWidths(QString()), QStringList());
}

void TestSpreadStorage::applyingWidths_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("widths"); // of a 6-column sheet

    // Line i sets the width of column i, starting with column 0.
    QTest::newRow("all columns") << QStringList{"25", "70", "80", "90", "100", "110"}
                                 << QList<int>{25, 70, 80, 90, 100, 110};
    // Columns without a line keep their default widths.
    QTest::newRow("fewer lines") << QStringList{"25", "70"} << QList<int>{25, 70, 64, 64, 64, 64};
    // The seventh line has no column in a 6-column sheet and is ignored.
    QTest::newRow("more lines") << QStringList{"1", "2", "3", "4", "5", "6", "7"} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("bad widths keep the default, later ones apply")
        << QStringList{"x", "", "-5", "99999", "12.5", " 77 "} << QList<int>{20, 64, 64, 64, 64, 77};
}

void TestSpreadStorage::applyingWidths()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, widths);
    SheetCells cells;
    SpreadStorage::applyWidths(lines, cells);
    QCOMPARE(QList<int>(cells.columnWidths().begin(), cells.columnWidths().end()), widths);
}

void TestSpreadStorage::sheetSurvivesThePackage()
{
    const SheetCells stored = sampleSheet();
    {
        SpreadStorage storage(*package_);
        QVERIFY(storage.LoadPart().ok);
        QVERIFY(storage.StoreItem(sheet_, stored).ok);
        QVERIFY(savePackage());
    }
    // The member is named Spr/spr followed by the item ID, and its bytes end with the last cell's
    // text and a \x01 separator.
    QVERIFY(test::readMember(path(), QStringLiteral("Spr/spr%1").arg(itemId_)).endsWith("corner\x01"));
    QVERIFY(spreadXml().startsWith("<NWSpreadList><NWRoot><nwItemID>0</nwItemID><nwTreeID>"));

    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path()).ok);
    SpreadStorage storage(reopened);
    QVERIFY(storage.LoadPart().ok);
    SheetCells loaded;
    const SpreadStorage::SheetRead outcome = storage.ShowItem(sheet_, loaded);
    QVERIFY(outcome.ok);
    // memberFound tells a sheet read from its member apart from one set up fresh.
    QVERIFY(outcome.memberFound);
    QCOMPARE(loaded, stored);
}

void TestSpreadStorage::storingAgainUpdatesTheFirstRecord()
{
    // An older writer left two records for the sheet: the first one is read and updated.
    const QString first = SpreadStorage::encodeWidths({20, 11});
    const QString second = SpreadStorage::encodeWidths({20, 22});
    test::writeMembers(path(), {{QStringLiteral("Spread.xml"),
                                 QStringLiteral("<NWSpreadList><NWRoot><nwItemID>0</nwItemID><nwTreeID>%1</nwTreeID>"
                                                "<nwWidths>%2</nwWidths></NWRoot><NWRoot><nwItemID>0</nwItemID>"
                                                "<nwTreeID>%1</nwTreeID><nwWidths>%3</nwWidths></NWRoot>"
                                                "</NWSpreadList>")
                                     .arg(itemId_)
                                     .arg(first, second)
                                     .toUtf8()}});
    SpreadStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    // FindRecord returns the first record for an ID, and for an ID with no record it returns one
    // whose TreeID is 0.
    QCOMPARE(SpreadStorage::FindRecord(*storage.partIfLoaded(), itemId_).Widths, first);
    QCOMPARE(SpreadStorage::FindRecord(*storage.partIfLoaded(), itemId_ + 1).TreeID, 0);

    SheetCells cells;
    cells.setColumnWidth(1, 99);
    QVERIFY(storage.StoreItem(sheet_, cells).ok);
    cells.setColumnWidth(1, 98);
    // Both stores update the first record, so its old widths vanish while the second record is
    // kept and the count stays at 2.
    QVERIFY(storage.StoreItem(sheet_, cells).ok);
    QVERIFY(savePackage());

    const QByteArray xml = spreadXml();
    QCOMPARE(xml.count("<NWRoot>"), 2);
    QVERIFY(xml.contains(SpreadStorage::encodeWidths(cells.columnWidths()).toLatin1()));
    QVERIFY(xml.contains(second.toLatin1()));
    QVERIFY(!xml.contains(first.toLatin1()));
}

void TestSpreadStorage::newSheetIsFiveBySixWithItsRecordWidths()
{
    SpreadStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    // A record with widths is added, but no member is written for the item.
    SpreadStorage::StoreRecord(*storage.partIfLoaded(), {itemId_, 0, SpreadStorage::encodeWidths({20, 150})});

    SheetCells cells = sampleSheet();
    // The sheet passed in is filled beforehand to show that ShowItem replaces all of it.
    const SpreadStorage::SheetRead outcome = storage.ShowItem(sheet_, cells);
    QVERIFY(outcome.ok);
    QVERIFY(!outcome.memberFound);
    // Without a member the sheet is reset to 5 rows and 6 columns, taking width 150 from the
    // record for column 1 and leaving column 2, which the record lacks, at 64.
    QCOMPARE(cells.rowCount(), 5);
    QCOMPARE(cells.columnCount(), 6);
    QCOMPARE(cells.text(1, 1), QString());
    QCOMPARE(cells.columnWidth(1), 150);
    QCOMPARE(cells.columnWidth(2), 64);
}

void TestSpreadStorage::sheetBeyondTheLimitsIsRefused()
{
    // 10,000 by 10,000 cells in twenty kilobytes of separators.
    const QByteArray crafted = QByteArray(9'999, '\0') + QByteArray(10'000, '\x01');
    test::writeMembers(path(), {{SpreadStorage::memberName(itemId_), crafted}});
    SpreadStorage storage(*package_);
    SheetCells cells;
    // No LoadPart is called here: the member is read and refused by its size before any cell is
    // filled.
    const SpreadStorage::SheetRead outcome = storage.ShowItem(sheet_, cells);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(QLatin1String("Spr\\spr")) &&
                 outcome.error.contains(QLatin1String("10000 rows and 10000 columns")),
             qPrintable(outcome.error));
    QCOMPARE(cells, SheetCells());
}

void TestSpreadStorage::failedMemberWriteLeavesTheRecord()
{
    SpreadStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    // Writes fail from the first byte; the setting is cleared before any check, so a failed check
    // cannot leave it on for later tests.
    PackageArchive::failWritesAfterForTesting(0);
    const Outcome outcome = storage.StoreItem(sheet_, sampleSheet());
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains(QStringLiteral("sheets.zxx")));
    // No record is added when the member write fails, and no member is left behind.
    QCOMPARE(SpreadStorage::FindRecord(*storage.partIfLoaded(), itemId_).TreeID, 0);
    QVERIFY(test::readMember(path(), QStringLiteral("Spr/spr%1").arg(itemId_)).isEmpty());
}

void TestSpreadStorage::unparsablePartIsKeptByteForByte()
{
    // The XML is cut off inside an end tag, so it cannot be parsed.
    const QByteArray damaged("<NWSpreadList><NWRoot><nwTreeID>1</nwTre");
    test::writeMembers(path(), {{QStringLiteral("Spread.xml"), damaged}});

    SpreadStorage storage(*package_);
    const Outcome problem = storage.LoadPart();
    QVERIFY(problem.error.contains(QStringLiteral("Spread.xml")));
    QVERIFY(storage.partIfLoaded()->isDamaged());
    QVERIFY(storage.LoadPart().ok); // reported once
    // Once per package, however many users the part has.
    QVERIFY(SpreadStorage(*package_).LoadPart().ok);

    // Storing into a damaged part still succeeds, and the save writes the part's bytes exactly as
    // they were read.
    QVERIFY(storage.StoreItem(sheet_, sampleSheet()).ok);
    QVERIFY(savePackage());
    QCOMPARE(spreadXml(), damaged);

    SheetCells loaded;
    QVERIFY(storage.ShowItem(sheet_, loaded).ok);
    // ShowItem still reads the cells from their member while the part stays damaged.
    QCOMPARE(loaded.text(6, 7), QStringLiteral("corner"));
}

void TestSpreadStorage::widthsAndItemListShareTheSaveCommit_data()
{
    QTest::addColumn<qint64>("failAfter"); // bytes written before the disk fills

    QTest::newRow("at the first byte") << qint64(0);
    QTest::newRow("part way") << qint64(300);
    // 1 << 30 bytes is more than this save writes, so the failure comes only at the commit.
    QTest::newRow("at the commit") << (qint64(1) << 30);
}

void TestSpreadStorage::widthsAndItemListShareTheSaveCommit()
{
    QFETCH(qint64, failAfter);

    SpreadStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    const SheetCells cells = sampleSheet();
    QVERIFY(storage.StoreItem(sheet_, cells).ok);
    const qint32 second = test::addItem(*package_, QStringLiteral("second"), QStringLiteral("Spreadsheet")).ItemID;
    QVERIFY(spreadXml().isEmpty()); // the widths wait for the package save
    const QByteArray before = test::fileBytes(path());

    PackageArchive::failWritesAfterForTesting(failAfter);
    const SaveOutcome failed = package_->SavePackage(withoutExtension(path()));
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!failed.ok);
    // Whatever the point of failure, the package file keeps the bytes it had before the save.
    QCOMPARE(test::fileBytes(path()), before);

    // The change stayed in memory: the next save writes both parts.
    QVERIFY(savePackage());
    const XmlPart written = XmlPart::fromStoredBytes(spreadXml(), "NWSpreadList");
    QVERIFY(!written.isDamaged());
    QCOMPARE(SpreadStorage::FindRecord(written, itemId_).Widths, SpreadStorage::encodeWidths(cells.columnWidths()));
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(path()).ok);
    // The second item reaches the item list in the same save as the widths.
    QCOMPARE(FindItemRecord(second, reopened.mainList()).ItemID, second);
}

void TestSpreadStorage::widthsNeverReachAnotherPackage_data()
{
    QTest::addColumn<bool>("startNew"); // the New command's way, or Open's

    QTest::newRow("another package opened") << false;
    QTest::newRow("a new package started") << true;
}

void TestSpreadStorage::widthsNeverReachAnotherPackage()
{
    QFETCH(bool, startNew);

    // The other package's sheet has the same ID.
    const QString otherPath = dir_->filePath(startNew ? QStringLiteral("new.zxx") : QStringLiteral("other.zxx"));
    if (!startNew) {
        Package other(test::packageOptions());
        QVERIFY(other.OpenPackage(otherPath).ok);
        QCOMPARE(test::addItem(other, QStringLiteral("other"), QStringLiteral("Spreadsheet")).ItemID, itemId_);
        QVERIFY(other.SavePackage(withoutExtension(otherPath)).ok);
    }
    SpreadStorage storage(*package_);
    QVERIFY(storage.LoadPart().ok);
    SheetCells cells;
    cells.setColumnWidth(2, 133);
    // The width is stored in the first package's memory but never saved there.
    QVERIFY(storage.StoreItem(sheet_, cells).ok);

    if (startNew)
        package_->ResetPackage();
    QVERIFY(package_->OpenPackage(otherPath).ok);
    // Opening another package unloads the spreadsheet part, and the storage object no longer sees
    // one.
    QVERIFY(!package_->isTypePartLoaded(SpreadsheetItem));
    QCOMPARE(storage.partIfLoaded(), nullptr);
    if (startNew)
        QCOMPARE(test::addItem(*package_, QStringLiteral("new"), QStringLiteral("Spreadsheet")).ItemID, itemId_);

    SheetCells loaded;
    QVERIFY(storage.ShowItem(sheet_, loaded).ok);
    // The new package's sheet with the same ID must not pick up the width of 133.
    QCOMPARE(loaded.columnWidth(2), SheetCells::defaultColumnWidth);
    QVERIFY(package_->SavePackage(withoutExtension(otherPath)).ok);
    // The other package saves an empty record list.
    QCOMPARE(test::readMember(otherPath, QStringLiteral("Spread.xml")), QByteArray("<NWSpreadList/>\r\n"));
    QVERIFY(spreadXml().isEmpty()); // the first package was never saved with them either
}

void TestSpreadStorage::memberNamesAreContentMembers()
{
    // What compaction and the ID counter take for this kind's content must be what it writes.
    for (const qint32 id : {1, 42, 2147483647}) {
        // For each of the IDs 1, 42 and the largest qint32, the member name must parse back to
        // that ID.
        QCOMPARE(itemIdOfContentMember(SpreadStorage::memberName(id)), std::optional<qint32>(id));
        // The writer name has one extra leading character, which mid(1) removes before parsing.
        QCOMPARE(itemIdOfContentMember(SpreadStorage::memberWriterName(id).mid(1)), std::optional<qint32>(id));
    }
}

QTEST_MAIN(TestSpreadStorage)
#include "tst_spreadstorage.moc"
