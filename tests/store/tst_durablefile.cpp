/*
 * Checks how DurableFile writes a file on POSIX: the mode it leaves, how each LinkAtTarget setting
 * treats a symbolic link at the target path, a link planted between open and commit, and a failed
 * write. init gives every test row a fresh temporary directory. UmaskScope pins the process umask
 * for one test and restores it when that test ends. Rows read results through writeFileBytes,
 * fileBytes and fileMode rather than through DurableFile itself.
 */
#include "CliTestSupport.h"
#include "TestPackages.h"

#include "store/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace nw;
using namespace nw::test;

namespace {

// Scoped umask: the constructor saves the mask that umask returns, and the destructor puts it
// back. Copying is deleted so the old mask is restored exactly once.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous_;
};

} // namespace

class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every row. Replacing dir_ removes the previous directory, so rows that create
    // the same names never collide.
    void init();
    void modeOfTheWrittenFile_data();
    void modeOfTheWrittenFile();
    void linkAtThePath_data();
    void linkAtThePath();
    void linkPlantedWhileWritingIsReplacedItself();
    void failedWriteLeavesNoTemporaryFile();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestDurableFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestDurableFile::modeOfTheWrittenFile_data()
{
    // Modes are octal.
    QTest::addColumn<int>("existingMode"); // 0: no file yet
    QTest::addColumn<int>("expected");
    // A new file must be 0600 even though umask 022 would allow 0644. Replaced files keep the mode
    // they had.
    QTest::newRow("new file") << 0 << 0600;
    QTest::newRow("shared file replaced") << 0644 << 0644;
    QTest::newRow("group file replaced") << 0640 << 0640;
    QTest::newRow("private file replaced") << 0600 << 0600;
}

// Under the usual umask a new file would be readable by everyone; ours are the user's alone.
void TestDurableFile::modeOfTheWrittenFile()
{
    QFETCH(int, existingMode);
    QFETCH(int, expected);
    const UmaskScope usual(022);
    const QString file = path(QStringLiteral("out.txt"));
    if (existingMode != 0) {
        QVERIFY(writeFileBytes(file, "old"));
        // chmod runs after the write, so the starting mode is exact whatever the umask.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(existingMode)) == 0);
    }
    // An empty QString means success; otherwise it holds the problem text.
    QCOMPARE(DurableFile::writeWholeFile(file, "new"), QString());
    QCOMPARE(fileBytes(file), QByteArray("new"));
    QCOMPARE(fileMode(file), expected);
}

void TestDurableFile::linkAtThePath_data()
{
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("followed");
    // The enum travels as an int because LinkAtTarget is not declared as a metatype.
    const int refuse = int(DurableFile::LinkAtTarget::Refuse);
    const int followOwn = int(DurableFile::LinkAtTarget::FollowOwnLinkToFile);
    QTest::newRow("refused, link to a file") << refuse << false << false;
    QTest::newRow("refused, link to a new name") << refuse << true << false;
    QTest::newRow("own link to a file followed") << followOwn << false << true;
    QTest::newRow("own link to a new name refused") << followOwn << true << false;
}

void TestDurableFile::linkAtThePath()
{
    QFETCH(int, links);
    QFETCH(bool, dangling);
    QFETCH(bool, followed);
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    const QString pointed = path(QStringLiteral("elsewhere/file"));
    if (!dangling)
        QVERIFY(writeFileBytes(pointed, "before"));
    const QString link = path(QStringLiteral("link"));
    QVERIFY(QFile::link(pointed, link));

    DurableFile file(link, DurableFile::LinkAtTarget(links));
    // Short-circuits at the first failing step; written is true only if open, write and commit all
    // succeed.
    const bool written = file.open() && file.write("after") && file.commit();
    QCOMPARE(written, followed);
    // The link itself is never replaced or removed, whatever the setting.
    QCOMPARE(QFileInfo(link).symLinkTarget(), pointed);
    if (followed) {
        QCOMPARE(fileBytes(pointed), QByteArray("after"));
    } else {
        QCOMPARE(file.problem(), DurableFile::linkRefusal());
        QCOMPARE(QFileInfo::exists(pointed), !dangling);
        if (!dangling)
            QCOMPARE(fileBytes(pointed), QByteArray("before"));
    }
    // Nothing is left behind in either folder.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{QStringLiteral("elsewhere"), QStringLiteral("link")}));
    // The other folder holds a file only when the link target was created.
    QCOMPARE(QDir(path(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Hidden).size(), dangling ? 0 : 1);
}

// A link put at the name after the file was opened is swapped out by the rename, not followed.
void TestDurableFile::linkPlantedWhileWritingIsReplacedItself()
{
    const QString pointed = path(QStringLiteral("victim"));
    QVERIFY(writeFileBytes(pointed, "victim's"));
    const QString target = path(QStringLiteral("out.txt"));
    DurableFile file(target);
    QVERIFY(file.open());
    QVERIFY(file.write("exported"));
    // The link appears between open and commit; commit must replace it and leave the file it
    // points to alone.
    QVERIFY(QFile::link(pointed, target));
    QVERIFY(file.commit());
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(fileBytes(target), QByteArray("exported"));
    QCOMPARE(fileBytes(pointed), QByteArray("victim's"));
}

void TestDurableFile::failedWriteLeavesNoTemporaryFile()
{
    const QString target = path(QStringLiteral("out.txt"));
    QVERIFY(writeFileBytes(target, "old"));
    {
        // Scoped so the object is destroyed without commit before the checks below.
        DurableFile file(target);
        QVERIFY(file.open());
        file.simulateFullDiskAfter(2);
        // The 15-byte write exceeds the 2-byte limit set above and must fail with a problem text.
        QVERIFY(!file.write("longer than two"));
        QVERIFY(!file.problem().isEmpty());
    }
    QCOMPARE(fileBytes(target), QByteArray("old"));
    // Only the original file remains, unchanged, so the failed write left no temporary file.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.txt")});
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
