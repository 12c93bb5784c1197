/*
 * Builds small folder trees in a temporary folder, scans them with CatalogScanner, and checks the
 * result. It checks what the scan lists and how it orders and links folders. It also covers links,
 * unreadable folders, bind mounts, names that are not UTF-8, progress, threads and cancelling,
 * plus what CatalogStorage makes of a scan in a package catalog. The helpers create entries
 * through POSIX calls on raw byte paths, so no name passes through QString on the way in. init
 * makes the root folder for each test. Tests that store a catalog call loadCatalog, which opens a
 * package in the same temporary folder. cleanup undoes mounts, permissions and odd names before
 * that folder is deleted.
 */
#include "TestPackages.h"

#include "types/catalog/CatalogScanner.h"
#include "types/catalog/CatalogStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nw;

namespace {

// Names as raw bytes: the fixture holds a name that is not UTF-8, which no QString can carry.
const QByteArray latin1Name("caf\xe9.bin");
// A folder with such a name, to check that the scanner enters it as well as listing it.
const QByteArray latin1Folder("fold\xe9r");
const QByteArray japaneseName("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt");

// Writes through open and write so the path bytes reach the file system unchanged, and returns
// false if any step fails. The last chmod sets the exact mode, because open applies the umask and
// leaves the mode of an existing file as it was.
bool makeFile(const QByteArray& path, const QByteArray& bytes = {}, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close always runs; chmod runs only if both the close and a full-length write succeeded.
    return ::close(fd) == 0 && written && ::chmod(path.constData(), mode) == 0;
}

bool makeFolder(const QByteArray& path, mode_t mode = 0755)
{
    // Creates the folder as 0755 whatever mode is asked for, then chmod sets the asked mode
    // exactly, so the umask has no say.
    return ::mkdir(path.constData(), 0755) == 0 && ::chmod(path.constData(), mode) == 0;
}

bool makeLink(const QByteArray& target, const QByteArray& path)
{
    // The target is stored as given and resolved relative to the link's folder, so "." and ".."
    // make loops that a scanner following links would never leave.
    return ::symlink(target.constData(), path.constData()) == 0;
}

// Names in the order the scan produced them, so every comparison with a list also checks order.
QStringList namesOf(const std::vector<ScannedFile>& files)
{
    QStringList names;
    for (const ScannedFile& file : files)
        names << file.name;
    return names;
}

QStringList namesOf(const std::vector<ScannedFolder>& folders)
{
    QStringList names;
    for (const ScannedFolder& folder : folders)
        names << folder.name;
    return names;
}

// Linear search by exact name, returning nullptr when no file has it.
const ScannedFile* fileNamed(const ScannedFolder& folder, const QString& name)
{
    for (const ScannedFile& file : folder.files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// Scans with a fresh ScanProgress and no per-folder callback, for tests that neither watch nor
// cancel the scan.
CatalogScan scanOf(const QString& root)
{
    ScanProgress progress;
    return CatalogScanner(progress).scan(root);
}

} // namespace

// QTest runs init before and cleanup after each slot, so every test starts from an empty root in
// its own temporary folder.
class TestCatalogScanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyEntryIsListedAndNoLinkIsFollowed();
    void attributes_data();
    void attributes();
    void namesThatAreNotUtf8AreKept();
    void progressCountsWhatWasFound();
    void scanRunsOnAnotherThread();
    void rootThatCannotBeListedFails_data();
    void rootThatCannotBeListedFails();
    void unreadableFolderIsListedAndReportedOnce();
    void folderMountedInsideItselfIsNotEnteredAgain();
    void scanBecomesAGroupBelowRootDir();
    void folderWithoutSubfoldersIsRootDirAlone();
    void scanBelowAFolder();
    void namesSurviveTheStoredCatalog();
    void fileAbove4GiBKeepsItsSize();
    void cancelLeavesTheCatalogAsItWas_data();
    void cancelLeavesTheCatalogAsItWas();

private:
    // Byte path below root: root is encoded for the file system and the relative bytes are
    // appended untouched, so names that are not UTF-8 survive.
    QByteArray at(const QByteArray& relative) const { return QFile::encodeName(root()) + '/' + relative; }
    QString root() const { return dir_->filePath(QStringLiteral("root")); }
    void buildFixture();
    void loadCatalog();

    // Owns the temporary folder holding both the scanned tree and the package file, so it must
    // outlive package_ and storage_.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    // Built on *package_, so it has to be reset before package_.
    std::unique_ptr<CatalogStorage> storage_;
    // The catalog item loadCatalog adds; tests store it and reload it.
    TNodeData item_;
};

void TestCatalogScanner::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(makeFolder(QFile::encodeName(root())));
}

