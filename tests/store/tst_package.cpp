/*
 * Tests Package, which opens a zxx package, holds its item list, settings, counters and type
 * parts, and saves, backs up and compacts it. Each test works in its own temporary folder.
 * openedPackage opens a file with a "backups" folder beside it, which a test must create for
 * backups to happen. cleanup switches off the copy and write failure hooks, so a failing test
 * cannot leave them set for the next. The tests cover ID allocation and recovery of counters, and
 * round trips of items and settings. They also cover purging deleted items, keeping the bytes of
 * unloaded or damaged parts, refusing unreadable files, failed saves, staged members, daily
 * backups, saving in place and Save As, and compaction.
 */
#include "TestPackages.h"

#include "CliTestSupport.h"

#include "store/FileCopy.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/Passwords.h"
#include "store/StoredDate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

using namespace nw;
using namespace nw::test;

namespace {

// Adds a member under the name exactly as given, as older writers did with "\" between folders.
bool addRawMember(const QString& packagePath, const QByteArray& name, const QByteArray& bytes)
{
    // Opens an existing archive, since flag 0 means no create, and adds the member with its name
    // bytes as given, encrypted under the default package password. On any failure the changes are
    // discarded and false is returned, so the file stays as it was.
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(packagePath).constData(), 0, &error);
    if (!za)
        return false;
    zip_source_t* source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes the source only when zip_file_add succeeds, so a failed add must free it here.
    if (index < 0)
        zip_source_free(source);
    const QByteArray password = AppSettings::defaultPackagePassword().toUtf8();
    if (index < 0 || zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, password.constData()) != 0) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

