#include "ToolTestCase.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

using namespace nw;
using namespace nw::test;

namespace {

// Every file below the folder, by its path relative to it.
QSet<QString> filesBelow(const QString& folder)
{
    QSet<QString> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(root.relativeFilePath(it.next()));
    return files;
}

} // namespace

// nwtool extract: an archive entry written to a file.
class TestExtractCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void extractArchiveEntry_data();
    void extractArchiveEntry();
};

void TestExtractCommand::extractArchiveEntry_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QStringList>("arguments"); // after PACKAGE; paths from the current folder
    QTest::addColumn<QString>("existing");      // a file there before; empty: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("written"); // from the current folder; empty: nothing

    const QString notes = QStringLiteral("notes.txt");
    QTest::newRow("its name in the current folder") << notes << QStringList{"1", "1"} << "" << 0 << notes;
    QTest::newRow("the file given") << notes << QStringList{"1", "1", "copy.bin"} << "" << 0 << "copy.bin";
    QTest::newRow("its name in the folder given")
        << notes << QStringList{"1", "1", "sub"} << "" << 0 << "sub/notes.txt";
    QTest::newRow("a file that exists is kept") << notes << QStringList{"1", "1"} << notes << 2 << "";
    QTest::newRow("an explicit file that exists is kept")
        << notes << QStringList{"1", "1", "copy.bin"} << "copy.bin" << 2 << "";
    QTest::newRow("--force replaces it") << notes << QStringList{"1", "1", "--force"} << notes << 0 << notes;
    // The current folder is two below the work folder, where "../../evil" would land.
    QTest::newRow("a stored name that climbs out") << "../../evil" << QStringList{"1", "1"} << "" << 0 << "evil";
    QTest::newRow("a stored name of Windows folders")
        << "C:\\Windows\\win.ini" << QStringList{"1", "1"} << "" << 0 << "win.ini";
    QTest::newRow("a stored name without a file part") << "docs/" << QStringList{"1", "1"} << "" << 0 << "entry1";
    QTest::newRow("an entry of another item") << notes << QStringList{"1", "2"} << "" << 2 << "";
    QTest::newRow("no such entry") << notes << QStringList{"1", "9"} << "" << 2 << "";
    QTest::newRow("no archive item") << notes << QStringList{"3", "1"} << "" << 2 << "";
    QTest::newRow("no such item") << notes << QStringList{"7", "1"} << "" << 2 << "";
    QTest::newRow("an entry that is no number") << notes << QStringList{"1", "one"} << "" << 2 << "";
}

// The bytes as stored with the file date they were taken with, written only where the user said
// and never over a file without --force; a refusal is one line and writes nothing.
void TestExtractCommand::extractArchiveEntry()
{
    QFETCH(QString, storedName);
    QFETCH(QStringList, arguments);
    QFETCH(QString, existing);
    QFETCH(int, exitCode);
    QFETCH(QString, written);

    const QString package = archiveFixture(storedName);
    QVERIFY(!package.isEmpty());
    const QString current = workFile(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(current + QStringLiteral("/sub")));
    const CurrentFolderScope inside(current);
    if (!existing.isEmpty())
        QVERIFY(test::writeFileBytes(existing, "was there"));
    const QSet<QString> before = filesBelow(work_->path());

    const ToolRun run = nwtool(QStringList{QStringLiteral("extract"), package} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QSet<QString> added = filesBelow(work_->path()) - before;
    if (written.isEmpty()) {
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(added.isEmpty());
        if (!existing.isEmpty())
            QCOMPARE(test::fileBytes(existing), QByteArray("was there"));
        return;
    }
    QCOMPARE(run.err, QByteArray());
    const QFileInfo target(written);
    QCOMPARE(run.outLines(), QStringList{target.absoluteFilePath()});
    QCOMPARE(test::fileBytes(written), archivedBytes());
    QCOMPARE(target.lastModified(), archivedFileTime());
    if (existing.isEmpty())
        QCOMPARE(added, QSet<QString>{QStringLiteral("a/b/") + written});
    else
        QVERIFY(added.isEmpty());
}

QTEST_MAIN(TestExtractCommand)
#include "tst_extractcommand.moc"