void TestCatalogScanner::cleanup()
{
    ::umount2(at("mirror").constData(), MNT_DETACH);
    // Folders the fixture locked must open again for the temporary folder to go.
    for (const QByteArray& locked : {at("locked"), at("sealed")})
        ::chmod(locked.constData(), 0755);
    // Names that are not UTF-8 would not come back through QString for the folder's removal.
    ::unlink(at(latin1Name).constData());
    ::unlink(at(latin1Folder + "/x.txt").constData());
    ::rmdir(at(latin1Folder).constData());
    // storage_ refers to *package_ and goes first; dir_ goes last because the package file lies
    // inside it.
    storage_.reset();
    package_.reset();
    dir_.reset();
}

// root/
//   .hidden  a.txt  caf\xe9.bin  readonly.txt  日本語.txt
//   link-to-file -> a.txt   link-to-folder -> sub   loop -> .
//   .git/config   fold\xe9r/x.txt   locked/ (no write)   sub/deep/inner.txt   sub/up -> ..
void TestCatalogScanner::buildFixture()
{
    QVERIFY(makeFile(at("a.txt"), "hello"));
    QVERIFY(makeFile(at(".hidden")));
    // Mode 0444 gives the read-only case checked in attributes.
    QVERIFY(makeFile(at("readonly.txt"), "r", 0444));
    QVERIFY(makeFile(at(japaneseName), "ja"));
    // Five bytes, the size checked in namesThatAreNotUtf8AreKept.
    QVERIFY(makeFile(at(latin1Name), "latin"));
    QVERIFY(makeLink("a.txt", at("link-to-file")));
    QVERIFY(makeLink("sub", at("link-to-folder")));
    // A link to its own folder: a scan that followed it would list root again and again.
    QVERIFY(makeLink(".", at("loop")));
    QVERIFY(makeFolder(at(".git")));
    QVERIFY(makeFile(at(".git/config")));
    QVERIFY(makeFolder(at(latin1Folder)));
    QVERIFY(makeFile(at(latin1Folder + "/x.txt")));
    QVERIFY(makeFolder(at("sub")));
    QVERIFY(makeFolder(at("sub/deep")));
    QVERIFY(makeFile(at("sub/deep/inner.txt"), "inner"));
    // Points from inside sub back to root, a second loop that must not be entered.
    QVERIFY(makeLink("..", at("sub/up")));
    // Made last and left empty, since 0555 forbids creating anything inside it.
    QVERIFY(makeFolder(at("locked"), 0555));
}

void TestCatalogScanner::loadCatalog()
{
    // Opens a package file in the temporary folder, adds a catalog item and saves. Only then does
    // it build CatalogStorage on the package and load that item's catalog. Any failing step stops
    // the test here.
    package_ = std::make_unique<Package>(test::packageOptions());
    const QString path = dir_->filePath(QStringLiteral("discs.zxx"));
    QVERIFY(package_->OpenPackage(path).ok);
    item_ = test::addItem(*package_, QStringLiteral("discs"), QStringLiteral("Catalog"));
    QVERIFY(package_->SavePackage(withoutExtension(path)).ok);
    storage_ = std::make_unique<CatalogStorage>(*package_);
    QVERIFY(storage_->LoadCatalog(item_).ok);
}

