/*
 * Tests importKeyNoteFile, which makes items in a package out of a note file's folders and notes
 * under a chosen parent item. init gives each test a fresh temporary directory and a package
 * holding an unrelated item and a target folder, saved and marked unmodified, so any change
 * afterwards is the import's doing. The tests cover an import whose content reaches the package
 * with its next save, one whose content is written at once, refusals that must leave every count
 * and flag as they were, and a failed content write that must take back every item made. cleanup
 * turns off the write-failure switch the last test sets.
 */
#include "TestPackages.h"

#include "types/keynote/KeyNoteImport.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"

#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace nw;

namespace {

// Every line ends in CR LF, the last one included.
QByteArray fileOf(const QList<QByteArray>& lines)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A KeyNote file with a tree folder of two levels, a simple folder and names in both encodings.
QByteArray workNotes()
{
    return fileOf({
        "#!GFKNT 2.0",
        "#",
        "# KeyNote 1.6.5",
        "#",
        "%+",
        "NN=Work",
        "ID=1",
        "%-",
        "LV=0",
        "DI=1",
        "ND=Projects",
        "%:",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}",
        "\\viewkind4\\uc1\\pard\\f0\\fs20\\b",
        "Bold\\b0  list\\par",
        "}",
        "%-",
        "LV=1",
        "DI=2",
        "ND=Caf\xE9",
        "%:",
        "line one",
        "line two",
        "%-",
        "LV=0",
        "DI=3",
        "ND=\xE6\x97\xA5\xE6\x9C\xAC",
        "%:",
        "plain",
        "%",
        "NN=Diary",
        "%:",
        "Monday",
        "%%",
    });
}

QString textOf(const QByteArray& rtf)
{
    // The checks compare what a reader of the RTF sees rather than the RTF bytes.
    QTextDocument document;
    RtfReader::read(rtf, document);
    return document.toPlainText();
}

bool firstCharacterIsBold(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    QTextCursor cursor(&document);
    // QTextCursor::charFormat reports the character before the cursor, so the cursor moves one
    // place to look at the first character.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

TNodeData recordOf(Package& package, qint32 itemId)
{
    // A missing ID gives a default record, so the comparisons fail instead of dereferencing
    // nothing.
    return ReadItemRecordById(itemId, package.mainList()).value_or(TNodeData{});
}

} // namespace

class TestKeyNoteImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notesBecomeItemsUnderTheParent();
    void contentWrittenNowReadsAtOnce();
    void refusedImportsChangeNothing_data();
    void refusedImportsChangeNothing();
    void failedContentWriteTakesBackEveryItem();

private:
    QString writeFile(const QByteArray& bytes) const;
    void reopen();

    // Made anew in init, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString packagePath_;
    // The folder every import goes under unless a row picks another parent.
    TNodeData target_;
};

void TestKeyNoteImport::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    packagePath_ = dir_->filePath(QStringLiteral("notes.zxx"));
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(packagePath_).ok);
    test::addItem(*package_, QStringLiteral("Before"));
    target_ = test::addItem(*package_, QStringLiteral("Target"), QStringLiteral("Folder/Directory"));
    // Saved and marked unmodified, so isModified afterwards shows what the import did.
    QVERIFY(package_->SavePackage(withoutExtension(packagePath_)).ok);
    package_->setModified(false);
}

void TestKeyNoteImport::cleanup()
{
    PackageArchive::failWritesAfterForTesting(-1);
}