// The package's file as the archive layer sees it.
PackageArchive fileOf(const Package& package)
{
    // Lists and checks members as they stand in the file, apart from anything the package holds in
    // memory.
    return PackageArchive(package.path(), AppSettings::defaultPackagePassword());
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newPackageStartsAtIdOneAndHasTwoParts();
    void roundTripKeepsItemsAndSettings();
    void idsKeepRisingAfterDeletion();
    void purgingSaveRemovesTheWholeDeletedList();
    void unloadedTypePartKeepsItsBytes();
    void loadedTypePartIsWrittenBack();
    void damagedPartIsNeverWrittenBack();
    void damagedMainListIsNeverWrittenBack();
    void unreadablePackageIsRefusedAndTheOpenOneStays_data();
    void unreadablePackageIsRefusedAndTheOpenOneStays();
    void failedSaveLeavesTheFileAndKeepsTheChange();
    void stagedMembersGoInWithTheParts();
    void backupHoldsThePackageBeforeTheDaysLastSave();
    void missingBackupFolderMeansNoBackup();
    void backupOnAFullDiskKeepsTheOldBackup();
    void backupTakesThePackagesPermissions();
    void savesIntoTheFileThatWasOpened_data();
    void savesIntoTheFileThatWasOpened();
    void saveAsWritesTheNameChosen();
    void saveAsCopiesContentMembers();
    void countersNeverFallBehind_data();
    void countersNeverFallBehind();
    void idsNeverPassTheLargest_data();
    void idsNeverPassTheLargest();
    void noIdPastTheLargestWhenTheFileCannotBeListed();
    void unreadableConfigCountsRecords();
    void compactionDeletesLeftoverMembersAndRecords();
    void compactionDeletesLeftoverSourceMembers();
    void compactionDeletesTheLastMember();
    void compactionRefusesADamagedItemList();
    void compactionWithTheSaveTakesWhatTheSaveLeaves_data();
    void compactionWithTheSaveTakesWhatTheSaveLeaves();
    void failedSaveWithCompactionLeavesTheFile();
    void compactionKeepsOnlyLiveSheets_data();
    void compactionKeepsOnlyLiveSheets();
    void resetDropsEverythingOfThePackage();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    Package openedPackage(const QString& file, int language = 0);

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestPackage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestPackage::cleanup()
{
    // -1 switches each hook off.
    failNextCopyAfterForTesting(-1);
    PackageArchive::failWritesAfterForTesting(-1);
}

Package TestPackage::openedPackage(const QString& file, int language)
{
    Package package(packageOptions(path(QStringLiteral("backups")), language));
    // The helper returns a Package and cannot use QVERIFY, so a failed open stops the whole run.
    if (const OpenOutcome opened = package.OpenPackage(file); !opened.ok)
        qFatal("%s", qPrintable(opened.error));
    return package;
}

void TestPackage::newPackageStartsAtIdOneAndHasTwoParts()
{
    Package package = openedPackage(path(QStringLiteral("new.zxx")));
    QCOMPARE(package.settings().bookmarks, PackageSettings::emptyBookmarks());
    const TNodeData first = addItem(package, QStringLiteral("first"));
    QCOMPARE(first.ItemID, 1);
    QCOMPARE(first.CreationDate, storedDateText(QDate::currentDate()));
    QVERIFY(package.isModified());
    const SaveOutcome outcome = package.SavePackage(path(QStringLiteral("new")));
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QVERIFY(!package.isModified());
    // A new package that never loaded a type part saves just these two members.
    QCOMPARE(PackageArchive(path(QStringLiteral("new.zxx")), AppSettings::defaultPackagePassword()).memberNames(),
             (QStringList{"Config.xml", "Main.xml"}));
}

void TestPackage::roundTripKeepsItemsAndSettings()
{
    const QString file = path(QStringLiteral("trip.zxx"));
    {
        Package package = openedPackage(file, 1);
        const TNodeData folder = addItem(package, QStringLiteral("Folder \u00e9"), QStringLiteral("Folder/Directory"));
        addItem(package, QStringLiteral("child"), QStringLiteral("Contact"), folder.ItemID, QStringLiteral("pw"));
        package.settings().bookmarks[3] = QString::number(folder.ItemID);
        package.settings().lastNode = QStringLiteral("2");
        QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    }
    Package reopened = openedPackage(file);
    // Opening the open file again returns its top-level items.
    const std::vector<LoadedItem> top = reopened.OpenPackage(file).topLevel;
    QCOMPARE(top.size(), size_t(1));
    QCOMPARE(top[0].data.Caption, QStringLiteral("Folder \u00e9"));
    QCOMPARE(top[0].data.Encoded, 2);
    QCOMPARE(top[0].data.Icon, 0);
    QVERIFY(top[0].hasChildren);
    const std::vector<LoadedItem> children = reopened.childItems(top[0].data.ItemID);
    QCOMPARE(children.size(), size_t(1));
    QCOMPARE(children[0].data.ItemType, 1);
    QVERIFY(children[0].data.isLocked()); // the creator's pass does not survive reopening
    // The stored password is checked against "pw" with the default pass phrase.
    QVERIFY(passwordMatches(children[0].data.Password, QStringLiteral("pw"), AppSettings::defaultPassPhrase()));
    QCOMPARE(reopened.settings().bookmarks[3], QStringLiteral("1"));
    QCOMPARE(reopened.settings().lastNode, QStringLiteral("2"));
    // Two items were added, one of them a contact, so the counters read 1 and 2.
    QCOMPARE(reopened.counters().contact, 1);
    QCOMPARE(reopened.counters().item, 2);
}

void TestPackage::idsKeepRisingAfterDeletion()
{
    const QString file = path(QStringLiteral("ids.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("a"));
    const TNodeData b = addItem(package, QStringLiteral("b"));
    package.markDeleted(b.ItemID);
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    QVERIFY(outcome.ok);
    // Deleting b (ID 2) and saving purges its record, yet the next ID after reopening is 3: a
    // purged ID is not handed out again.
    QVERIFY(outcome.purged);

    Package reopened = openedPackage(file);
    QCOMPARE(reopened.mainList().count(), 1);
    QCOMPARE(addItem(reopened, QStringLiteral("c")).ItemID, 3);
}

void TestPackage::purgingSaveRemovesTheWholeDeletedList()
{
    const QString file = path(QStringLiteral("purge.zxx"));
    Package package = openedPackage(file);
    const TNodeData keep = addItem(package, QStringLiteral("keep"));
    const TNodeData gone = addItem(package, QStringLiteral("gone"));
    const TNodeData goneChild = addItem(package, QStringLiteral("gone child"), QStringLiteral("Document"), gone.ItemID);
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);

    package.markDeleted(gone.ItemID);
    package.markDeleted(goneChild.ItemID);
    package.markDeleted(gone.ItemID); // duplicates are ignored
    // A failed save purges nothing: the records stay where the tree expects them, and the
    // deletions wait for the next save.
    PackageArchive::failWritesAfterForTesting(0);
    const SaveOutcome failed = package.SavePackage(withoutExtension(file));
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!failed.ok);
    QVERIFY(!failed.purged);
    // All three records are still there, and the repeated deletion of gone counts only once.
    QCOMPARE(package.mainList().count(), 3);
    QCOMPARE(package.deletedItems().size(), size_t(2));
    QVERIFY(package.SavePackage(withoutExtension(file)).purged);
    QVERIFY(package.deletedItems().empty());
    QCOMPARE(package.itemIndex().rowCount(), 0);

    Package reopened = openedPackage(file);
    const std::vector<LoadedItem> top = reopened.OpenPackage(file).topLevel;
    QCOMPARE(top.size(), size_t(1));
    QCOMPARE(top[0].data.ItemID, keep.ItemID);
    // FindItemRecord gives ID -1 when no record matches: the child went with its parent.
    QCOMPARE(FindItemRecord(goneChild.ItemID, reopened.mainList()).ItemID, -1);
    // A save without deletions purges nothing.
    QVERIFY(!reopened.SavePackage(withoutExtension(file)).purged);
}

void TestPackage::unloadedTypePartKeepsItsBytes()
{
    const QString file = path(QStringLiteral("rich.zxx"));
    // Newlines and indentation that a rewrite would not keep; the part is never loaded, so the
    // save carries these bytes over exactly.
    const QByteArray oddRich("<NWRichList>\n  <NWRoot><nwItemID>1</nwItemID></NWRoot>\n</NWRichList>");
    writeMembers(file, {{"Rich.xml", oddRich}});
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("doc"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QCOMPARE(readMember(file, QStringLiteral("Rich.xml")), oddRich);
}

void TestPackage::loadedTypePartIsWrittenBack()
{
    const QString file = path(QStringLiteral("contacts.zxx"));
    Package package = openedPackage(file);
    XmlPart& contacts = package.LoadTypePart(ContactItem);
    QVERIFY(!contacts.isDamaged());
    setChildInt(contacts.root().append_child("NWRoot"), "nwItemID", 4);
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // A loaded part is written raw with a CR LF at the end, while Syn.xml, never loaded and never
    // in the file, reads as empty.
    QCOMPARE(readMember(file, QStringLiteral("Contacts.xml")),
             QByteArray("<NWContactList><NWRoot><nwItemID>4</nwItemID></NWRoot></NWContactList>\r\n"));
    QVERIFY(!package.isTypePartLoaded(SyntaxItem));
    QCOMPARE(readMember(file, QStringLiteral("Syn.xml")), QByteArray());
}

void TestPackage::damagedPartIsNeverWrittenBack()
{
    const QString file = path(QStringLiteral("damaged.zxx"));
    // Truncated XML: loading marks the part damaged with one warning naming the member, and the
    // save keeps the broken bytes rather than rewriting them.
    const QByteArray broken("<NWContactList><NWRoot><nwItemID>4</nwIt");
    writeMembers(file, {{"Contacts.xml", broken}});
    Package package = openedPackage(file);
    XmlPart& contacts = package.LoadTypePart(ContactItem);
    QVERIFY(contacts.isDamaged());
    QCOMPARE(package.readWarnings().size(), 1);
    QVERIFY(package.readWarnings().first().contains(QLatin1String("Contacts.xml")));
    addItem(package, QStringLiteral("x"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QCOMPARE(readMember(file, QStringLiteral("Contacts.xml")), broken);
}

void TestPackage::damagedMainListIsNeverWrittenBack()
{
    const QString file = path(QStringLiteral("main.zxx"));
    const QByteArray broken("<NWMainList><NWRoot><nwName>a");
    writeMembers(file, {{"Main.xml", broken}});
    Package package = openedPackage(file);
    QVERIFY(package.mainList().isDamaged());
    QVERIFY(!package.readWarnings().isEmpty());
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // The damaged item list is written back as it was read.
    QCOMPARE(readMember(file, QStringLiteral("Main.xml")), broken);
}

void TestPackage::unreadablePackageIsRefusedAndTheOpenOneStays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("password");

    // The "half" row takes the first half of a good package, and the empty row copies a good
    // package whole and opens it with another password.
    QTest::newRow("text file") << QByteArray("just some notes\n") << AppSettings::defaultPackagePassword();
    QTest::newRow("truncated package") << QByteArray("half") << AppSettings::defaultPackagePassword();
    QTest::newRow("wrong package password") << QByteArray() << QStringLiteral("another password");
}

void TestPackage::unreadablePackageIsRefusedAndTheOpenOneStays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);

    const QString good = path(QStringLiteral("good.zxx"));
    {
        Package writer = openedPackage(good);
        for (int i = 0; i < 20; ++i)
            addItem(writer, QStringLiteral("item %1").arg(i));
        QVERIFY(writer.SavePackage(withoutExtension(good)).ok);
    }
    const QString bad = path(QStringLiteral("bad.zxx"));
    QByteArray badBytes = bytes;
    if (bytes == "half")
        badBytes = fileBytes(good).left(fileBytes(good).size() / 2);
    else if (bytes.isEmpty())
        badBytes = fileBytes(good);
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(badBytes);
    out.close();

    PackageOptions options = packageOptions();
    options.packagePassword = password;
    Package package(options);
    if (bytes.isEmpty()) {
        // The open package is one this password reads; the other is not.
        Package writer(options);
        QVERIFY(writer.OpenPackage(path(QStringLiteral("mine.zxx"))).ok);
        addItem(writer, QStringLiteral("mine"));
        QVERIFY(writer.SavePackage(path(QStringLiteral("mine"))).ok);
        QVERIFY(package.OpenPackage(path(QStringLiteral("mine.zxx"))).ok);
    } else {
        QVERIFY(package.OpenPackage(good).ok);
    }
    const QString openPath = package.path();
    const int records = package.mainList().count();

    // The refused open leaves the open package's path and records, and the bad file's bytes,
    // unchanged.
    QVERIFY(!package.OpenPackage(bad).ok);
    QCOMPARE(package.path(), openPath);
    QCOMPARE(package.mainList().count(), records);
    QCOMPARE(fileBytes(bad), badBytes);
}

void TestPackage::failedSaveLeavesTheFileAndKeepsTheChange()
{
    const QString file = path(QStringLiteral("fail.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("saved"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    const QByteArray before = fileBytes(file);

    addItem(package, QStringLiteral("not yet saved"));
    // The write hook makes the save fail once it is under way. The file must keep its earlier
    // bytes, nothing may be left beside it, and the package stays modified so the next save writes
    // the change.
    PackageArchive::failWritesAfterForTesting(100);
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains(file));
    QVERIFY(package.isModified());
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"fail.zxx"});

    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QCOMPARE(openedPackage(file).mainList().count(), 2);
}