void TestCatalogScanner::everyEntryIsListedAndNoLinkIsFollowed()
{
    buildFixture();
    const CatalogScan scan = scanOf(root());
    // The scan's error text is printed if the scan did not complete.
    QVERIFY2(scan.isComplete(), qPrintable(scan.error));
    QVERIFY(scan.unreadable.isEmpty());
    QCOMPARE(scan.problemReport(), QString());

    // Each folder once, after its parent, the subfolders in name order; no link was entered.
    QCOMPARE(namesOf(scan.folders),
             (QStringList{QStringLiteral("root"), QStringLiteral(".git"), QFile::decodeName(latin1Folder),
                          QStringLiteral("locked"), QStringLiteral("sub"), QStringLiteral("deep")}));
    // The root has no parent (-1). parent is the index in folders of the parent, so deep at index
    // 5 points at sub at index 4.
    QCOMPARE(scan.folders[0].parent, -1);
    QCOMPARE(scan.folders[0].path, root());
    QCOMPARE(scan.folders[5].parent, 4);
    QCOMPARE(scan.folders[5].path, root() + QStringLiteral("/sub/deep"));

    // Links are entries of their folder, as what they are.
    QCOMPARE(namesOf(scan.folders[0].files),
             (QStringList{QStringLiteral(".hidden"), QStringLiteral("a.txt"), QFile::decodeName(latin1Name),
                          QStringLiteral("link-to-file"), QStringLiteral("link-to-folder"), QStringLiteral("loop"),
                          QStringLiteral("readonly.txt"), QFile::decodeName(japaneseName)}));
    // sub lists its link up as a file entry; deep is a folder and appears in folders instead.
    QCOMPARE(namesOf(scan.folders[4].files), QStringList{QStringLiteral("up")});
    QCOMPARE(namesOf(scan.folders[5].files), QStringList{QStringLiteral("inner.txt")});
    // Both checks read 5. A link's own size on POSIX is the length of its target text, "a.txt",
    // and the file holds the five bytes "hello".
    QCOMPARE(fileNamed(scan.folders[0], QStringLiteral("link-to-file"))->size, qint64(5)); // "a.txt"
    QCOMPARE(fileNamed(scan.folders[0], QStringLiteral("a.txt"))->size, qint64(5));
}

void TestCatalogScanner::attributes_data()
{
    // An empty folder column means the name is looked up among scanned folders rather than among
    // root's files.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("attr");

    // Each row's value differs from the base value of its kind by small additions. A leading dot
    // adds 2 (32 to 34, 16 to 18), and lacking write permission adds 1 (32 to 33, 16 to 17).
    QTest::newRow("file") << "root"
                          << "a.txt" << 32;
    QTest::newRow("dot file") << "root"
                              << ".hidden" << 34;
    QTest::newRow("read-only file") << "root"
                                    << "readonly.txt" << 33;
    // A link to a folder gets the plain file value, since the scanner does not follow it.
    QTest::newRow("link to a folder") << "root"
                                      << "link-to-folder" << 32;
    QTest::newRow("folder") << ""
                            << "sub" << 16;
    QTest::newRow("dot folder") << ""
                                << ".git" << 18;
    QTest::newRow("folder its owner cannot write") << ""
                                                   << "locked" << 17;
}

void TestCatalogScanner::attributes()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(int, attr);
    buildFixture();
    const CatalogScan scan = scanOf(root());
    if (folder.isEmpty()) {
        const auto found = std::find_if(scan.folders.begin(), scan.folders.end(),
                                        [&](const ScannedFolder& each) { return each.name == name; });
        QVERIFY(found != scan.folders.end());
        QCOMPARE(found->attr, attr);
        return;
    }
    // Every file case lies in root, which is folder index 0.
    const ScannedFile* file = fileNamed(scan.folders[0], name);
    QVERIFY(file);
    QCOMPARE(file->attr, attr);
    QVERIFY(file->fdate > 40000); // last written today, as a day number
}

void TestCatalogScanner::namesThatAreNotUtf8AreKept()
{
    buildFixture();
    const CatalogScan scan = scanOf(root());
    // decodeName must keep the readable parts of a name that is not UTF-8. The scanner's name must
    // equal it exactly for fileNamed to find the file.
    const QString latin1 = QFile::decodeName(latin1Name);
    QVERIFY(latin1.startsWith(QLatin1String("caf")) && latin1.endsWith(QLatin1String(".bin")));
    QVERIFY(fileNamed(scan.folders[0], latin1));
    QCOMPARE(fileNamed(scan.folders[0], latin1)->size, qint64(5));
    // The folder of such a name is entered too.
    QCOMPARE(namesOf(scan.folders[2].files), QStringList{QStringLiteral("x.txt")});
}

void TestCatalogScanner::progressCountsWhatWasFound()
{
    buildFixture();
    ScanProgress progress;
    int listed = 0;
    // The callback runs once per folder listed, so listed must end equal to the number of folders.
    const CatalogScan scan = CatalogScanner(progress, [&] { ++listed; }).scan(root());
    qint64 files = 0;
    for (const ScannedFolder& folder : scan.folders)
        files += qint64(folder.files.size());
    // The progress counters are atomics, read with load(), and must match what the scan returned.
    QCOMPARE(progress.folders.load(), qint64(scan.folders.size()));
    QCOMPARE(progress.files.load(), files);
    QCOMPARE(listed, int(scan.folders.size()));
}

