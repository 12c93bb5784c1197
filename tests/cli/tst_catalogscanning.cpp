#include "ToolTestCase.h"

#include "store/Package.h"
#include "store/StoredText.h"
#include "types/catalog/CatalogStorage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace nw;
using namespace nw::test;

namespace {

// A folder tree as people have them: a dot file, a name with a tab, a sparse file beyond 4 GiB,
// a nested folder and a name in scripts Windows-1252 cannot hold; every file dated
// archivedFileTime(). False when it cannot be made.
bool buildCatalogTree(const QString& root)
{
    const QString deeper = root + QStringLiteral("/nested/deeper");
    if (!QDir().mkpath(deeper))
        return false;
    const QString big = root + QStringLiteral("/big.iso");
    QFile sparse(big);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(5'000'000'123) ||
        !sparse.setFileTime(archivedFileTime(), QFileDevice::FileModificationTime))
        return false;
    return writeArchivedFile(root + QStringLiteral("/.dot"), "dot") &&
           writeArchivedFile(root + QStringLiteral("/a.txt"), "hello") &&
           writeArchivedFile(root + QStringLiteral("/tab\tname"), "") &&
           writeArchivedFile(root + QStringLiteral("/nested/b.bin"), "bb") &&
           writeArchivedFile(deeper + QStringLiteral("/\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c.txt"),
                             "seven b");
}

// nwtool show's lines of a catalog with the times of folders, which are the time of their scan,
// checked to lie between the two moments and replaced by "scanned"; one outside stays as it is.
QStringList withScanTimes(const QStringList& lines, const QDateTime& from, const QDateTime& to)
{
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    const QString earliest = from.toString(format);
    const QString latest = to.toString(format);
    QStringList result;
    for (const QString& line : lines) {
        QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 5 && fields[0] == QLatin1String("folder") && fields[3] >= earliest && fields[3] <= latest)
            fields[3] = QStringLiteral("scanned");
        result << fields.join(QLatin1Char('\t'));
    }
    return result;
}

} // namespace

// Catalog items scanned through nwtool add and import, and shown.
class TestCatalogScanning : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void catalogThroughAddImportAndShow_data();
    void catalogThroughAddImportAndShow();
    void catalogScanRefusal_data();
    void catalogScanRefusal();
    void catalogNeedsItsPassword_data();
    void catalogNeedsItsPassword();
    void catalogScanNamesUnreadableFolders();

private:
    // Catalog item 1 scanned from catalogTree(), and item 2, protected by "pw" when asked, scanned
    // from the same tree. Empty when that failed.
    QString catalogFixture(bool secondProtected);
};

QString TestCatalogScanning::catalogFixture(bool secondProtected)
{
    const QString tree = workFile(QStringLiteral("tree"));
    const QString package = makePackage();
    if (!buildCatalogTree(tree) || package.isEmpty())
        return {};
    const QString password = workFile(QStringLiteral("new-password"));
    if (!test::writeFileBytes(password, "pw\n"))
        return {};
    for (int id = 1; id <= 2; ++id) {
        QStringList arguments{QStringLiteral("add"),    package,
                              QStringLiteral("--type"), QStringLiteral("Catalog"),
                              QStringLiteral("--name"), QStringLiteral("Discs"),
                              QStringLiteral("--from"), tree};
        if (id == 2 && secondProtected)
            arguments << QStringLiteral("--password-file") << password;
        const ToolRun run = nwtool(arguments);
        if (run.exitCode != cli::ExitOk || run.outLines().value(0) != QString::number(id))
            return {};
    }
    return QFile::remove(password) ? package : QString();
}

void TestCatalogScanning::catalogThroughAddImportAndShow_data()
{
    QTest::addColumn<int>("language");
    // Marker 1 cannot hold the Cyrillic and Chinese name: the catalog and the item's record move
    // to marker 2 together, or the catalog is read in the wrong one.
    QTest::newRow("language 0, marker 1") << 0;
    QTest::newRow("language 1, marker 2") << 1;
    QTest::newRow("language 2, plain texts") << 2;
}