void TestPackage::stagedMembersGoInWithTheParts()
{
    const QString file = path(QStringLiteral("staged.zxx"));
    Package package = openedPackage(file);
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    const QByteArray before = fileBytes(file);
    const TNodeData item = addItem(package, QStringLiteral("doc"));
    package.stageMemberForSave({QStringLiteral("\\Rich\\rch%1.Mzx").arg(item.ItemID), "first"});
    package.stageMemberForSave({QStringLiteral("Rich/rch%1.Mzx").arg(item.ItemID), "second"});

    PackageArchive::failWritesAfterForTesting(0);
    QVERIFY(!package.SavePackage(withoutExtension(file)).ok);
    QCOMPARE(fileBytes(file), before);
    // A failed save keeps what was staged for the next one.
    QVERIFY(package.hasStagedMembers());

    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QVERIFY(!package.hasStagedMembers());
    QCOMPARE(readMember(file, QStringLiteral("Rich/rch%1.Mzx").arg(item.ItemID)), QByteArray("second"));
    QCOMPARE(openedPackage(file).mainList().count(), 1);
}

void TestPackage::backupHoldsThePackageBeforeTheDaysLastSave()
{
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("backups")));
    const QString file = path(QStringLiteral("Notes.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("one"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok); // no file before: no backup
    // The backup is named after the package with the day as yyyyMMdd and a .bak extension.
    const QString backup =
        path(QStringLiteral("backups/Notes%1.bak").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QVERIFY(!QFile::exists(backup));

    const QByteArray afterFirst = fileBytes(file);
    addItem(package, QStringLiteral("two"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // The second save backs up the file as it was before that save.
    QCOMPARE(fileBytes(backup), afterFirst);

    const QByteArray afterSecond = fileBytes(file);
    addItem(package, QStringLiteral("three"));
    const SaveOutcome third = package.SavePackage(withoutExtension(file));
    QVERIFY(third.ok);
    QVERIFY(third.warnings.isEmpty());
    // A third save the same day replaces the day's backup with the file as it was before it, still
    // one backup.
    QCOMPARE(fileBytes(backup), afterSecond);
    QCOMPARE(QDir(path(QStringLiteral("backups"))).entryList(QDir::Files).size(), 1);
}

void TestPackage::missingBackupFolderMeansNoBackup()
{
    const QString file = path(QStringLiteral("nobackup.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("one"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    addItem(package, QStringLiteral("two"));
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    QVERIFY(outcome.ok);
    QVERIFY(outcome.warnings.isEmpty());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("backups"))));
    QCOMPARE(openedPackage(file).mainList().count(), 2);
}

void TestPackage::backupOnAFullDiskKeepsTheOldBackup()
{
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("backups")));
    const QString file = path(QStringLiteral("Notes.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("one"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    addItem(package, QStringLiteral("two"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    const QMap<QString, QByteArray> backupsBefore = folderSnapshot(path(QStringLiteral("backups")));
    QCOMPARE(backupsBefore.size(), 1);

    addItem(package, QStringLiteral("three"));
    // The copy hook makes the backup copy fail with the no-space error, while the package's own
    // write goes through.
    failNextCopyAfterForTesting(100);
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    // The package itself had room: the save went through, and says what it could not do.
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.warnings.size(), 1);
    QVERIFY2(outcome.warnings.first().contains(QLatin1String("No space left on device")),
             qPrintable(outcome.warnings.first()));
    // The failed copy leaves the earlier backup exactly as it was.
    QCOMPARE(folderSnapshot(path(QStringLiteral("backups"))), backupsBefore);
    QCOMPARE(openedPackage(file).mainList().count(), 3);
}

void TestPackage::backupTakesThePackagesPermissions()
{
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("backups")));
    const QString file = path(QStringLiteral("Private.zxx"));
    Package package = openedPackage(file);
    addItem(package, QStringLiteral("one"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    addItem(package, QStringLiteral("two"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);

    const QDir backups(path(QStringLiteral("backups")));
    // The only backup in the folder gets mode 0600, like the package.
    QCOMPARE(fileMode(backups.filePath(backups.entryList(QDir::Files).value(0))), 0600);
    // The package keeps its own through the save's replacement.
    QCOMPARE(fileMode(file), 0600);
}

void TestPackage::savesIntoTheFileThatWasOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk");

    // Each name runs twice, the second time with writes failing.
    for (const bool full : {false, true}) {
        const char* disk = full ? ", disk full" : "";
        QTest::addRow("another extension%s", disk) << QStringLiteral("notes.dat") << full;
        QTest::addRow("no extension%s", disk) << QStringLiteral("notes") << full;
        QTest::addRow("capital extension%s", disk) << QStringLiteral("notes.ZXX") << full;
        QTest::addRow("two extensions%s", disk) << QStringLiteral("notes.zxx.old") << full;
        QTest::addRow("the usual one%s", disk) << QStringLiteral("notes.zxx") << full;
    }
}

void TestPackage::savesIntoTheFileThatWasOpened()
{
    // A package opened under any name is saved under that name: written to "notes.zxx" beside
    // it, the change would be missing from the file the user opens, and a newer package kept as
    // "notes.zxx" would be replaced without a word.
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    const QString opened = path(name);
    const QString beside = path(QStringLiteral("notes.zxx"));
    // A different package planted as notes.zxx shows whether a save lands there instead of in the
    // opened file.
    if (opened != beside)
        writeMembers(beside, {{"Rich\\rch1.Mzx", "{\\rtf1 a newer document}"}});
    const QByteArray besideBefore = fileBytes(beside);
    writeMembers(opened, {{"Rich\\rch1.Mzx", "{\\rtf1 hello}"}});
    const QByteArray before = fileBytes(opened);
    // Hidden files are listed too, so a leftover temporary file would show up in the comparison
    // after the save.
    const QStringList files = QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden);
    Package package = openedPackage(opened);
    addItem(package, QStringLiteral("doc"));

    if (fullDisk)
        PackageArchive::failWritesAfterForTesting(10);
    // The path is passed without its extension, yet the save must still go into the file that was
    // opened.
    const SaveOutcome outcome = package.SavePackage(withoutExtension(package.path()));
    QCOMPARE(outcome.ok, !fullDisk);
    QCOMPARE(package.path(), opened);
    if (opened != beside)
        QCOMPARE(fileBytes(beside), besideBefore);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), files);
    if (fullDisk) {
        QVERIFY2(outcome.error.contains(QLatin1String("No space left on device")), qPrintable(outcome.error));
        QCOMPARE(fileBytes(opened), before);
        QVERIFY(package.isModified());
        return;
    }
    // The content member under its backslash name survives the save.
    QCOMPARE(readMember(opened, QStringLiteral("Rich\\rch1.Mzx")), QByteArray("{\\rtf1 hello}"));
    QCOMPARE(openedPackage(opened).mainList().count(), 1);
}