void TestCatalogScanner::scanRunsOnAnotherThread()
{
    buildFixture();
    ScanProgress progress;
    CatalogScan scan;
    // Only the worker writes scan; joining before any read makes the result visible to this
    // thread.
    std::thread worker([&] { scan = CatalogScanner(progress).scan(root()); });
    worker.join();
    QVERIFY(scan.isComplete());
    // A second scan on the test thread must list the same folders in the same order.
    QCOMPARE(namesOf(scan.folders), namesOf(scanOf(root()).folders));
}

void TestCatalogScanner::rootThatCannotBeListedFails_data()
{
    QTest::addColumn<QString>("relative");
    // A missing path and a regular file are both roots that cannot be opened as folders.
    QTest::newRow("missing") << "root/nothing here";
    QTest::newRow("a file") << "root/a.txt";
}

void TestCatalogScanner::rootThatCannotBeListedFails()
{
    QFETCH(QString, relative);
    buildFixture();
    // The path is built from dir_, not root(), because the rows already start with "root/".
    const CatalogScan scan = scanOf(dir_->filePath(relative));
    QVERIFY(!scan.ok);
    QVERIFY(!scan.isComplete());
    // The error names the path, and folders stays empty, so nothing half-scanned can be stored.
    QVERIFY2(scan.error.contains(dir_->filePath(relative)), qPrintable(scan.error));
    QVERIFY(scan.folders.empty());
}

void TestCatalogScanner::unreadableFolderIsListedAndReportedOnce()
{
    // With euid 0, mode 0 does not stop reading, so the folder would be listed in full and the
    // checks below would not hold.
    if (geteuid() == 0)
        QSKIP("root reads every folder");
    buildFixture();
    QVERIFY(makeFolder(at("sealed")));
    QVERIFY(makeFile(at("sealed/secret.txt")));
    // The permission is dropped only after secret.txt exists, since nothing could be created
    // inside a mode-0 folder.
    QVERIFY(::chmod(at("sealed").constData(), 0) == 0);
    const CatalogScan scan = scanOf(root());
    QVERIFY(scan.isComplete());
    const auto sealed = std::find_if(scan.folders.begin(), scan.folders.end(),
                                     [](const ScannedFolder& each) { return each.name == QLatin1String("sealed"); });
    QVERIFY(sealed != scan.folders.end());
    // The folder is still listed, but with no entries; it is counted in unreadable exactly once
    // and named in problemReport.
    QVERIFY(sealed->files.empty());
    QCOMPARE(scan.unreadable.size(), 1);
    QVERIFY(scan.problemReport().contains(root() + QStringLiteral("/sealed")));
    // The scan went on past it.
    QVERIFY(namesOf(scan.folders).contains(QStringLiteral("deep")));
}

