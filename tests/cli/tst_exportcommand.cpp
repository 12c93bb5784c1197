/*
 * Exercises nwtool export, and import on its output, for contacts, documents and whole branches.
 * Each test builds a package through add or a CSV import, runs export, and checks the printed
 * count, standard error and the bytes written. Protected items are left out unless a password file
 * names them as "ID=password". A branch exported to a package of its own can be imported under an
 * item of another package and keeps its protection. CSV exports take a --layout that decides the
 * header, and a bad or misplaced layout is refused before anything is written.
 */
#include "ToolTestCase.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool export: contacts and branches written out.
class TestExportCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    // Each slot starts with fresh work folders and removes them afterwards, so packages and files
    // never carry over from one slot to the next.
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void contactExportLeavesOutProtectedItems();
    void branchTravelsBetweenPackages();
    void csvLayoutIsChosen();
    void csvLayoutIsChecked_data();
    void csvLayoutIsChecked();
};

// What is protected leaves the package only with its password.
void TestExportCommand::contactExportLeavesOutProtectedItems()
{
    const QString package = makePackage();
    const QString password = workFile(QStringLiteral("password"));
    // A bare password line protects an item at add time; export instead reads lines of the form
    // ID=password, as the rewrite below shows.
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("People")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                           QStringLiteral("Open"), QStringLiteral("--parent"), QStringLiteral("1")}),
             2);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Contact"), QStringLiteral("--name"),
                           QStringLiteral("Hidden"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--password-file"), password}),
             3);
    const QString csv = workFile(QStringLiteral("out.csv"));
    ToolRun run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), csv});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Only Open is written, so the count is 1. The skipped protected contact is reported on
    // standard error rather than failing the export.
    QCOMPARE(run.outLines(), QStringList({"1"}));
    QVERIFY(run.err.contains("1 protected item"));
    QVERIFY(!test::fileBytes(csv).contains("Hidden"));

    // Naming item 3 with its password lets export include Hidden, which raises the count to 2.
    QVERIFY(test::writeFileBytes(password, "3=pw\n"));
    run = nwtool(
        {QStringLiteral("export"), package, QStringLiteral("1"), csv, QStringLiteral("--password-file"), password});
    QCOMPARE(run.outLines(), QStringList({"2"}));
    QVERIFY(test::fileBytes(csv).contains("Hidden"));
}

// A branch written as a package of its own and put under an item of another package: the
// items arrive with new IDs and their content, the protected one still needing its password.
void TestExportCommand::branchTravelsBetweenPackages()
{
    const QString from = makePackage();
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    const QString text = workFile(QStringLiteral("text.txt"));
    QVERIFY(test::writeFileBytes(text, "Seeds in the shed\n"));
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                        QStringLiteral("Garden")}),
             1);
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                        QStringLiteral("Seeds"), QStringLiteral("--parent"), QStringLiteral("1"),
                        QStringLiteral("--from"), text}),
             2);
    QCOMPARE(add(from, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                        QStringLiteral("Locked"), QStringLiteral("--parent"), QStringLiteral("1"),
                        QStringLiteral("--from"), text, QStringLiteral("--password-file"), password}),
             3);
    const QString branch = workFile(QStringLiteral("garden.zxx"));
    const QString unlock = workFile(QStringLiteral("unlock"));
    QVERIFY(test::writeFileBytes(unlock, "3=pw\n"));
    // With item 3 unlocked, the branch of Garden, Seeds and Locked is written as three items.
    ToolRun run = nwtool(
        {QStringLiteral("export"), from, QStringLiteral("1"), branch, QStringLiteral("--password-file"), unlock});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"3"}));

    // A second package under another name, so the two do not clash in the work folder.
    const QString to = makePackage(QStringLiteral("to"));
    QCOMPARE(add(to, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                      QStringLiteral("Inbox")}),
             1);
    // Inbox holds ID 1, so Garden, Seeds and Locked arrive as 2, 3 and 4; the checks on 3 and 4
    // below rely on this numbering.
    run = nwtool({QStringLiteral("import"), to, QStringLiteral("1"), branch});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"2"}));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("3")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QVERIFY2(run.out.contains("Seeds in the shed"), run.out.constData());
    // Locked keeps its protection across the move, and its password is now keyed by its new ID 4,
    // not the 3 it had in the source package.
    QCOMPARE(nwtool({QStringLiteral("show"), to, QStringLiteral("4")}).exitCode, int(cli::ExitFailure));
    const QString passwords = workFile(QStringLiteral("passwords"));
    QVERIFY(test::writeFileBytes(passwords, "4=pw\n"));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("4"), QStringLiteral("--password-file"), passwords});
    QVERIFY2(run.out.contains("Seeds in the shed"), run.err.constData());
}