QString TestKeyNoteImport::writeFile(const QByteArray& bytes) const
{
    // Always the same name, truncated, so each call replaces the file; an empty path is returned
    // when it cannot be opened.
    const QString path = dir_->filePath(QStringLiteral("notes.knt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

void TestKeyNoteImport::reopen()
{
    // A new Package on the saved path reads only what reached the file.
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(packagePath_).ok);
}

// Folders, notes and their levels become items, named as the file names them; the content goes
// into the package with its save, and a package opened afresh reads every document.
void TestKeyNoteImport::notesBecomeItemsUnderTheParent()
{
    const QString path = writeFile(workNotes());
    const KeyNoteImport imported = importKeyNoteFile(*package_, target_.ItemID, path);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    // Without KeyNoteContentWrite::Now the import only marks the package modified; the content is
    // stored by the save below.
    QVERIFY(package_->isModified());
    // Work, its two levels of notes, and Diary make five items; only Work and the simple folder
    // Diary are top level.
    QCOMPARE(imported.items.size(), size_t(5));
    QCOMPARE(imported.topLevelIds, (std::vector<qint32>{imported.items[0].ItemID, imported.items[4].ItemID}));

    QVERIFY(package_->SavePackage(withoutExtension(packagePath_)).ok);
    reopen();
    struct Expected
    {
        QString caption;
        qint32 type;
        int parent; // position in items; -1: the target
    };
    const std::vector<Expected> expected{
        {QStringLiteral("Work"), FolderItem, -1},    {QStringLiteral("Projects"), DocumentItem, 0},
        {QStringLiteral("Café"), DocumentItem, 1},   {QStringLiteral("日本"), DocumentItem, 0},
        {QStringLiteral("Diary"), DocumentItem, -1},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const TNodeData record = recordOf(*package_, imported.items[i].ItemID);
        QCOMPARE(record.Caption, expected[i].caption);
        QCOMPARE(record.ItemType, expected[i].type);
        const qint32 parent =
            expected[i].parent < 0 ? target_.ItemID : imported.items[size_t(expected[i].parent)].ItemID;
        QCOMPARE(record.ParentID, parent);
    }

    RichStorage rich(*package_);
    const RichStorage::Content projects = rich.ShowItem(recordOf(*package_, imported.items[1].ItemID));
    QVERIFY(projects.ok && projects.found);
    QCOMPARE(textOf(projects.rtf), QStringLiteral("Bold list\n")); // the closing \par makes a paragraph
    QVERIFY(firstCharacterIsBold(projects.rtf));
    const RichStorage::Content cafe = rich.ShowItem(recordOf(*package_, imported.items[2].ItemID));
    QCOMPARE(textOf(cafe.rtf), QStringLiteral("line one\nline two"));
    const RichStorage::Content diary = rich.ShowItem(recordOf(*package_, imported.items[4].ItemID));
    QCOMPARE(textOf(diary.rtf), QStringLiteral("Monday"));
    // The tree folder Work gets no document content.
    QVERIFY(!rich.ShowItem(recordOf(*package_, imported.items[0].ItemID)).found);
}

// The desktop program shows a new document before the package is saved: its member is there.
void TestKeyNoteImport::contentWrittenNowReadsAtOnce()
{
    const QString path = writeFile(fileOf({"%-", "ND=Quick", "%:", "{\\rtf1\\ansi quick\\par}"}));
    // A parent of 0 puts the item at the top level, and Now writes the member at once, so it reads
    // back without a save or reopen.
    const KeyNoteImport imported = importKeyNoteFile(*package_, 0, path, KeyNoteContentWrite::Now);
    QVERIFY2(imported.ok, qPrintable(imported.error));
    QCOMPARE(imported.topLevelIds.size(), size_t(1));
    QCOMPARE(recordOf(*package_, imported.topLevelIds[0]).ParentID, 0);
    const RichStorage::Content content = RichStorage(*package_).ShowItem(imported.items[0]);
    QVERIFY(content.found);
    QCOMPARE(textOf(content.rtf), QStringLiteral("quick\n"));
}

void TestKeyNoteImport::refusedImportsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint32>("parent"); // -1: the target folder
    QTest::addColumn<QString>("problem");

    const QByteArray good = fileOf({"%-", "ND=A", "%:", "a"});
    // Empty bytes mean no file is written; the test uses a path that was never made.
    QTest::newRow("missing file") << QByteArray() << -1 << QStringLiteral("File not Found");
    QTest::newRow("compressed") << QByteArray("#!GFKNZ 2.0\r\n") + good << -1 << QStringLiteral("compressed");
    QTest::newRow("NUL bytes") << good + '\0' << -1 << QStringLiteral("binary data");
    // Only comments and the end line, so there is nothing to import.
    QTest::newRow("no notes") << fileOf({"#!GFKNT 2.0", "#", "%%"}) << -1 << QStringLiteral("holds no KeyNote notes");
    QTest::newRow("missing parent") << good << 999 << QStringLiteral("no item 999");
    QTest::newRow("negative parent") << good << -5 << QStringLiteral("no item -5");
}

void TestKeyNoteImport::refusedImportsChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(qint32, parent);
    QFETCH(QString, problem);
    // Item count and counters are taken before the import, to be compared after it.
    const QString path = file.isEmpty() ? dir_->filePath(QStringLiteral("none.knt")) : writeFile(file);
    const int records = package_->mainList().count();
    const PackageCounters counters = package_->counters();

    const KeyNoteImport imported = importKeyNoteFile(*package_, parent == -1 ? target_.ItemID : parent, path);
    QVERIFY(!imported.ok);
    QVERIFY2(imported.error.contains(problem), qPrintable(imported.error));
    QVERIFY(imported.error.contains(path));
    QVERIFY(imported.items.empty() && imported.topLevelIds.empty());
    QCOMPARE(package_->mainList().count(), records);
    // The item counter must not move, or the next item would skip numbers.
    QCOMPARE(package_->counters().item, counters.item);
    QVERIFY(!package_->isModified());
    // No member waits to be written either.
    QVERIFY(!package_->hasStagedMembers());
}