void TestCatalogScanner::folderMountedInsideItselfIsNotEnteredAgain()
{
    QVERIFY(makeFile(at("a.txt")));
    QVERIFY(makeFolder(at("mirror")));
    // Binds root onto root/mirror, so mirror shows root's own contents, including mirror again, at
    // every level.
    if (::mount(QFile::encodeName(root()).constData(), at("mirror").constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("no right to mount here");
    const CatalogScan scan = scanOf(root());
    QVERIFY(scan.isComplete());
    // mirror is listed but not entered: it has no files and counts as one unreadable folder.
    QCOMPARE(namesOf(scan.folders), (QStringList{QStringLiteral("root"), QStringLiteral("mirror")}));
    QVERIFY(scan.folders[1].files.empty());
    QCOMPARE(scan.unreadable.size(), 1);
    QVERIFY(scan.problemReport().contains(root() + QStringLiteral("/mirror")));
}

void TestCatalogScanner::scanBecomesAGroupBelowRootDir()
{
    // root holds f1.txt and A; A holds B; B holds C; root holds D too.
    QVERIFY(makeFile(at("f1.txt"), "12345678"));
    QVERIFY(makeFolder(at("A")));
    QVERIFY(makeFolder(at("A/B")));
    QVERIFY(makeFolder(at("A/B/C")));
    QVERIFY(makeFile(at("A/B/C/c.txt")));
    QVERIFY(makeFolder(at("D")));
    loadCatalog();
    // Fixing the counter at 10 makes the expected numbers definite: the group takes 11 and the
    // folders follow from 12.
    package_->counters().catalog = 10;

    const std::optional<rCatalogSub> rootDir = storage_->addScanAsGroup(scanOf(root()));
    QVERIFY(rootDir);
    const CatalogDocument& catalog = *storage_->catalog();
    QCOMPARE(catalog.groupCount(), 1);
    QCOMPARE(catalog.ReadGroup(0)->Name, QStringLiteral("New Node"));
    // The group takes the first number after the counter, 11.
    QCOMPARE(catalog.ReadGroup(0)->CItemID, 11);

    struct Expected
    {
        QString name;
        qint32 itemId;
        qint32 parentId;
        QString source;
    };
    // Numbers after the counter; the one after "Root Dir" stays unused.
    const QList<Expected> expected{{QStringLiteral("Root Dir"), 12, 11, root()},
                                   {QStringLiteral("A"), 14, 12, root() + QStringLiteral("/A")},
                                   {QStringLiteral("B"), 15, 14, root() + QStringLiteral("/A/B")},
                                   {QStringLiteral("C"), 16, 15, root() + QStringLiteral("/A/B/C")},
                                   {QStringLiteral("D"), 17, 12, root() + QStringLiteral("/D")}};
    // The catalog keeps folders depth first, with A, B and C before D, so C's files sit at folder
    // index 3.
    const std::vector<rCatalogSub> folders = catalog.readFolders(0);
    QCOMPARE(int(folders.size()), expected.size());
    for (int f = 0; f < expected.size(); ++f) {
        QCOMPARE(folders[size_t(f)].Name, expected[f].name);
        QCOMPARE(folders[size_t(f)].ItemID, expected[f].itemId);
        QCOMPARE(folders[size_t(f)].ParentID, expected[f].parentId);
        QCOMPARE(folders[size_t(f)].Source, expected[f].source);
        QCOMPARE(folders[size_t(f)].Attr, 16);
    }
    QVERIFY(*rootDir == folders[0]);
    // The counter ends at D's number, 17.
    QCOMPARE(package_->counters().catalog, 17);

    const std::vector<rCatalogSub> rootFiles = catalog.readFiles(0, 0);
    QCOMPARE(int(rootFiles.size()), 1);
    QCOMPARE(rootFiles[0].Name, QStringLiteral("f1.txt"));
    QCOMPARE(rootFiles[0].Size, qint64(8));
    QCOMPARE(rootFiles[0].Attr, 32);
    // Files take no numbers of their own; ItemID and ParentID stay 0, and readFiles finds them by
    // group and folder index.
    QCOMPARE(rootFiles[0].ItemID, 0);
    QCOMPARE(rootFiles[0].ParentID, 0);
    QCOMPARE(catalog.readFiles(0, 3)[0].Name, QStringLiteral("c.txt"));
}

void TestCatalogScanner::folderWithoutSubfoldersIsRootDirAlone()
{
    QVERIFY(makeFile(at("one.txt")));
    QVERIFY(makeFile(at("two.txt")));
    loadCatalog();
    QVERIFY(storage_->addScanAsGroup(scanOf(root())));
    // The scanned folder is "Root Dir" and nothing else: its files are listed once.
    QCOMPARE(storage_->catalog()->folderCount(0), 1);
    // Root Dir is folder 0 and holds both files.
    QCOMPARE(storage_->catalog()->fileCount(0, 0), 2);
}

void TestCatalogScanner::scanBelowAFolder()
{
    QVERIFY(makeFolder(at("inner")));
    loadCatalog();
    // addGroup adds no folder, as folderCount(0) being 0 at the end shows; the scan goes into the
    // second group, index 1.
    storage_->addGroup(QStringLiteral("first"));
    const rCatalogSub group = *storage_->addGroup(QStringLiteral("second"));
    const rCatalogSub folder = *storage_->addFolder(group, QStringLiteral("Music"));

    // Root Dir takes the given folder as parent and a number after that folder's.
    const std::optional<rCatalogSub> rootDir = storage_->addScanBelow(scanOf(root()), folder);
    QVERIFY(rootDir);
    QCOMPARE(rootDir->GroupIndex, 1);
    QCOMPARE(rootDir->ParentID, folder.ItemID);
    QVERIFY(rootDir->ItemID > folder.ItemID);
    // Group 1 holds Music, then Root Dir, so the scanned subfolder is at index 2.
    const rCatalogSub inner = *storage_->catalog()->ReadFolder(1, 2);
    QCOMPARE(inner.Name, QStringLiteral("inner"));
    QCOMPARE(inner.ParentID, rootDir->ItemID);
    QCOMPARE(storage_->catalog()->folderCount(0), 0);
}

void TestCatalogScanner::namesSurviveTheStoredCatalog()
{
    buildFixture();
    loadCatalog();
    QCOMPARE(item_.Encoded, 1); // "Language" 0
    const CatalogScan scan = scanOf(root());
    QVERIFY(storage_->addScanAsGroup(scan));
    // StoreItem writes the catalog back into the package. Loading it again must give every file
    // name as scanned, in the same order.
    QVERIFY(storage_->StoreItem(item_).ok);
    QCOMPARE(item_.Encoded, 2); // names beyond Windows-1252 keep every character
    QVERIFY(storage_->LoadCatalog(item_).ok);
    const std::vector<rCatalogSub> files = storage_->catalog()->readFiles(0, 0);
    QStringList names;
    for (const rCatalogSub& file : files)
        names << file.Name;
    QCOMPARE(names, namesOf(scan.folders[0].files));
    // Folder index 2 comes after Root Dir and .git and is the folder whose name is not UTF-8.
    QCOMPARE(storage_->catalog()->ReadFolder(0, 2)->Name, QFile::decodeName(latin1Folder));
}

void TestCatalogScanner::fileAbove4GiBKeepsItsSize()
{
    // 5 GiB + 7 = 5368709127, more than 32 bits can hold.
    const qint64 size = (qint64(5) << 30) + 7;
    QFile sparse(root() + QStringLiteral("/disc.iso"));
    // resize makes a sparse file, so no 5 GiB of data is written.
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(size))
        QSKIP("this file system holds no sparse file above 4 GiB");
    sparse.close();
    loadCatalog();
    QVERIFY(storage_->addScanAsGroup(scanOf(root())));
    QVERIFY(storage_->StoreItem(item_).ok);
    // Reads the catalog member of the saved package, named after the item's number.
    const QByteArray stored = test::readMember(package_->path(), QStringLiteral("Cat/ct%1.xml").arg(item_.ItemID));
    // Size keeps only the low 32 bits: 5368709127 − 4294967296 = 1073741831, that is 1 GiB + 7.
    // Size64 keeps the whole value.
    QVERIFY(stored.contains("<Size>1073741831</Size>"));
    QVERIFY(stored.contains("<Size64>5368709127</Size64>"));
    QVERIFY(storage_->LoadCatalog(item_).ok);
    // Loading back must give the full 64-bit size, not the 32-bit one.
    QCOMPARE(storage_->catalog()->ReadFile(0, 0, 0)->Size, size);
}

void TestCatalogScanner::cancelLeavesTheCatalogAsItWas_data()
{
    // 0 cancels before scan() is called; 2 cancels from the callback once the second folder has
    // been listed.
    QTest::addColumn<int>("foldersBeforeCancel");
    QTest::newRow("before the scan starts") << 0;
    QTest::newRow("during the scan") << 2;
}

void TestCatalogScanner::cancelLeavesTheCatalogAsItWas()
{
    QFETCH(int, foldersBeforeCancel);
    buildFixture();
    loadCatalog();
    const rCatalogSub group = *storage_->addGroup();
    // The stored bytes and the counter are taken after addGroup, so any later change made from a
    // cancelled scan would show.
    const QByteArray before = storage_->catalog()->storedForm();
    const qint32 counter = package_->counters().catalog;

    ScanProgress progress;
    if (foldersBeforeCancel == 0)
        progress.cancel();
    int listed = 0;
    const CatalogScan scan = CatalogScanner(progress, [&] {
                                 if (++listed == foldersBeforeCancel)
                                     progress.cancel();
                             }).scan(root());
    QVERIFY(scan.cancelled);
    QVERIFY(!scan.isComplete());
    // A cancelled scan returns no folders at all, not even those listed before the cancel, and
    // both storage calls then refuse it.
    QVERIFY(scan.folders.empty());
    QVERIFY(!storage_->addScanAsGroup(scan));
    QVERIFY(!storage_->addScanBelow(scan, group));
    QCOMPARE(storage_->catalog()->storedForm(), before);
    QCOMPARE(package_->counters().catalog, counter);
}

QTEST_GUILESS_MAIN(TestCatalogScanner)
#include "tst_catalogscanner.moc"