void TestExportCommand::csvLayoutIsChosen()
{
    const QString package = makePackage();
    const QString csv = workFile(QStringLiteral("book.csv"));
    QVERIFY(test::writeFileBytes(csv, "First Name,Last Name,Business Phone,Company,Birthday\r\n"
                                      "Ann,Lee,0113 2,Acme,1985-03-14\r\n"));
    // Importing the CSV under 0 makes item 1, which holds the imported contact and is what each
    // export below writes.
    QCOMPARE(nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv}).exitCode, int(cli::ExitOk));
    // headers[i] is the expected start of the file for layouts[i]. nodewright writes its
    // upper-case header straight away, while mail and web both put the same three bytes ahead of
    // theirs.
    const QByteArrayList headers{"FIRST NAME,LAST NAME,MIDDLE NAME,NAME,",
                                 "\xEF\xBB\xBF"
                                 "First Name,Last Name,Display Name,",
                                 "\xEF\xBB\xBF"
                                 "Name,Given Name,Additional Name,"};
    const QStringList layouts{"nodewright", "mail", "web"};
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const QString out = workFile(layouts[i] + QStringLiteral(".csv"));
        const ToolRun run = nwtool(
            {QStringLiteral("export"), package, QStringLiteral("1"), out, QStringLiteral("--layout"), layouts[i]});
        QCOMPARE(run.exitCode, int(cli::ExitOk));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only the start of the header is compared; the company and phone checks show that the
        // data columns survive each layout.
        QVERIFY2(bytes.startsWith(headers[i]), bytes.left(60).constData());
        QVERIFY(bytes.contains("Acme"));
        QVERIFY(bytes.contains("0113 2"));
    }
}

void TestExportCommand::csvLayoutIsChecked_data()
{
    // The placeholders are filled in by the test body once the package path is known.
    QTest::addColumn<QStringList>("arguments"); // %1 the package, %2 a CSV file, %3 a vCard file
    QTest::addColumn<QString>("said");
    QTest::newRow("a layout nobody knows")
        << QStringList{"export", "%1", "1", "%2", "--layout", "outlook"} << "\"outlook\" is no layout";
    // A layout is refused for a vCard target even when the layout name itself is valid.
    QTest::newRow("a layout for a vCard")
        << QStringList{"export", "%1", "1", "%3", "--layout", "web"} << "--layout applies to CSV files";
}

// Exit 2 with one line saying what is wrong; nothing written.
void TestExportCommand::csvLayoutIsChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const QString package = makePackage();
    const QString csv = workFile(QStringLiteral("book.csv"));
    QVERIFY(test::writeFileBytes(csv, "First Name\r\nAnn\r\n"));
    QCOMPARE(nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv}).exitCode, int(cli::ExitOk));
    // The CSV is removed after the import so that an export writing it would show up as a change
    // in the folder snapshot.
    QVERIFY(QFile::remove(csv));
    const QString vcf = workFile(QStringLiteral("book.vcf"));
    for (QString& argument : arguments)
        argument = argument.replace(QLatin1String("%1"), package)
                       .replace(QLatin1String("%2"), csv)
                       .replace(QLatin1String("%3"), vcf);
    // The whole work folder is captured before the run and compared after it, so a file left
    // behind by the refused export fails the test.
    const auto before = test::folderSnapshot(work_->path());
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

QTEST_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
