/*
 * Tests for ItemSearch, run against one package that holds an item of every searchable kind.
 * initTestCase builds that package, saves it and opens it again. findNext is driven by a table:
 * the search options, the item to start after, whether the Secret item is unlocked, and the
 * caption, kind name and place of the expected result. The other slots check listing every hit,
 * reading stored content, damaged members, worker read-ahead, early stopping and RTF pre-checks,
 * several of them in their own temporary packages. Two slots change the shared package, so later
 * slots depend on them restoring or deleting what they add.
 */
#include "TestPackages.h"

#include "types/archive/ArchiveStorage.h"
#include "types/calendar/CalendarStorage.h"
#include "types/catalog/CatalogStorage.h"
#include "types/contacts/ContactStorage.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfWriter.h"
#include "types/search/ItemSearch.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"
#include "types/syntax/SyntaxStorage.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Password given to the Secret item when it is added; the findNext cases unlock Secret through
// their access callback, not by this value.
const QString secretPassword = QStringLiteral("open sesame");

// Turns plain text into RTF with a default QFont, so stored documents, contact addresses and
// calendar descriptions hold RTF like real content.
QByteArray rtfOf(const QString& text)
{
    return RtfWriter::writePlainText(text, QFont());
}

struct Found
{
    QString caption; // empty: nothing found
    QString kind;
    QString place;
};

} // namespace

// Lets SearchOptions be a QTest column type, which findNext_data's addColumn and findNext's QFETCH
// need.
Q_DECLARE_METATYPE(SearchOptions)

class TestItemSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findNext_data();
    void findNext();
    void findAllListsEveryHitWithItsPath();
    void findAllReadsTheContentOfTheFile();
    void deletedAndNewItemsAsTheTreeHasThem();
    void aDamagedMemberIsNoMatchAndIsNoted();
    void manyDocumentsReadAheadInOrder();
    void stopsWhenTheHandlerSaysSo();
    void rtfIsReadWhereverItsTextMayHold_data();
    void rtfIsReadWhereverItsTextMayHold();

private:
    // Adds an item through the shared test helper and records its caption in ids_; parent 0 puts
    // it at the root, and a non-empty password protects it.
    TNodeData add(const QString& caption, const QString& type, qint32 parent = 0, const QString& password = {});
    // Returns -1 for a caption never added. Captions act as keys, so a second item with the same
    // caption would replace the first one's id.
    qint32 idOf(const QString& caption) const;
    // Collects every hit of a whole-package search; an empty access callback means no protected
    // item is unlocked.
    std::vector<SearchHit> findAll(const SearchOptions& options, const SearchAccess& access = {});

    // Holds the shared package file for every slot that uses package_; it must outlive package_.
    QTemporaryDir dir_;
    std::unique_ptr<Package> package_;
    // Caption to item id for every item added through add(); the tables name items by caption and
    // resolve them here.
    QHash<QString, qint32> ids_;
};

TNodeData TestItemSearch::add(const QString& caption, const QString& type, qint32 parent, const QString& password)
{
    // The returned record keeps the item's ItemID, which callers use as a parent or a store
    // target.
    const TNodeData item = test::addItem(*package_, caption, type, parent, password);
    ids_.insert(caption, item.ItemID);
    return item;
}

qint32 TestItemSearch::idOf(const QString& caption) const
{
    return ids_.value(caption, -1);
}

std::vector<SearchHit> TestItemSearch::findAll(const SearchOptions& options, const SearchAccess& access)
{
    std::vector<SearchHit> hits;
    // The handler returns true so the search goes on after each hit; the problem list is dropped
    // here, and the slots that care about problems call ItemSearch::findAll themselves.
    const QStringList problems = ItemSearch::findAll(*package_, options, access, [&](const SearchHit& hit) {
        hits.push_back(hit);
        return true;
    });
    Q_UNUSED(problems);
    return hits;
}

