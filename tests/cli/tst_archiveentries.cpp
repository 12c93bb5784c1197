/*
 * Exercises archive items from the command line: add --from and import put files in, show lists
 * each entry as a tab-separated row, and extract writes entries out. Entry IDs run across the
 * whole package, so a second item's entries continue the count. import must check every file
 * before copying any. show and extract must reveal neither the names nor the bytes of a protected
 * item's entries unless they get the right id=password line.
 */
#include "ToolTestCase.h"

#include "cli/CommandOptions.h"
#include "store/Package.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace nw;
using namespace nw::test;

// Archive items through nwtool add, import and show.
class TestArchiveEntries : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void archiveItemsThroughAddImportAndShow();
    void archiveImportRefusal_data();
    void archiveImportRefusal();
    void archiveNeedsItsPassword_data();
    void archiveNeedsItsPassword();
};

// Files in by add and import, listed by show in stored order with their sizes and dates; names
// escaped as every tab-separated output escapes them; two items' entries kept apart.
void TestArchiveEntries::archiveItemsThroughAddImportAndShow()
{
    const QString package = makePackage();
    const QString plain = workFile(QStringLiteral("plain.txt"));
    const QString tabbed = workFile(QStringLiteral("tab\tname.dat"));
    const QString third = workFile(QStringLiteral("third.bin"));
    // All 256 byte values, so the stored member can be compared with the source byte for byte.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    QVERIFY(writeArchivedFile(plain, "hello world"));
    QVERIFY(writeArchivedFile(tabbed, everyByte));
    // An empty file is accepted as an entry of size 0.
    QVERIFY(writeArchivedFile(third, ""));

    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), plain, QStringLiteral("--from"), tabbed}),
             1);
    // The work path is escaped the same way as show escapes it, so the expected rows match
    // whatever characters the temporary path contains.
    const QString workTsv = cli::escapeTsv(work_->path());
    // Each row starts with the entry ID, the name with its tab written as \t, and the size, and it
    // ends with the full source path.
    const QStringList added{
        QStringLiteral("1\tplain.txt\t11\t2019-07-14T13:45:30\t1\t%1/plain.txt").arg(workTsv),
        QStringLiteral("2\ttab\\tname.dat\t256\t2019-07-14T13:45:30\t1\t%1/tab\\tname.dat").arg(workTsv)};
    ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), added);

    {
        // Named from the current folder, kept by their full paths.
        const CurrentFolderScope inside(work_->path());
        // Relative names resolve against the folder set by the scope, which ends before the checks
        // below.
        run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), QStringLiteral("third.bin"),
                      QStringLiteral("plain.txt")});
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    // The two imported entries continue from 2 to get 3 and 4.
    QCOMPARE(run.outLines(), QStringList({"3", "4"}));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Other"), QStringLiteral("--from"), third}),
             2);

    const QStringList imported{QStringLiteral("3\tthird.bin\t0\t2019-07-14T13:45:30\t1\t%1/third.bin").arg(workTsv),
                               QString(added.first()).replace(0, 1, QLatin1Char('4'))};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.outLines(), added + imported);
    // The other item's single entry gets 5, and show 2 lists only that entry.
    QCOMPARE(firstFields(nwtool({QStringLiteral("show"), package, QStringLiteral("2")}).outLines()),
             QStringList({"5"}));
    // Entry 2, the 256-byte file, is stored under Arc\arc2 unchanged.
    QCOMPARE(test::readMember(package, QStringLiteral("Arc\\arc2")), everyByte);
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(package).ok);
    // The archive counter reads 5 after five entries.
    QCOMPARE(reopened.counters().archive, 5);
}

void TestArchiveEntries::archiveImportRefusal_data()
{
    QTest::addColumn<QStringList>("files"); // in the work folder
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("said");

    // The missing file comes second, so plain.txt must not be copied before gone.txt is found
    // missing.
    QTest::newRow("a missing file after one that is there") << QStringList{"plain.txt", "gone.txt"} << "1"
                                                            << "gone.txt: no such file";
    QTest::newRow("a folder") << QStringList{"plain.txt", "sub"} << "1"
                              << "is not a file";
    // Item 2 is the folder. Giving it two files is refused with the archive-only message.
    QTest::newRow("two files for a folder item") << QStringList{"plain.txt", "plain.txt"} << "2"
                                                 << "only an archive item takes more than one file";
}

// Exit 2 with one line; nothing copied into the package, not even the files before the bad one.
void TestArchiveEntries::archiveImportRefusal()
{
    QFETCH(QStringList, files);
    QFETCH(QString, itemId);
    QFETCH(QString, said);

    const QString package = makePackage();
    // Item 1 is an archive and item 2 a folder, matching the itemId column.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Folder")}),
             2);
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("plain.txt")), "hello"));
    QVERIFY(QDir(work_->path()).mkdir(QStringLiteral("sub")));
    for (QString& file : files)
        file = workFile(file);
    // Snapshot taken after setup. The refused import must leave the folder equal to it.
    const auto before = test::folderSnapshot(work_->path());

    const ToolRun run = nwtool(QStringList{QStringLiteral("import"), package, itemId} + files);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

// Both show and extract are tried with no password file, with a wrong password and with the right
// one.
void TestArchiveEntries::archiveNeedsItsPassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    for (const char* command : {"show", "extract"}) {
        QTest::addRow("%s without a password", command)
            << command << QByteArray() << int(cli::ExitFailure) << "give its password as \"1=password\"";
        QTest::addRow("%s with a wrong password", command)
            << command << QByteArray("1=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
        QTest::addRow("%s with its password", command) << command << QByteArray("1=pw\n") << int(cli::ExitOk) << "";
    }
}

// Neither the entries' names nor their bytes leave a protected item without its password.
void TestArchiveEntries::archiveNeedsItsPassword()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // The fixture protects its item with "pw" and holds secret.txt, matching the 1=pw line.
    const QString package = archiveFixture(QStringLiteral("secret.txt"), QStringLiteral("pw"));
    QVERIFY(!package.isEmpty());
    // extract writes into the current folder, which is the work folder for the whole test.
    const CurrentFolderScope inside(work_->path());
    QStringList arguments{command, package, QStringLiteral("1")};
    // extract takes the entry ID after the item ID.
    if (command == QLatin1String("extract"))
        arguments << QStringLiteral("1");
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password")), passwordLines));
        arguments << QStringLiteral("--password-file") << workFile(QStringLiteral("password"));
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    // The entry name appears in the output only when the password was right.
    QCOMPARE(run.out.contains("secret.txt"), exitCode == int(cli::ExitOk));
    // The file appears only after a successful extract.
    QCOMPARE(QFile::exists(workFile(QStringLiteral("secret.txt"))),
             exitCode == int(cli::ExitOk) && command == QLatin1String("extract"));
}

QTEST_MAIN(TestArchiveEntries)
#include "tst_archiveentries.moc"
