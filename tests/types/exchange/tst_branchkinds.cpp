/*
 * Builds a branch holding one item of each kind, each written through its own storage, then
 * exports it and imports the export twice into a second package that already has a calendar entry
 * of its own. The second package is saved and reopened, and what every storage reads there is
 * compared with what it read in the source. contentOf gathers those readings into a BranchContent
 * from item IDs listed in branch order, blanking the numbers each package assigns so that copies
 * compare equal. writeFile makes the files the archive item takes in. The test ends by checking
 * that calendar and archive entries keep distinct IDs across both copies and the target's own
 * calendar.
 */
#include "TestPackages.h"

#include "store/BranchExport.h"
#include "store/BranchImport.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "types/archive/ArchiveStorage.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/contacts/ContactStorage.h"
#include "types/rich/RichStorage.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"
#include "types/syntax/SyntaxStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;
using namespace nw::test;

namespace {

// The items of a branch as their kinds' storages read them, IDs of entries and sources left out:
// what a user sees of each item, whichever package holds it.
struct BranchContent
{
    QByteArray documentRtf;
    // Read from the document together with its RTF; it is compared between readings, never against
    // a fixed number.
    std::optional<int> caretLine;
    QByteArray protectedRtf;
    Contact contact;
    // Each EntryID is set to 0 by contentOf, so only the numbers a package assigns differ between
    // readings.
    std::vector<TCalNodeData> entries;
    // Each SourceID is set to 0 by contentOf, after the source's file has been read.
    std::vector<ICalSource> sources;
    // Bytes of the first source's file only; stays empty when there is no source or the read gives
    // no bytes.
    QByteArray sourceFile;
    QString syntaxText;
    SheetCells cells;
    std::vector<QString> archiveNames;
    // Bytes of the last archive entry after extraction; empty when there are no entries or the
    // extraction fails.
    QByteArray archiveFile;
    // Raw bytes of the catalog member; a missing member gives an empty array.
    QByteArray catalog;
    // In the same order as the ids passed to contentOf.
    QStringList captions;
};

// The items in branch order: folder, document, protected document, contact, calendar, syntax,
// sheet, archive, catalog.
BranchContent contentOf(Package& package, const std::vector<qint32>& ids, const QString& extractTo)
{
    // Each fixed index below assumes ids lists the items in the order the test adds them; the
    // folder at index 0 is read only for its caption.
    BranchContent content;
    std::vector<TNodeData> items;
    for (qint32 id : ids) {
        items.push_back(*ReadItemRecordById(id, package.mainList()));
        content.captions << items.back().Caption;
    }
    const RichStorage::Content document = RichStorage(package).ShowItem(items[1]);
    content.documentRtf = document.rtf;
    content.caretLine = document.caretLine;
    content.protectedRtf = RichStorage(package).ShowItem(items[2]).rtf;
    content.contact = ContactStorage(package).ShowItem(items[3]).contact;
    CalendarStorage calendar(package);
    content.entries = calendar.entries(items[4]);
    // Blanked so that the two imported copies, whose entries get fresh numbers, read the same as
    // the original.
    for (TCalNodeData& entry : content.entries)
        entry.EntryID = 0;
    CalendarSources sources(package);
    content.sources = sources.sources(items[4].ItemID);
    if (!content.sources.empty())
        content.sourceFile = sources.file(items[4].ItemID, content.sources[0].SourceID).bytes.value_or(QByteArray());
    for (ICalSource& source : content.sources)
        source.SourceID = 0;
    content.syntaxText = SyntaxStorage(package).ShowItem(items[5]).text;
    SpreadStorage(package).ShowItem(items[6], content.cells);
    ArchiveStorage archive(package);
    const std::vector<rArchive> entries = archive.ShowItem(items[7].ItemID);
    for (const rArchive& entry : entries)
        content.archiveNames.push_back(entry.FileName);
    // Only the last entry is extracted, over the path in extractTo; in the test that entry is the
    // 70000-byte file.
    if (!entries.empty() && archive.ExtractEntry(entries.back(), extractTo).ok)
        content.archiveFile = fileBytes(extractTo);
    // The member name is built from the catalog item's own ID, so every copy reads its own member.
    content.catalog = package.readMember(QStringLiteral("Cat\\ct%1.xml").arg(items[8].ItemID)).bytes.value_or("");
    return content;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // The path is returned whether or not the file could be opened.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class TestBranchKinds : public QObject
{
    Q_OBJECT

private slots:
    void everyKindReadsTheSameAfterExportAndImport();
};

// Each kind built through its own storage, exported, imported twice into another package, and
// read back through the storages of a package opened afresh: every item shows what it showed,
// the protected document only with its password, and the second copy has IDs of its own.
void TestBranchKinds::everyKindReadsTheSameAfterExportAndImport()
{
    // Holds both packages, the files the archive takes in, and the extraction targets.
    QTemporaryDir dir;
    Package source(packageOptions());
    QVERIFY(source.OpenPackage(dir.filePath(QStringLiteral("source.zxx"))).ok);
    const TNodeData branch = addItem(source, QStringLiteral("Branch"), QStringLiteral("Folder/Directory"));
    std::vector<TNodeData> items{branch};
    // Each added item goes under the branch and onto items, so items ends up in the order
    // contentOf indexes; only the protected document passes a password.
    const auto add = [&](const char* caption, const char* type, const QString& password = {}) {
        items.push_back(
            addItem(source, QString::fromLatin1(caption), QString::fromLatin1(type), branch.ItemID, password));
        return items.back();
    };
    const TNodeData doc = add("Doc", "Document");
    QVERIFY(RichStorage(source).StoreItem(doc, "{\\rtf1\\ansi Hello {\\b world}\\par}", 1, 3).ok);
    const TNodeData secret = add("Secret", "Document", QStringLiteral("pw"));
    QVERIFY(RichStorage(source).StoreItem(secret, "{\\rtf1\\ansi hidden\\par}", 0, 0).ok);
    TNodeData person = add("Ann", "Contact");
    Contact contact;
    contact.name = QStringLiteral("Ann");
    contact.surname = QStringLiteral("Lee");
    contact.imageType = QStringLiteral(".png");
    contact.image = QByteArray("\x89PNG\r\n\x1a\n-picture-", 18);
    contact.emails = {QStringLiteral("ann@example.org"), QStringLiteral("a.lee@example.org")};
    QVERIFY(ContactStorage(source).StoreItem(person, contact, 0).ok);
    TNodeData cal = add("Cal", "Calendar");
    CalendarStorage calendar(source);
    // The calendar's record is made before any entry is appended to it.
    calendar.findOrCreateRecord(cal.ItemID);
    for (const char* name : {"Dentist", "Trip"}) {
        TCalNodeData entry;
        entry.Name = QString::fromLatin1(name);
        entry.DateStart = entry.DateEnd = QStringLiteral("2024\\05\\17");
        QVERIFY(calendar.AppendEntry(cal, entry));
    }
    ICalSource feed;
    feed.Name = QStringLiteral("Feed");
    feed.Source = QStringLiteral("/home/ann/feed.ics");
    // The source is stored along with the contents of its file; sources == later compares its name
    // and path across packages.
    QVERIFY(CalendarSources(source).addSource(cal.ItemID, feed, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n").ok);
    const TNodeData code = add("Code", "Syntax Highlighter");
    QVERIFY(SyntaxStorage(source).StoreItem(code, QStringLiteral("int main();\nreturn 0;")).ok);
    const TNodeData sheet = add("Sheet", "Spreadsheet");
    SheetCells cells;
    // A formula text, a plain text and a column width, all compared through SheetCells ==.
    cells.setText(0, 1, QStringLiteral("=1+2"));
    cells.setText(2, 3, QStringLiteral("text"));
    cells.setColumnWidth(2, 140);
    QVERIFY(SpreadStorage(source).StoreItem(sheet, cells).ok);
    const TNodeData files = add("Files", "Archive");
    // Two files go in; the second, being last, is the one contentOf extracts and compares.
    QVERIFY(ArchiveStorage(source).AddEntry(writeFile(dir, QStringLiteral("a.txt"), "first"), files.ItemID).ok);
    QVERIFY(ArchiveStorage(source)
                .AddEntry(writeFile(dir, QStringLiteral("b.bin"), QByteArray(70000, 'b')), files.ItemID)
                .ok);
    const TNodeData discs = add("Discs", "Catalog");
    // The catalog has no storage here, so its content is written straight in as a package member.
    QVERIFY(
        source.writeMember({QStringLiteral("\\Cat\\ct%1.xml").arg(discs.ItemID), "<Catalog><Group/></Catalog>"}).ok);
    QVERIFY(source.SavePackage(withoutExtension(source.path())).ok);

    std::vector<qint32> sourceIds;
    for (const TNodeData& item : items)
        sourceIds.push_back(item.ItemID);
    const BranchContent original = contentOf(source, sourceIds, dir.filePath(QStringLiteral("out1")));
    // These checks make sure the original readings are not empty, so equal copies show the content
    // came across rather than that both sides read nothing.
    QCOMPARE(original.protectedRtf, QByteArray("{\\rtf1\\ansi hidden\\par}"));
    QCOMPARE(original.archiveFile, QByteArray(70000, 'b'));
    QVERIFY(!original.sourceFile.isEmpty());

    const QString exported = dir.filePath(QStringLiteral("branch.zxx"));
    const BranchExported done = ExportBranch(source, branch.ItemID, exported);
    QVERIFY2(done.ok, qPrintable(done.error));
    // Nothing was deciphered on the way.
    QVERIFY(!readMember(exported, QStringLiteral("Rich/rch3.Mzx")).contains("hidden"));

    Package target(packageOptions());
    QVERIFY(target.OpenPackage(dir.filePath(QStringLiteral("target.zxx"))).ok);
    const TNodeData home = addItem(target, QStringLiteral("Home"), QStringLiteral("Folder/Directory"));
    // The target has entries of its own, so the imported ones must not take their numbers.
    TNodeData own = addItem(target, QStringLiteral("Own"), QStringLiteral("Calendar"), home.ItemID);
    CalendarStorage(target).findOrCreateRecord(own.ItemID);
    QVERIFY(CalendarStorage(target).AppendEntry(own, TCalNodeData()));
    // The same export goes in twice under the same folder; the second copy must get IDs of its
    // own.
    const ImportedBranch first = ImportPackage(target, home.ItemID, exported);
    const ImportedBranch second = ImportPackage(target, home.ItemID, exported);
    QVERIFY2(first.ok && second.ok, qPrintable(first.error + second.error));
    QVERIFY(target.SavePackage(withoutExtension(target.path())).ok);

    // A fresh package reads only what was saved, not what the import left in memory.
    Package reopened(packageOptions());
    QVERIFY(reopened.OpenPackage(target.path()).ok);
    for (const ImportedBranch* copy : {&first, &second}) {
        std::vector<qint32> ids;
        // A copy's item IDs are taken as consecutive from its top-level folder's ID, in branch
        // order.
        for (qint32 i = 0; i < qint32(items.size()); ++i)
            ids.push_back(copy->topLevel[0].data.ItemID + i);
        const BranchContent copied = contentOf(reopened, ids, dir.filePath(QStringLiteral("out2")));
        QCOMPARE(copied.captions, original.captions);
        QCOMPARE(copied.documentRtf, original.documentRtf);
        QCOMPARE(copied.caretLine, original.caretLine);
        QCOMPARE(copied.protectedRtf, original.protectedRtf);
        // Contact == covers the image and both email addresses too.
        QVERIFY(copied.contact == original.contact);
        // Entries are compared by count and name only, since their IDs were blanked.
        QCOMPARE(copied.entries.size(), original.entries.size());
        for (size_t i = 0; i < copied.entries.size(); ++i)
            QCOMPARE(copied.entries[i].Name, original.entries[i].Name);
        QVERIFY(copied.sources == original.sources);
        QCOMPARE(copied.sourceFile, original.sourceFile);
        QCOMPARE(copied.syntaxText, original.syntaxText);
        QVERIFY(copied.cells == original.cells);
        QCOMPARE(copied.archiveNames, original.archiveNames);
        QCOMPARE(copied.archiveFile, original.archiveFile);
        QCOMPARE(copied.catalog, original.catalog);
        QVERIFY(ReadItemRecordById(ids[2], reopened.mainList())->isProtected());
    }

    // Each copy's entries, sources and archive entries have numbers of their own.
    std::set<qint32> entryIds;
    // The null pointer stands for the target's own calendar, read from the record kept in own.
    for (const ImportedBranch* copy : {&first, &second, static_cast<const ImportedBranch*>(nullptr)}) {
        // Offset 4 is the calendar's place in branch order.
        const TNodeData item = copy ? *ReadItemRecordById(copy->topLevel[0].data.ItemID + 4, reopened.mainList()) : own;
        for (const TCalNodeData& entry : CalendarStorage(reopened).entries(item))
            QVERIFY2(entryIds.insert(entry.EntryID).second, qPrintable(QString::number(entry.EntryID)));
    }
    // Two entries in each of the two copies plus the target's own entry make 5.
    QCOMPARE(entryIds.size(), size_t(5));
    std::set<qint32> archiveIds;
    for (const ImportedBranch* copy : {&first, &second}) {
        for (const rArchive& entry : ArchiveStorage(reopened).ShowItem(copy->topLevel[0].data.ItemID + 7))
            QVERIFY(archiveIds.insert(entry.ItemID).second);
    }
    // Two archive entries in each of the two copies make 4.
    QCOMPARE(archiveIds.size(), size_t(4));
}

QTEST_MAIN(TestBranchKinds)
#include "tst_branchkinds.moc"