// One package holding an item of every kind, a protected branch and a few documents, saved and
// opened again, as a search meets a package.
void TestItemSearch::initTestCase()
{
    // Every later step writes into this directory, so the fixture is useless without it.
    QVERIFY(dir_.isValid());
    const QString path = dir_.filePath(QStringLiteral("search.zxx"));
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(path).ok);
    // Shared by the document stores below; each store is expected to reach the file through the
    // SavePackage call that follows.
    RichStorage rich(*package_);

    // Alpha holds both Notes and My Notes, which the whole-word, depth-first and path cases rely
    // on.
    const TNodeData alpha = add(QStringLiteral("Alpha"), QStringLiteral("Folder/Directory"));
    rich.storeItemWithNextSave(add(QStringLiteral("Notes"), QStringLiteral("Document"), alpha.ItemID),
                               rtfOf(QStringLiteral("Meeting notes: budget review\nsecond line")), 0, 0);
    rich.storeItemWithNextSave(add(QStringLiteral("My Notes"), QStringLiteral("Document"), alpha.ItemID),
                               rtfOf(QStringLiteral("my notes here")), 0, 0);
    // Beta doc's text starts with the search word, so it tests a match at character 0. Zulu also
    // holds it, so the no-wrap case has an earlier match it must not return.
    rich.storeItemWithNextSave(add(QStringLiteral("Beta doc"), QStringLiteral("Document")),
                               rtfOf(QStringLiteral("Quartz at the very start")), 0, 0);
    rich.storeItemWithNextSave(add(QStringLiteral("Zulu"), QStringLiteral("Document")),
                               rtfOf(QStringLiteral("the last item holds Quartz too")), 0, 0);

    // Secret is protected and has a child, Under secret. Together they let the tables check
    // unlocked content, skipped passwords and the rule that nothing below a locked item is
    // searched.
    const TNodeData secret = add(QStringLiteral("Secret"), QStringLiteral("Document"), 0, secretPassword);
    rich.storeItemWithNextSave(secret, rtfOf(QStringLiteral("the hidden treasure")), 0, 0);
    rich.storeItemWithNextSave(add(QStringLiteral("Under secret"), QStringLiteral("Document"), secret.ItemID),
                               rtfOf(QStringLiteral("deep treasure too")), 0, 0);

    const TNodeData people = add(QStringLiteral("People"), QStringLiteral("Folder/Directory"));
    ContactStorage contacts(*package_);
    // Jean matches "Paris" only in the City field with exact case, and "Acme" in the company field
    // kept beside the record.
    Contact jean;
    jean.name = QStringLiteral("Jean");
    jean.city = QStringLiteral("Paris");
    jean.addressRtf = rtfOf(QStringLiteral("12 rue de Rivoli"));
    jean.more.company = QStringLiteral("Acme");
    TNodeData jeanItem = add(QStringLiteral("Jean"), QStringLiteral("Contact"), people.ItemID);
    QVERIFY(contacts.StoreItem(jeanItem, jean, 0).ok);
    // Marie puts the same words in other cases, but inside texts (the address and the notes), so
    // case-insensitive containment finds her where exact field equality does not.
    Contact marie;
    marie.name = QStringLiteral("Marie");
    marie.city = QStringLiteral("Lyon");
    marie.addressRtf = rtfOf(QStringLiteral("paris office, second floor"));
    marie.more.notes = QStringLiteral("Worked at ACME\nfor years");
    TNodeData marieItem = add(QStringLiteral("Marie"), QStringLiteral("Contact"), people.ItemID);
    QVERIFY(contacts.StoreItem(marieItem, marie, 0).ok);

    TNodeData diary = add(QStringLiteral("Calendar"), QStringLiteral("Calendar"));
    // The entry name Dentist is what a calendar hit reports as its place; the location and the RTF
    // description are the searched fields.
    TCalNodeData entry;
    entry.Name = QStringLiteral("Dentist");
    entry.Location = QStringLiteral("Harbour Street");
    entry.Description = rtfOf(QStringLiteral("bring the Xylophone forms"));
    entry.DateStart = entry.DateEnd = QStringLiteral("2024\\05\\06");
    QVERIFY(CalendarStorage(*package_).AppendEntry(diary, entry));

    SyntaxStorage(*package_).storeItemWithNextSave(add(QStringLiteral("Code"), QStringLiteral("Syntax Highlighter")),
                                                   QStringLiteral("int frobnicate(void);\n"));
    // First save. The spreadsheet, archive and catalog parts are loaded and stored only after it.
    QVERIFY(package_->SavePackage(withoutExtension(path)).ok);

    SheetCells cells;
    // The findNext table expects the text set at (2, 2) to be reported as place B2.
    cells.setText(2, 2, QStringLiteral("Waldo was here"));
    SpreadStorage sheets(*package_);
    QVERIFY(sheets.LoadPart().ok);
    QVERIFY(sheets.StoreItem(add(QStringLiteral("Sheet"), QStringLiteral("Spreadsheet")), cells).ok);

    const QString file = dir_.filePath(QStringLiteral("zebra-report.pdf"));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    // The file body holds "quartz", but only the archived file name is meant to be searchable; the
    // "archive bytes" case checks that the bytes are not.
    pdf.write("%PDF-1.4 quartz inside the bytes is never searched");
    pdf.close();
    ArchiveStorage archive(*package_);
    QVERIFY(archive.LoadPart().ok);
    QVERIFY(archive.AddEntry(file, add(QStringLiteral("Files"), QStringLiteral("Archive")).ItemID).ok);

    TNodeData disks = add(QStringLiteral("Disks"), QStringLiteral("Catalog"));
    CatalogStorage catalog(*package_);
    QVERIFY(catalog.LoadCatalog(disks).ok);
    const std::optional<rCatalogSub> group = catalog.addGroup(QStringLiteral("Backup"));
    const std::optional<rCatalogSub> folder = catalog.addFolder(*group, QStringLiteral("Photos"));
    std::optional<rCatalogSub> photo = catalog.addFile(*folder, QStringLiteral("holiday.jpg"));
    QVERIFY(photo);
    // Setting Note on the returned copy changes nothing stored; WriteFile puts it back at its
    // group, folder and list indexes so the note can be searched.
    photo->Note = QStringLiteral("Sunset over Corfu");
    QVERIFY(catalog.catalog()->WriteFile(photo->GroupIndex, photo->folderIndex, photo->ListIndex, *photo));
    // A scanned folder: its files are found where they were scanned.
    std::optional<rCatalogSub> music = catalog.addFolder(*group, QStringLiteral("Music"));
    QVERIFY(music);
    // With a Source set, the files of this folder are expected under that path
    // (/media/disc/music/song.ogg) rather than under Backup/Music.
    music->Source = QStringLiteral("/media/disc/music");
    QVERIFY(catalog.catalog()->WriteFolder(music->GroupIndex, music->ListIndex, *music));
    QVERIFY(catalog.addFile(*music, QStringLiteral("song.ogg")));
    // Writes the catalog into the Disks item before the second save makes it part of the file.
    QVERIFY(catalog.StoreItem(disks).ok);
    QVERIFY(package_->SavePackage(withoutExtension(path)).ok);

    // Opened again: nothing of the writing session is left in memory.
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(path).ok);
}