void TestPackage::saveAsWritesTheNameChosen()
{
    // Save As has asked before replacing the file of the name chosen, and of no other.
    const QString first = path(QStringLiteral("first.zxx"));
    writeMembers(first, {{"Rich/rch1.Mzx", "content"}});
    const QString other = path(QStringLiteral("copy.zxx"));
    writeMembers(other, {{"Rich/rch1.Mzx", "kept"}});
    Package package = openedPackage(first);
    addItem(package, QStringLiteral("doc"));

    const QString chosen = path(QStringLiteral("copy.dat"));
    // Save As writes copy.dat and makes it the package's path; copy.zxx is not touched.
    QVERIFY(package.savePackageAs(chosen).ok);
    QCOMPARE(package.path(), chosen);
    QCOMPARE(readMember(chosen, QStringLiteral("Rich/rch1.Mzx")), QByteArray("content"));
    QCOMPARE(openedPackage(chosen).mainList().count(), 1);
    QCOMPARE(readMember(other, QStringLiteral("Rich/rch1.Mzx")), QByteArray("kept"));
}

void TestPackage::saveAsCopiesContentMembers()
{
    const QString first = path(QStringLiteral("first.zxx"));
    Package package = openedPackage(first);
    addItem(package, QStringLiteral("doc"));
    QVERIFY(package.SavePackage(withoutExtension(first)).ok);
    // The content member goes into the file directly, behind the package, and Save As must still
    // copy it into the new file.
    writeMembers(first, {{"Rich/rch1.Mzx", "content"}});
    const QByteArray firstBytes = fileBytes(first);

    addItem(package, QStringLiteral("second doc"));
    const QString second = path(QStringLiteral("second.zxx"));
    QVERIFY(package.savePackageAs(second).ok);
    QCOMPARE(package.path(), second);
    QCOMPARE(readMember(second, QStringLiteral("Rich/rch1.Mzx")), QByteArray("content"));
    QCOMPARE(openedPackage(second).mainList().count(), 2);
    QCOMPARE(fileBytes(first), firstBytes);
}