// A tree scanned into a new catalog item and a subtree into a second group of it, listed by show
// depth first with exact sizes, file times, and names escaped as every tab-separated output.
void TestCatalogScanning::catalogThroughAddImportAndShow()
{
    QFETCH(int, language);

    const QString tree = workFile(QStringLiteral("tree"));
    QVERIFY(buildCatalogTree(tree));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Catalog"),
                          QStringLiteral("--name"), QStringLiteral("Discs"), QStringLiteral("--language"),
                          QString::number(language), QStringLiteral("--from"), tree});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), QStringList({"1", "3 folders, 6 files"}));

    const QString fileTime = archivedFileTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const QString cyrillic = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c.txt");
    const QStringList first{
        QStringLiteral("group\tNew Node\t0\t\t"),
        QStringLiteral("folder\tNew Node/Root Dir\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/.dot\t3\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/a.txt\t5\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/big.iso\t5000000123\t%1\t").arg(fileTime),
        QStringLiteral("file\tNew Node/Root Dir/tab\\tname\t0\t%1\t").arg(fileTime),
        QStringLiteral("folder\tNew Node/Root Dir/nested\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/nested/b.bin\t2\t%1\t").arg(fileTime),
        QStringLiteral("folder\tNew Node/Root Dir/nested/deeper\t0\tscanned\t"),
        QStringLiteral("file\tNew Node/Root Dir/nested/deeper/%1\t7\t%2\t").arg(cyrillic, fileTime)};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(withScanTimes(run.outLines(), before, after), first);
    const std::optional<TNodeData> record = storedRecord(package, 1);
    QVERIFY(record);
    QCOMPARE(record->Caption, QStringLiteral("Discs"));
    QCOMPARE(record->Encoded, language == 0 ? 2 : markerForLanguage(language));

    {
        // Named from the current folder.
        const CurrentFolderScope inside(tree);
        run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), QStringLiteral("nested")});
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.outLines(), QStringList({"2 folders, 2 files"}));
    const QStringList second{QStringLiteral("group\tNew Node\t0\t\t"),
                             QStringLiteral("folder\tNew Node/Root Dir\t0\tscanned\t"),
                             QStringLiteral("file\tNew Node/Root Dir/b.bin\t2\t%1\t").arg(fileTime),
                             QStringLiteral("folder\tNew Node/Root Dir/deeper\t0\tscanned\t"),
                             QStringLiteral("file\tNew Node/Root Dir/deeper/%1\t7\t%2\t").arg(cyrillic, fileTime)};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    after = QDateTime::currentDateTime();
    QCOMPARE(withScanTimes(run.outLines(), before, after), first + second);

    // Each folder of the catalog its own number, the counter past them all.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(package).ok);
    CatalogStorage reloaded(reopened);
    QVERIFY(reloaded.LoadCatalog(*storedRecord(package, 1)).ok);
    const std::set<qint32> numbers = reloaded.catalog()->numbersInUse();
    QCOMPARE(int(numbers.size()), 2 + 3 + 2);
    QVERIFY(reopened.counters().catalog >= *numbers.rbegin());
}

void TestCatalogScanning::catalogScanRefusal_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the command and PACKAGE; "tree" and files in the work folder
    QTest::addColumn<QString>("said");

    const QStringList add{QStringLiteral("--type"), QStringLiteral("Catalog"), QStringLiteral("--name"),
                          QStringLiteral("New"), QStringLiteral("--from")};
    QTest::newRow("add: a missing folder") << QStringList{"add"} + add + QStringList{"gone"} << "gone: no such folder";
    QTest::newRow("add: a file") << QStringList{"add"} + add + QStringList{"plain.txt"} << "plain.txt: is not a folder";
    QTest::newRow("add: two folders") << QStringList{"add"} + add + QStringList{"tree", "--from", "tree"}
                                      << "only an \"Archive\" item takes more than one --from";
    QTest::newRow("import: a missing folder") << QStringList{"import", "1", "gone"} << "gone: no such folder";
    QTest::newRow("import: a file") << QStringList{"import", "1", "plain.txt"} << "plain.txt: is not a folder";
    QTest::newRow("import: two folders") << QStringList{"import", "1", "tree", "tree"} << "takes one folder at a time";
}

// Exit 2 with one line naming the problem; the package as it was.
void TestCatalogScanning::catalogScanRefusal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);

    const QString package = catalogFixture(false);
    QVERIFY(!package.isEmpty());
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("plain.txt")), "hello"));
    const QByteArray before = test::fileBytes(package);
    const CurrentFolderScope inside(work_->path());

    arguments.insert(1, package);
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(test::fileBytes(package), before);
}

void TestCatalogScanning::catalogNeedsItsPassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    for (const char* command : {"show", "import"}) {
        QTest::addRow("%s without a password", command)
            << command << QByteArray() << int(cli::ExitFailure) << "give its password as \"2=password\"";
        QTest::addRow("%s with a wrong password", command)
            << command << QByteArray("2=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
        QTest::addRow("%s with its password", command) << command << QByteArray("2=pw\n") << int(cli::ExitOk) << "";
    }
}

// A protected catalog is neither listed nor scanned into without its password; what is refused
// leaves the package as it was.
void TestCatalogScanning::catalogNeedsItsPassword()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    const QString package = catalogFixture(true);
    QVERIFY(!package.isEmpty());
    QVERIFY(nwtool({QStringLiteral("show"), package, QStringLiteral("1")}).out.contains("Root Dir/a.txt"));
    const QByteArray before = test::fileBytes(package);
    QStringList arguments{command, package, QStringLiteral("2")};
    if (command == QLatin1String("import"))
        arguments << workFile(QStringLiteral("tree/nested"));
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password")), passwordLines));
        arguments << QStringLiteral("--password-file") << workFile(QStringLiteral("password"));
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    if (exitCode != int(cli::ExitOk)) {
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(test::fileBytes(package), before);
    } else if (command == QLatin1String("show")) {
        QVERIFY(run.out.contains("Root Dir/a.txt"));
    } else {
        QCOMPARE(run.outLines(), QStringList({"2 folders, 2 files"}));
    }
}

// A folder that cannot be listed is named on standard error and kept without its contents; the
// scan goes on and the command succeeds.
void TestCatalogScanning::catalogScanNamesUnreadableFolders()
{
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    const QString tree = workFile(QStringLiteral("tree"));
    QVERIFY(buildCatalogTree(tree));
    const QString locked = tree + QStringLiteral("/nested");
    const auto unlock =
        qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Catalog"),
                          QStringLiteral("--name"), QStringLiteral("Discs"), QStringLiteral("--from"), tree});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1", "2 folders, 4 files"}));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.startsWith(QFile::encodeName(locked) + ": "), run.err.constData());

    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(firstFields(run.outLines()), QStringList({"group", "folder", "file", "file", "file", "file", "folder"}));
    QVERIFY(run.outLines().last().startsWith(QStringLiteral("folder\tNew Node/Root Dir/nested\t")));
}

QTEST_MAIN(TestCatalogScanning)
#include "tst_catalogscanning.moc"