void TestItemSearch::findNext_data()
{
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");

    // Builds SearchOptions for one row; whole words, case sensitivity and skipping passwords all
    // default to off.
    const auto options = [](const char* text, std::set<SearchKind> kinds, bool whole = false,
                            bool caseSensitive = false, bool skip = false) {
        SearchOptions made;
        made.text = QString::fromUtf8(text);
        made.kinds = std::move(kinds);
        made.wholeWords = whole;
        made.caseSensitive = caseSensitive;
        made.skipPasswords = skip;
        return made;
    };
    using K = SearchKind;
    // "captions" searches names only, "documents" adds rich text documents, and "all" turns on
    // every kind, so rows can show that a kind is searched only when ticked.
    const std::set<K> captions{K::Caption};
    const std::set<K> documents{K::Caption, K::Document};
    const std::set<K> all = allSearchKinds();

    // Whole words compare whole captions, and whole words in a document.
    QTest::newRow("whole caption") << options("notes", captions, true) << "Alpha" << false << "Notes"
                                   << "caption"
                                   << "";
    // My Notes fails as a whole caption but its text "my notes here" has "notes" as a whole word,
    // so the hit's kind is document.
    QTest::newRow("whole word in a document") << options("notes", documents, true) << "Alpha" << false << "My Notes"
                                              << "document"
                                              << "";
    QTest::newRow("part of a word is no whole word") << options("note", documents, true) << "Alpha" << false << ""
                                                     << ""
                                                     << "";
    QTest::newRow("part of a caption") << options("note", captions) << "Alpha" << false << "My Notes"
                                       << "caption"
                                       << "";
    QTest::newRow("case counts when asked") << options("NOTES", documents, false, true) << "Alpha" << false << ""
                                            << ""
                                            << "";
    // Starts after Notes; Beta doc is the next match, with "Quartz" at index 0.
    QTest::newRow("text at the first character") << options("quartz", documents) << "Notes" << false << "Beta doc"
                                                 << "document"
                                                 << "";
    // No wrap: from the last item nothing is found, though an earlier item matches.
    QTest::newRow("no wrap at the end") << options("quartz", documents) << "Zulu" << false << ""
                                        << ""
                                        << "";
    // Neither of Alpha's children holds "quartz", so the walk leaves Alpha's subtree and finds
    // Beta doc next.
    QTest::newRow("depth first") << options("quartz", documents) << "Alpha" << false << "Beta doc"
                                 << "document"
                                 << "";
    QTest::newRow("empty text") << options("", all) << "Alpha" << false << ""
                                << ""
                                << "";

    // Contacts: fields equal exactly, the address holds the text in any case.
    QTest::newRow("contact field exactly") << options("Paris", all) << "People" << false << "Jean"
                                           << "contact"
                                           << "City";
    QTest::newRow("contact field in another case") << options("paris", all) << "People" << false << "Marie"
                                                   << "contact"
                                                   << "Address";
    // Starting after Jean skips Jean's City; Marie's address holds "paris office" and matches
    // "PARIS" in any case.
    QTest::newRow("contact address in any case") << options("PARIS", all) << "Jean" << false << "Marie"
                                                 << "contact"
                                                 << "Address";
    // What is kept beside the record is searched the same way: whole fields, texts within.
    QTest::newRow("kept contact field exactly") << options("Acme", all) << "People" << false << "Jean"
                                                << "contact"
                                                << "Company";
    QTest::newRow("kept contact notes in any case") << options("ACME", all) << "Jean" << false << "Marie"
                                                    << "contact"
                                                    << "Notes";
    QTest::newRow("contacts not ticked") << options("Paris", documents) << "People" << false << ""
                                         << ""
                                         << "";

    // Every kind, and each only when ticked.
    QTest::newRow("calendar location") << options("harbour", all) << "Alpha" << false << "Calendar"
                                       << "calendar"
                                       << "Dentist";
    QTest::newRow("calendar description") << options("xylophone", all) << "Alpha" << false << "Calendar"
                                          << "calendar"
                                          << "Dentist";
    QTest::newRow("calendar not ticked") << options("harbour", documents) << "Alpha" << false << ""
                                         << ""
                                         << "";
    QTest::newRow("syntax") << options("frobnicate", all) << "Alpha" << false << "Code"
                            << "syntax"
                            << "";
    QTest::newRow("spreadsheet cell") << options("waldo", all) << "Alpha" << false << "Sheet"
                                      << "spreadsheet"
                                      << "B2";
    QTest::newRow("archive file name") << options("zebra", all) << "Alpha" << false << "Files"
                                       << "archive"
                                       << "zebra-report.pdf";
    QTest::newRow("archive bytes are not searched") << options("inside the bytes", all) << "Alpha" << false << ""
                                                    << ""
                                                    << "";
    QTest::newRow("catalog file name") << options("holiday", all) << "Alpha" << false << "Disks"
                                       << "catalog"
                                       << "Backup/Photos/holiday.jpg";
    QTest::newRow("catalog note") << options("corfu", all) << "Alpha" << false << "Disks"
                                  << "catalog"
                                  << "Backup/Photos/holiday.jpg";
    QTest::newRow("catalog file of a scanned folder") << options("song", all) << "Alpha" << false << "Disks"
                                                      << "catalog"
                                                      << "/media/disc/music/song.ogg";
    QTest::newRow("catalog group name") << options("backup", all) << "Alpha" << false << "Disks"
                                        << "catalog"
                                        << "Backup";

    // Protected items: the content only of unlocked ones, never with "Skip Passwords"; nothing below
    // a locked one. Captions are public, as the tree shows them, unless "Skip Passwords" is on.
    QTest::newRow("unlocked protected document") << options("treasure", documents) << "People" << true << "Secret"
                                                 << "document"
                                                 << "";
    // With passwords skipped, Secret is passed over even though unlocked, and the walk still
    // reaches its child Under secret through that child's own text.
    QTest::newRow("skipped though unlocked")
        << options("treasure", documents, false, false, true) << "People" << true << "Under secret"
        << "document"
        << "";
    QTest::newRow("locked: neither it nor below it") << options("treasure", documents) << "People" << false << ""
                                                     << ""
                                                     << "";
    QTest::newRow("locked caption") << options("secret", captions) << "People" << false << "Secret"
                                    << "caption"
                                    << "";
    // The documents set includes Caption, so a locked item's caption can still match even though
    // its content is not read.
    QTest::newRow("locked caption among contents") << options("secret", documents) << "People" << false << "Secret"
                                                   << "caption"
                                                   << "";
    QTest::newRow("locked caption, skipped")
        << options("secret", captions, false, false, true) << "People" << false << ""
        << ""
        << "";
    // Under secret's caption holds the text, but the row expects nothing because it sits below a
    // locked item.
    QTest::newRow("below a locked caption: nothing") << options("under secret", captions) << "People" << false << ""
                                                     << ""
                                                     << "";
    QTest::newRow("unlocked caption") << options("secret", captions) << "People" << true << "Secret"
                                      << "caption"
                                      << "";
}