void TestPackage::countersNeverFallBehind_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("contentMember");
    QTest::addColumn<int>("nextId");

    // clang-format off
    QTest::newRow("counter as stored") << QByteArray("<Config><nwMainCount>41</nwMainCount></Config>") << QString() << 42;
    QTest::newRow("counter behind the records") << QByteArray("<Config><nwMainCount>1</nwMainCount></Config>")
                                                << QString() << 8;
    QTest::newRow("counter behind a leftover member") << QByteArray("<Config><nwMainCount>1</nwMainCount></Config>")
                                                      << QStringLiteral("Syn/syn20.syn") << 21;
    // clang-format on
}

void TestPackage::countersNeverFallBehind()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, contentMember);
    QFETCH(int, nextId);

    const QString file = path(QStringLiteral("counters.zxx"));
    std::vector<std::pair<QString, QByteArray>> members{
        {"Config.xml", config},
        {"Main.xml", "<NWMainList><NWRoot><nwItemID>7</nwItemID><nwParentID>0</nwParentID></NWRoot></NWMainList>"},
    };
    if (!contentMember.isEmpty())
        members.emplace_back(contentMember, "x");
    writeMembers(file, members);
    Package package = openedPackage(file);
    QCOMPARE(addItem(package, QStringLiteral("new")).ItemID, nextId);
}

void TestPackage::idsNeverPassTheLargest_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("extraMembers");
    QTest::addColumn<QByteArray>("extraRecord");
    QTest::addColumn<QList<int>>("newIds");

    // 2147483647 is the largest qint32. Once the counter is there, new IDs are the smallest used
    // by no record or member: with record 7 and leftovers 1, 2 and 4 they are 3, 5 and 6. A
    // counter of -9 is raised past record 7, giving 8, 9 and 10.
    const QByteArray atLargest = "<Config><nwMainCount>2147483647</nwMainCount></Config>";
    const QByteArray asUsual = "<Config><nwMainCount>7</nwMainCount></Config>";
    const QByteArray largestRecord = "<NWRoot><nwItemID>2147483647</nwItemID><nwParentID>0</nwParentID></NWRoot>";
    QTest::newRow("a stray member at the largest ID")
        << asUsual << QStringList{"Rich/rch2147483647.Mzx"} << QByteArray() << QList<int>{1, 2, 3};
    QTest::newRow("an item at the largest ID") << asUsual << QStringList() << largestRecord << QList<int>{1, 2, 3};
    QTest::newRow("the counter at the largest ID") << atLargest << QStringList() << QByteArray() << QList<int>{1, 2, 3};
    QTest::newRow("leftovers are not taken")
        << atLargest << QStringList{"Rich/rch1.Mzx", "Spr/spr2", "Syn/syn4.syn"} << QByteArray() << QList<int>{3, 5, 6};
    QTest::newRow("a counter below zero") << QByteArray("<Config><nwMainCount>-9</nwMainCount></Config>")
                                          << QStringList() << QByteArray() << QList<int>{8, 9, 10};
}

void TestPackage::idsNeverPassTheLargest()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, extraMembers);
    QFETCH(QByteArray, extraRecord);
    QFETCH(QList<int>, newIds);

    const QString file = path(QStringLiteral("largest.zxx"));
    std::vector<std::pair<QString, QByteArray>> members{
        {"Config.xml", config},
        {"Main.xml", "<NWMainList><NWRoot><nwItemID>7</nwItemID><nwParentID>0</nwParentID></NWRoot>" + extraRecord +
                         "</NWMainList>"},
    };
    for (const QString& name : extraMembers)
        members.emplace_back(name, "left over");
    writeMembers(file, members);
    Package package = openedPackage(file);
    QList<int> ids;
    for (int i = 0; i < newIds.size(); ++i)
        ids << addItem(package, QStringLiteral("new %1").arg(i)).ItemID;
    QCOMPARE(ids, newIds);
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // Leftover members still hold their bytes after the save.
    for (const QString& name : extraMembers)
        QCOMPARE(readMember(file, name), QByteArray("left over"));
}