// The documents' members cannot be written: they go in one commit, so none is in the file, and
// every item made is taken back with the counters.
void TestKeyNoteImport::failedContentWriteTakesBackEveryItem()
{
    const QString path = writeFile(fileOf({"%+", "NN=Folder", "%-", "ND=One", "%:", "one", "%-", "LV=1", "ND=Two",
                                           "%:", "two", "%-", "ND=Three", "%:", "three"}));
    const int records = package_->mainList().count();
    const qint32 counter = package_->counters().item;
    const qint32 documents = package_->counters().document;
    // The rich part is loaded first so that its stored form can be captured and compared after the
    // failed import.
    QVERIFY(RichStorage(*package_).LoadPart().ok);
    const QByteArray richPart = package_->LoadTypePart(DocumentItem).storedForm();
    const QByteArray mainList = MainListText(package_->mainList());

    // With 0 the archive refuses every write from the first on; it is reset right away so the save
    // further down can succeed.
    PackageArchive::failWritesAfterForTesting(0);
    const KeyNoteImport imported = importKeyNoteFile(*package_, target_.ItemID, path, KeyNoteContentWrite::Now);
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!imported.ok);
    QVERIFY2(imported.error.contains(path), qPrintable(imported.error));
    QVERIFY(imported.items.empty());
    QCOMPARE(package_->mainList().count(), records);
    QCOMPARE(MainListText(package_->mainList()), mainList);
    QCOMPARE(package_->LoadTypePart(DocumentItem).storedForm(), richPart);
    QCOMPARE(package_->counters().document, documents);
    QVERIFY(!package_->isModified());

    QCOMPARE(package_->counters().item, counter);
    // Items would have been numbered from counter + 1 in file order, the folder first, so counter
    // + 2 is the first note's member; it is not in the file.
    QVERIFY(test::readMember(packagePath_, RichStorage::memberName(counter + 2)).isEmpty());
    const TNodeData next = test::addItem(*package_, QStringLiteral("Next"));
    // The next item gets counter + 1, so the failed import gave back every number it took.
    QCOMPARE(next.ItemID, counter + 1);
    QVERIFY(package_->SavePackage(withoutExtension(packagePath_)).ok);
    reopen();
    // Only the one new item reached the saved package.
    QCOMPARE(package_->mainList().count(), records + 1);
}

QTEST_MAIN(TestKeyNoteImport)
#include "tst_keynoteimport.moc"