void TestItemSearch::findNext()
{
    QFETCH(SearchOptions, options);
    QFETCH(QString, after);
    QFETCH(bool, unlocked);
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    QFETCH(QString, place);

    // The access callback unlocks only Secret, and only in rows marked unlocked; every other
    // protected item stays locked.
    const qint32 secret = idOf(QStringLiteral("Secret"));
    int asked = 0;
    const SearchAccess access = [&](const TNodeData& item) {
        ++asked;
        return unlocked && item.ItemID == secret;
    };
    std::vector<SearchHit> hits;
    // The handler keeps every hit. A findNext-style search is still expected to end at the first
    // matching item, as the checks below confirm.
    ItemSearch search(*package_, options, access, [&](const SearchHit& hit) {
        hits.push_back(hit);
        return true;
    });
    // Starts the walk after the named item, so the starting item itself is never a result.
    search.startAfter(idOf(after));
    // run() with no deadline is expected to finish in one call, and the search must report no
    // problems.
    QVERIFY(search.run());
    QVERIFY(search.isOver());
    QVERIFY2(search.problems().isEmpty(), qPrintable(search.problems().join(QLatin1Char('\n'))));

    // An empty expected caption means no match: no found item and no hits at all.
    if (caption.isEmpty()) {
        QVERIFY(!search.foundItem());
        QVERIFY(hits.empty());
        return;
    }
    QCOMPARE(search.foundItem(), std::optional<qint32>(idOf(caption)));
    QVERIFY(!hits.empty());
    // The content's hit is the one that counts for the item; the caption's comes first.
    const SearchHit& hit = hits.back();
    QCOMPARE(hit.itemId, idOf(caption));
    QCOMPARE(searchKindName(hit.kind), kind);
    QCOMPARE(hit.place, place);
    // Occurrence 0 is the first place in the item's content where the text occurs.
    QCOMPARE(hit.occurrence, 0);
    // Every hit must belong to the found item, which shows the search stopped at the first item
    // with a match.
    for (const SearchHit& each : hits)
        QCOMPARE(each.itemId, hit.itemId);
}

