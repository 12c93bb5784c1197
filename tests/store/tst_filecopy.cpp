/*
 * Checks copyFileDurably against a full disk and for file modes, with a fresh temporary folder for
 * each test function. failNextCopyAfterForTesting arms a failure that makes the next copy fail as
 * on a full disk once the given byte budget is spent, and cleanup disarms it. When a small real
 * file system can be mounted, the same outcome is checked there for real. Each failing case
 * expects an error that names the target, the old target bytes intact, and no extra file, hidden
 * or not, left in the folder.
 */
#include "CliTestSupport.h"
#include "SmallFileSystem.h"
#include "TestPackages.h"

#include "store/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace nw;
using namespace nw::test;

namespace {

// Fills the array with seeded, and so repeatable, random words. Only size / 4 whole words are
// generated, so the sizes passed here are multiples of four and every byte gets set.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

class TestFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullDiskKeepsTheOldTarget_data();
    void fullDiskKeepsTheOldTarget();
    void copyTakesTheSourcesPermissions_data();
    void copyTakesTheSourcesPermissions();
    void realFullDiskIsReportedWithItsReason();

private:
    // Absolute path of a name inside the temporary folder of the running test.
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFileCopy::init()
{
    // Gives each test function a new folder; replacing the pointer deletes the previous folder and
    // its files.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestFileCopy::cleanup()
{
    // -1 disarms the injected failure, so a case that fails before the failure fires cannot make
    // the next test's copy fail.
    failNextCopyAfterForTesting(-1);
}

// Budgets are measured against a source of 3 MiB plus 100 bytes. 2 << 20 is exactly 2 MiB of it,
// (3 << 20) + 99 stops one byte short, and 100 << 20 exceeds the whole file, so only the final
// step can fail.
void TestFileCopy::fullDiskKeepsTheOldTarget_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::newRow("nothing fits") << qint64(0);
    QTest::newRow("short write in the first block") << qint64(1000);
    QTest::newRow("after whole blocks") << qint64(2 << 20);
    QTest::newRow("everything but the last byte") << qint64((3 << 20) + 99);
    QTest::newRow("only the commit fails") << qint64(100 << 20);
}

void TestFileCopy::fullDiskKeepsTheOldTarget()
{
    QFETCH(qint64, budget);
    const QByteArray source = randomBytes((3 << 20) + 100, 1);
    QVERIFY(writeFileBytes(path("package.zxx"), source));
    // The old target holds different bytes, so any partial overwrite would show in the comparison
    // below.
    QVERIFY(writeFileBytes(path("backup.bak"), "the good backup of yesterday"));

    failNextCopyAfterForTesting(budget);
    const QString problem = copyFileDurably(path("package.zxx"), path("backup.bak"));
    // The message starts with the target path and ": ", followed by the system's text for a full
    // disk.
    QVERIFY2(problem.startsWith(path("backup.bak") + ": "), qPrintable(problem));
    QVERIFY2(problem.contains("No space left on device"), qPrintable(problem));
    QCOMPARE(fileBytes(path("backup.bak")), QByteArray("the good backup of yesterday"));
    // Listing hidden files too shows that no temporary file from the failed copy is left behind.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList({"backup.bak", "package.zxx"}));

    // The seam fires once: with room on the disk the copy is whole.
    QVERIFY(copyFileDurably(path("package.zxx"), path("backup.bak")).isEmpty());
    QCOMPARE(fileBytes(path("backup.bak")), source);
}

void TestFileCopy::copyTakesTheSourcesPermissions_data()
{
    QTest::addColumn<int>("sourceMode");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("private package, new backup") << 0600 << false;
    QTest::newRow("private package, readable old backup") << 0600 << true;
    QTest::newRow("group-readable package") << 0640 << true;
}

void TestFileCopy::copyTakesTheSourcesPermissions()
{
    QFETCH(int, sourceMode);
    QFETCH(bool, targetExists);
    QVERIFY(writeFileBytes(path("package.zxx"), "package"));
    // chmod sets the exact mode, which the umask could otherwise have narrowed when writeFileBytes
    // created the file.
    QCOMPARE(::chmod(QFile::encodeName(path("package.zxx")).constData(), mode_t(sourceMode)), 0);
    if (targetExists) {
        QVERIFY(writeFileBytes(path("copy.bak"), "old"));
        // In the 0600 rows the old backup is wider than the source, so the check below fails if
        // the copy keeps the target's mode.
        QCOMPARE(::chmod(QFile::encodeName(path("copy.bak")).constData(), 0644), 0);
    }
    QCOMPARE(copyFileDurably(path("package.zxx"), path("copy.bak")), QString());
    QCOMPARE(fileMode(path("copy.bak")), sourceMode);
}

void TestFileCopy::realFullDiskIsReportedWithItsReason()
{
    // A 256 KiB file system; without the right to mount it, the test is skipped rather than
    // failed.
    SmallFileSystem disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP("no right to mount a small file system here");
    QVERIFY(writeFileBytes(disk.filePath("backup.bak"), "the good backup of yesterday"));
    // Leaves about 64 KiB free, checked below to be under 100 KiB, so the 200 KiB source cannot
    // fit.
    disk.fill("filler", disk.freeBytes() - 64 * 1024);
    QVERIFY(disk.freeBytes() < 100 * 1024);
    QVERIFY(writeFileBytes(path("package.zxx"), randomBytes(200 * 1024, 2)));

    const QString problem = copyFileDurably(path("package.zxx"), disk.filePath("backup.bak"));
    QVERIFY2(problem.contains("No space left on device"), qPrintable(problem));
    QCOMPARE(fileBytes(disk.filePath("backup.bak")), QByteArray("the good backup of yesterday"));
    // Only the old backup and the filler remain on the small disk; nothing of the aborted copy is
    // left.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"backup.bak", "filler"}));
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "tst_filecopy.moc"