// At the counter's end a new ID must miss every member in the file; a file that can no longer be
// listed cannot say which are taken, so no ID is handed out rather than one that may be.
void TestPackage::noIdPastTheLargestWhenTheFileCannotBeListed()
{
    const QString file = path(QStringLiteral("unlistable.zxx"));
    writeMembers(file, {{"Config.xml", "<Config><nwMainCount>2147483647</nwMainCount></Config>"},
                        {"Main.xml", "<NWMainList><NWRoot><nwItemID>7</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                     "</NWMainList>"}});
    Package package = openedPackage(file);
    // The file is overwritten after the open, so listing its members fails.
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("no longer a package");
    damaged.close();

    const MemberNames names = package.memberNames();
    QVERIFY(!names.ok);
    QVERIFY2(names.error.contains(file), qPrintable(names.error));
    QCOMPARE(package.AllocateItemID(), std::nullopt);
}

void TestPackage::unreadableConfigCountsRecords()
{
    const QString file = path(QStringLiteral("config.zxx"));
    const QByteArray brokenConfig("<Config><nwMainCount>");
    writeMembers(file, {{"Config.xml", brokenConfig},
                        {"Main.xml", "<NWMainList><NWRoot><nwItemID>1</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                     "<NWRoot><nwItemID>2</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                     "<NWRoot><nwItemID>3</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                     "</NWMainList>"}});
    Package package = openedPackage(file);
    // With Config.xml unreadable, every counter is taken from the largest record ID, 3.
    QCOMPARE(package.counters().item, 3);
    QCOMPARE(package.counters().document, 3);
    QCOMPARE(package.counters().contact, 3);
    QCOMPARE(package.counters().calendarEntry, 3);
    QCOMPARE(package.settings().bookmarks, PackageSettings::emptyBookmarks());
    QCOMPARE(addItem(package, QStringLiteral("next")).ItemID, 4);
    QVERIFY(package.readWarnings().join(QString()).contains(QLatin1String("Config.xml")));

    // It is kept as it is; the counters are found again from the IDs in use.
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // The broken Config.xml is kept as it was; on reopening the counters come from the four
    // records again, so the next ID is 5.
    QCOMPARE(readMember(file, QStringLiteral("Config.xml")), brokenConfig);
    Package reopened = openedPackage(file);
    QCOMPARE(addItem(reopened, QStringLiteral("after")).ItemID, 5);
}

void TestPackage::compactionDeletesLeftoverMembersAndRecords()
{
    const QString file = path(QStringLiteral("compact.zxx"));
    Package package = openedPackage(file);
    const TNodeData doc = addItem(package, QStringLiteral("doc"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // Leftovers are members for IDs 12 and 13 with no item, one under a backslash name.
    // rch12.Mzx.notes does not match a content member's name. Rich.xml holds records for 1 and two
    // for 12, and Contacts.xml holds one for 5, which has no item.
    writeMembers(file, {{"Rich/rch1.Mzx", "kept"},
                        {"Rich/rch12.Mzx", "leftover"},
                        {"Rich\\rch13.Mzx", "old writer's leftover"},
                        {"Syn/syn12.syn", "leftover"},
                        {"Rich/rch12.Mzx.notes", "not a content member"},
                        {"Rich.xml", "<NWRichList><NWRoot><nwItemID>1</nwItemID></NWRoot>"
                                     "<NWRoot><nwItemID>12</nwItemID></NWRoot>"
                                     "<NWRoot><nwItemID>12</nwItemID></NWRoot></NWRichList>"},
                        {"Contacts.xml", "<NWContactList><NWRoot><nwItemID>5</nwItemID></NWRoot></NWContactList>"}});
    Package reopened = openedPackage(file);
    QVERIFY(!reopened.isTypePartLoaded(ContactItem));

    // Compaction deletes leftover members from the file at once, while the records it drops reach
    // the parts at the next save, so the package turns modified.
    const CompactOutcome outcome = reopened.CompactPackage();
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QVERIFY(reopened.isModified());
    const QStringList names = fileOf(reopened).memberNames();
    QVERIFY(names.contains(QStringLiteral("Rich/rch1.Mzx")));
    QVERIFY(names.contains(QStringLiteral("Rich/rch12.Mzx.notes")));
    QVERIFY(!names.contains(QStringLiteral("Rich/rch12.Mzx")));
    QVERIFY(!names.contains(QStringLiteral("Syn/syn12.syn")));
    QVERIFY(!fileOf(reopened).hasMember(QStringLiteral("Rich\\rch13.Mzx")));

    QVERIFY(reopened.SavePackage(withoutExtension(file)).ok);
    QCOMPARE(readMember(file, QStringLiteral("Rich.xml")),
             QByteArray("<NWRichList><NWRoot><nwItemID>1</nwItemID></NWRoot></NWRichList>\r\n"));
    // The contact record for 5 is dropped although that part had not been loaded before
    // compaction, leaving an empty list.
    QCOMPARE(readMember(file, QStringLiteral("Contacts.xml")), QByteArray("<NWContactList/>\r\n"));
    QCOMPARE(doc.ItemID, 1);
}

void TestPackage::compactionDeletesLeftoverSourceMembers()
{
    // A calendar's iCalendar sources keep members named after the item and the source: those no
    // source names any more are leftovers, under either form of the name.
    const QString file = path(QStringLiteral("sources.zxx"));
    // Item 1 has sources 4 and 5. Member ics1_4 is source 4's and ics15 is source 5's older name.
    // ics14 is a leftover because source 4 has its newer name. ics1_9 names no source, ics77_1
    // names no item, and readme.txt matches no source name.
    writeMembers(file, {{"Main.xml", "<NWMainList><NWRoot><nwItemID>1</nwItemID><nwParentID>0</nwParentID>"
                                     "<nwItemType>2</nwItemType></NWRoot></NWMainList>"},
                        {"Calendar.xml", "<NWCalendarList><NWRoot1><nwCItemID>1</nwCItemID><nwiCalItemz>"
                                         "<NWRoot><nwItemID>4</nwItemID></NWRoot><NWRoot><nwItemID>5</nwItemID>"
                                         "</NWRoot></nwiCalItemz></NWRoot1></NWCalendarList>"},
                        {"iCal\\ics1_4", "kept"},
                        {"iCal\\ics15", "kept: an older writer's name of source 5"},
                        {"iCal\\ics14", "leftover: source 4 has its member under the newer name"},
                        {"iCal\\ics1_9", "leftover: no such source"},
                        {"iCal\\ics77_1", "leftover: no such item"},
                        {"iCal\\readme.txt", "not a source's member"}});
    Package package = openedPackage(file);
    const CompactOutcome outcome = package.CompactPackage();
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QStringList deleted = outcome.deletedMembers;
    // Deleted names may come in either separator form, so they are turned to "/" and sorted before
    // comparing.
    for (QString& name : deleted)
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    deleted.sort();
    QCOMPARE(deleted, (QStringList{QStringLiteral("iCal/ics14"), QStringLiteral("iCal/ics1_9"),
                                   QStringLiteral("iCal/ics77_1")}));
    const PackageArchive compacted = fileOf(package);
    QVERIFY(compacted.hasMember(QStringLiteral("iCal\\ics1_4")));
    QVERIFY(compacted.hasMember(QStringLiteral("iCal\\ics15")));
    QVERIFY(compacted.hasMember(QStringLiteral("iCal\\readme.txt")));
    QVERIFY(!compacted.hasMember(QStringLiteral("iCal\\ics1_9")));
}

void TestPackage::compactionDeletesTheLastMember()
{
    const QString file = path(QStringLiteral("last.zxx"));
    writeMembers(file, {{"Rich/rch12.Mzx", "leftover"}});
    Package package = openedPackage(file);
    QVERIFY(package.CompactPackage().ok);
    // The only member was a leftover, so the file stays with no members and can still be saved.
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(fileOf(package).memberNames().isEmpty());
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
}

void TestPackage::compactionRefusesADamagedItemList()
{
    const QString file = path(QStringLiteral("refuse.zxx"));
    writeMembers(file, {{"Main.xml", "<NWMainList><NWR"}, {"Rich/rch1.Mzx", "content"}});
    Package package = openedPackage(file);
    // With the item list damaged, compaction cannot tell which items live, so it refuses, names
    // Main.xml and deletes nothing.
    const CompactOutcome outcome = package.CompactPackage();
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains(QLatin1String("Main.xml")));
    QCOMPARE(readMember(file, QStringLiteral("Rich/rch1.Mzx")), QByteArray("content"));
}

void TestPackage::compactionWithTheSaveTakesWhatTheSaveLeaves_data()
{
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("gone");

    // Items 1 and 2 are saved documents with content, 13 is new and its content is staged; the
    // file also holds the leftover of an item deleted long ago (12).
    QTest::newRow("deleted document") << QList<int>{1} << QStringList{"Rich/rch2.Mzx", "Rich/rch13.Mzx"}
                                      << QStringList{"Rich/rch1.Mzx", "Rich/rch12.Mzx"};
    QTest::newRow("new item deleted before its first save")
        << QList<int>{13} << QStringList{"Rich/rch1.Mzx", "Rich/rch2.Mzx"} << QStringList{"Rich/rch13.Mzx"};
    QTest::newRow("nothing deleted: leftovers still go")
        << QList<int>{} << QStringList{"Rich/rch1.Mzx", "Rich/rch2.Mzx", "Rich/rch13.Mzx"}
        << QStringList{"Rich/rch12.Mzx"};
}

void TestPackage::compactionWithTheSaveTakesWhatTheSaveLeaves()
{
    QFETCH(QList<int>, deleted);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);

    const QString file = path(QStringLiteral("compact-on-save.zxx"));
    {
        Package package = openedPackage(file);
        addItem(package, QStringLiteral("one"));
        addItem(package, QStringLiteral("two"));
        QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    }
    writeMembers(file, {{"Rich/rch1.Mzx", "first"},
                        {"Rich/rch2.Mzx", "second"},
                        {"Rich/rch12.Mzx", "leftover"},
                        {"Rich.xml", "<NWRichList><NWRoot><nwItemID>1</nwItemID></NWRoot>"
                                     "<NWRoot><nwItemID>2</nwItemID></NWRoot></NWRichList>"}});
    Package package = openedPackage(file);
    // The counter passed the leftover's ID when the package was read.
    QCOMPARE(addItem(package, QStringLiteral("new")).ItemID, 13);
    package.stageMemberForSave({QStringLiteral("\\Rich\\rch13.Mzx"), "new"});
    for (const int id : deleted)
        package.markDeleted(id);

    // Compaction is only planned here and is carried out by the save.
    const CompactOutcome staged = package.stageCompactionForSave();
    QVERIFY2(staged.ok, qPrintable(staged.error));
    // Nothing leaves the file before the save.
    QCOMPARE(readMember(file, QStringLiteral("Rich/rch1.Mzx")), QByteArray("first"));
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);

    const QStringList names = fileOf(package).memberNames();
    for (const QString& name : kept)
        QVERIFY2(names.contains(name), qPrintable(name));
    for (const QString& name : gone)
        QVERIFY2(!names.contains(name), qPrintable(name));
    const QByteArray rich = readMember(file, QStringLiteral("Rich.xml"));
    // Each deleted item's record is gone from the saved Rich.xml.
    for (const int id : deleted)
        QVERIFY(!rich.contains(QStringLiteral("<nwItemID>%1</nwItemID>").arg(id).toLatin1()));
}

void TestPackage::failedSaveWithCompactionLeavesTheFile()
{
    const QString file = path(QStringLiteral("compact-fail.zxx"));
    {
        Package package = openedPackage(file);
        addItem(package, QStringLiteral("one"));
        QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    }
    writeMembers(file, {{"Rich/rch1.Mzx", "first"}});
    const QByteArray before = fileBytes(file);
    Package package = openedPackage(file);
    package.markDeleted(1);
    // The save fails with the compaction staged; the file keeps its bytes, and the next save still
    // removes item 1's record and its content member.
    QVERIFY(package.stageCompactionForSave().ok);
    PackageArchive::failWritesAfterForTesting(100);
    const SaveOutcome failed = package.SavePackage(withoutExtension(file));
    PackageArchive::failWritesAfterForTesting(-1);
    QVERIFY(!failed.ok);
    QCOMPARE(fileBytes(file), before);
    // The next save still takes the content with the record.
    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    QVERIFY(!fileOf(package).hasMember(QStringLiteral("Rich/rch1.Mzx")));
    QCOMPARE(openedPackage(file).mainList().count(), 0);
}

void TestPackage::resetDropsEverythingOfThePackage()
{
    const QString file = path(QStringLiteral("reset.zxx"));
    Package package = openedPackage(file);
    const TNodeData item = addItem(package, QStringLiteral("x"));
    package.LoadTypePart(DocumentItem);
    package.LoadTypePart(SpreadsheetItem);
    package.markDeleted(item.ItemID);
    package.ResetPackage();
    QCOMPARE(package.mainList().count(), 0);
    QCOMPARE(package.counters().item, 0);
    QVERIFY(!package.isTypePartLoaded(DocumentItem));
    QVERIFY(!package.isTypePartLoaded(SpreadsheetItem));
    QVERIFY(package.deletedItems().empty());
}

void TestPackage::compactionKeepsOnlyLiveSheets_data()
{
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("spreadXml");
    QTest::addColumn<QByteArray>("savedSpreadXml");

    // Every record's nwItemID is 0: the item is named by nwTreeID alone.
    const QByteArray records("<NWSpreadList>"
                             "<NWRoot><nwItemID>0</nwItemID><nwTreeID>12</nwTreeID><nwWidths>MTIK</nwWidths></NWRoot>"
                             "<NWRoot><nwItemID>0</nwItemID><nwTreeID>1</nwTreeID><nwWidths>MjAK</nwWidths></NWRoot>"
                             "<NWRoot><nwItemID>0</nwItemID><nwTreeID>12</nwTreeID></NWRoot>"
                             "</NWSpreadList>");
    const QByteArray compacted("<NWSpreadList><NWRoot><nwItemID>0</nwItemID><nwTreeID>1</nwTreeID>"
                               "<nwWidths>MjAK</nwWidths></NWRoot></NWSpreadList>\r\n");
    const QByteArray damaged("<NWSpreadList><NWRoot><nwTreeID>12</nwTre");

    // The same leftover must go whether members use "/" or "\". A damaged Spread.xml is kept byte
    // for byte while the leftover member still goes.
    QTest::newRow("members with /") << QByteArray("/") << records << compacted;
    QTest::newRow("members with \\ of older writers") << QByteArray("\\") << records << compacted;
    QTest::newRow("damaged part is kept, members still go") << QByteArray("/") << damaged << damaged;
}

void TestPackage::compactionKeepsOnlyLiveSheets()
{
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, spreadXml);
    QFETCH(QByteArray, savedSpreadXml);

    const QString file = path(QStringLiteral("sheets.zxx"));
    {
        Package package = openedPackage(file);
        QCOMPARE(addItem(package, QStringLiteral("sheet"), QStringLiteral("Spreadsheet")).ItemID, 1);
        QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    }
    writeMembers(file, {{"Spread.xml", spreadXml}});
    // spr1 belongs to sheet 1 and spr12 is a leftover, while spr12.old and a member outside Spr
    // match no cells member name.
    QVERIFY(addRawMember(file, "Spr" + separator + "spr1", "live\x01"));
    QVERIFY(addRawMember(file, "Spr" + separator + "spr12", "leftover\x01"));
    QVERIFY(addRawMember(file, "Spr" + separator + "spr12.old", "not a cells member"));
    QVERIFY(addRawMember(file, "xSpr" + separator + "spr13", "not a cells member"));

    Package package = openedPackage(file);
    const CompactOutcome outcome = package.CompactPackage();
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    // The deleted member is reported with "/", even where it was stored with "\".
    QCOMPARE(outcome.deletedMembers, QStringList{QStringLiteral("Spr/spr12")});
    // Of the seven members (Config.xml, Main.xml, Spread.xml and the four added), only spr12 is
    // gone.
    QCOMPARE(fileOf(package).memberNames().size(), 6);
    QVERIFY(!fileOf(package).hasMember(QStringLiteral("Spr/spr12")));
    QVERIFY(fileOf(package).hasMember(QStringLiteral("Spr/spr12.old")));
    QVERIFY(fileOf(package).hasMember(QStringLiteral("xSpr/spr13")));
    QCOMPARE(readMember(file, QStringLiteral("Spr/spr1")), QByteArray("live\x01"));

    QVERIFY(package.SavePackage(withoutExtension(file)).ok);
    // The saved Spread.xml keeps only the record of tree ID 1, both records of 12 dropped, and in
    // the damaged row it is unchanged.
    QCOMPARE(readMember(file, QStringLiteral("Spread.xml")), savedSpreadXml);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