void TestItemSearch::findAllListsEveryHitWithItsPath()
{
    SearchOptions options;
    options.text = QStringLiteral("notes");
    options.kinds = allSearchKinds();
    const std::vector<SearchHit> hits = findAll(options);
    // Four hits, both items in Alpha, caption before content for each. My Notes comes before Notes
    // although Notes was added first. No other item's caption or content holds "notes".
    QCOMPARE(hits.size(), std::size_t(4));
    QCOMPARE(hits[0].path, QStringLiteral("Alpha/My Notes"));
    QCOMPARE(hits[0].kind, SearchKind::Caption);
    QCOMPARE(hits[0].context, QStringLiteral("My Notes"));
    QCOMPARE(hits[1].path, QStringLiteral("Alpha/My Notes"));
    QCOMPARE(hits[1].kind, SearchKind::Document);
    QCOMPARE(hits[1].context, QStringLiteral("my notes here"));
    QCOMPARE(hits[2].path, QStringLiteral("Alpha/Notes"));
    QCOMPARE(hits[2].kind, SearchKind::Caption);
    QCOMPARE(hits[3].kind, SearchKind::Document);
    QCOMPARE(hits[3].itemType, qint32(DocumentItem));
    // The context of a document hit is the whole plain text of the document, including its line
    // break.
    QCOMPARE(hits[3].context, QStringLiteral("Meeting notes: budget review\nsecond line"));

    // Every occurrence, numbered as the editor's find meets them.
    options.text = QStringLiteral("e");
    options.kinds = {SearchKind::Document};
    std::vector<int> occurrences;
    for (const SearchHit& hit : findAll(options)) {
        if (hit.itemId == idOf(QStringLiteral("My Notes")))
            occurrences.push_back(hit.occurrence);
    }
    QCOMPARE(occurrences, std::vector<int>({0, 1, 2}));
}

// A search reads what the package file holds: a store made since the package opened counts.
void TestItemSearch::findAllReadsTheContentOfTheFile()
{
    // Reads the current record of Notes from the package's main list. value() assumes the item
    // exists.
    const TNodeData notes = ReadItemRecordById(idOf(QStringLiteral("Notes")), package_->mainList()).value();
    RichStorage rich(*package_);
    // Unlike storeItemWithNextSave, StoreItem is expected to write at once, which is what makes
    // the new text searchable without a save.
    QVERIFY(rich.StoreItem(notes, rtfOf(QStringLiteral("now about gooseberries")), 0, 0).ok);
    SearchOptions options;
    options.text = QStringLiteral("gooseberries");
    // With kinds left at their default, the test still expects a document hit.
    const std::vector<SearchHit> hits = findAll(options);
    QCOMPARE(hits.size(), std::size_t(1));
    QCOMPARE(hits[0].itemId, notes.ItemID);
    // Restores the original text. Without it, "gooseberries" stays in Notes and the next slot's
    // search for "gooseberry" would find two items.
    QVERIFY(rich.StoreItem(notes, rtfOf(QStringLiteral("Meeting notes: budget review\nsecond line")), 0, 0).ok);
}

// The walk follows Main.xml as it is now: items deleted in this session are gone, new ones and
// moved ones are where the tree shows them.
void TestItemSearch::deletedAndNewItemsAsTheTreeHasThem()
{
    // Added without saving, under Alpha; its caption is the only "gooseberry" in the package once
    // the previous slot has restored Notes.
    const TNodeData fresh =
        add(QStringLiteral("Fresh gooseberry"), QStringLiteral("Folder/Directory"), idOf(QStringLiteral("Alpha")));
    SearchOptions options;
    options.text = QStringLiteral("gooseberry");
    std::vector<SearchHit> hits = findAll(options);
    QCOMPARE(hits.size(), std::size_t(1));
    QCOMPARE(hits[0].path, QStringLiteral("Alpha/Fresh gooseberry"));

    // After markDeleted the same search must find nothing, so the walk skips items deleted in this
    // session.
    package_->markDeleted(fresh.ItemID);
    QVERIFY(findAll(options).empty());
}

void TestItemSearch::aDamagedMemberIsNoMatchAndIsNoted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.zxx"));
    Package package(test::packageOptions());
    QVERIFY(package.OpenPackage(path).ok);
    const TNodeData broken = test::addItem(package, QStringLiteral("Broken"));
    const TNodeData fine = test::addItem(package, QStringLiteral("Fine"));
    RichStorage(package).storeItemWithNextSave(fine, rtfOf(QStringLiteral("plums")), 0, 0);
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    // A member the package password does not open.
    PackageArchive other(path, QStringLiteral("another password"));
    other.SelectZipMode(ZipMode::Members);
    other.writeMembers({{RichStorage::memberWriterName(broken.ItemID), rtfOf(QStringLiteral("plums"))}});

    SearchOptions options;
    options.text = QStringLiteral("plums");
    std::vector<SearchHit> hits;
    const QStringList problems = ItemSearch::findAll(package, options, {}, [&](const SearchHit& hit) {
        hits.push_back(hit);
        return true;
    });
    // Broken holds "plums" too but cannot be read, so only Fine matches, and one problem is
    // reported.
    QCOMPARE(hits.size(), std::size_t(1));
    QCOMPARE(hits[0].itemId, fine.ItemID);
    QCOMPARE(problems.size(), 1);
    // The problem text must name the failing member by the broken item's id.
    QVERIFY2(problems[0].contains(QStringLiteral("rch%1").arg(broken.ItemID)), qPrintable(problems[0]));
}

// Documents read ahead on worker threads still come in the tree's order, each with its own text,
// also when the search stops early and starts again.
void TestItemSearch::manyDocumentsReadAheadInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.zxx"));
    Package package(test::packageOptions());
    QVERIFY(package.OpenPackage(path).ok);
    RichStorage rich(package);
    QStringList expected;
    // 600 documents are enough to keep worker read-ahead busy. The four-digit zero padding keeps
    // caption order equal to number order, so expected lists them in walk order.
    for (int i = 0; i < 600; ++i) {
        const QString caption = QStringLiteral("Note %1").arg(i, 4, 10, QLatin1Char('0'));
        const TNodeData item = test::addItem(package, caption);
        rich.storeItemWithNextSave(item, rtfOf(QStringLiteral("number %1 of the pile").arg(i)), 0, 0);
        expected << QStringLiteral("number %1 of the pile").arg(i);
    }
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);

    SearchOptions options;
    options.text = QStringLiteral("pile");
    options.kinds = {SearchKind::Document};
    QStringList contexts;
    ItemSearch search(package, options, {}, [&](const SearchHit& hit) {
        contexts << hit.context;
        return true;
    });
    search.startAll();
    int steps = 0;
    // QDeadlineTimer(0) has already expired, so each run() call returns after minimal work; false
    // means the search is not over yet.
    while (!search.run(QDeadlineTimer(0)))
        ++steps;
    QVERIFY(steps > 100); // one item a step: the deadline had passed before each
    // Every item was visited, and the contexts arrived in tree order despite being read ahead in
    // parallel.
    QCOMPARE(search.itemsDone(), search.itemCount());
    QCOMPARE(contexts, expected);

    // Stopped early (the next match found), then started again from there.
    contexts.clear();
    // "Note 0299a" falls between Note 0299 and Note 0300. Starting after it, the next match is
    // Note 0300, whose text is expected[300]; the new item has no content of its own.
    search.startAfter(test::addItem(package, QStringLiteral("Note 0299a")).ItemID);
    QVERIFY(search.run());
    QCOMPARE(contexts, QStringList{expected[300]});
}

void TestItemSearch::stopsWhenTheHandlerSaysSo()
{
    SearchOptions options;
    options.text = QStringLiteral("e");
    options.kinds = allSearchKinds();
    int taken = 0;
    // The handler returns true for hits 1 and 2 and false for hit 3, so the search must stop with
    // taken at exactly 3, although "e" matches far more.
    ItemSearch::findAll(*package_, options, {}, [&](const SearchHit&) { return ++taken < 3; });
    QCOMPARE(taken, 3);
}

// Documents whose RTF cannot show the search text are not read; every other one is, however its
// letters are written.
void TestItemSearch::rtfIsReadWhereverItsTextMayHold_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("found");

    // Each row stores one raw document and expects a hit or none; the not-found rows show where
    // the pre-check may skip the document.
    QTest::newRow("plain") << QByteArray("{\\rtf1\\ansi quartz}") << "Quartz" << false << true;
    // Formatting groups split the word in the RTF, yet the extracted text holds it whole.
    QTest::newRow("split by formatting") << QByteArray("{\\rtf1\\ansi Qua{\\b rt}z}") << "quartz" << false << true;
    QTest::newRow("letter as a hex escape") << QByteArray("{\\rtf1\\ansi \\'51uartz}") << "quartz" << false << true;
    QTest::newRow("letter as a unicode escape")
        << QByteArray("{\\rtf1\\ansi\\uc1 \\u81?uartz}") << "quartz" << false << true;
    // Without case sensitivity, the Kelvin sign must fold to match the k of "kelvin".
    QTest::newRow("kelvin sign folds to k")
        << QByteArray("{\\rtf1\\ansi\\uc1 \\u8490?elvin}") << "kelvin" << false << true;
    QTest::newRow("case counts") << QByteArray("{\\rtf1\\ansi quartz}") << "Quartz" << true << false;
    // "quart" lacks the z, so no reading of this RTF can show "quartz".
    QTest::newRow("letter nowhere") << QByteArray("{\\rtf1\\ansi quart}") << "quartz" << false << false;
    QTest::newRow("capitals only, no case") << QByteArray("{\\rtf1\\ansi QUARTZ}") << "quartz" << false << true;
    QTest::newRow("capitals only, case counts") << QByteArray("{\\rtf1\\ansi QUARTZ}") << "quartz" << true << false;
    // The escape or the byte far from the start, past the first words the check reads at once.
    QTest::newRow("hex escape late") << QByteArray("{\\rtf1\\ansi some words before it all \\'51uartz}") << "quartz"
                                     << false << true;
    QTest::newRow("negative unicode escape late")
        << QByteArray("{\\rtf1\\ansi\\uc1 some words before it all \\u-65455?uartz}") << "quartz" << false << true;
    // Bytes that are no RTF are read as UTF-8, where the long s folds to an s.
    QTest::newRow("byte beyond ASCII late")
        << QByteArray("long text of a note, quart\xc5\xbf") << "quarts" << false << true;
}

void TestItemSearch::rtfIsReadWhereverItsTextMayHold()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, found);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rtf.zxx"));
    Package package(test::packageOptions());
    QVERIFY(package.OpenPackage(path).ok);
    RichStorage(package).storeItemWithNextSave(test::addItem(package, QStringLiteral("Doc")), rtf, 0, 0);
    QVERIFY(package.SavePackage(withoutExtension(path)).ok);
    SearchOptions options;
    options.text = text;
    options.caseSensitive = caseSensitive;
    options.kinds = {SearchKind::Document};
    int hits = 0;
    // The comma expression counts the hit and returns true, so every hit is counted.
    ItemSearch::findAll(package, options, {}, [&](const SearchHit&) { return ++hits, true; });
    QCOMPARE(hits > 0, found);
}

// Creates the application, runs the slots in declaration order and returns the failure count,
// which matters here because later slots depend on the state earlier ones leave in package_.
QTEST_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
