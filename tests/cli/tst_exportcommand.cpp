#include "ToolTestCase.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool export: contacts and branches written out.
class TestExportCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void contactExportLeavesOutProtectedItems();
    void branchTravelsBetweenPackages();
};

// What is protected leaves the package only with its password.
void TestExportCommand::contactExportLeavesOutProtectedItems()
{
    const QString package = makePackage();
    const QString password = workFile(QStringLiteral("password"));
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
    QCOMPARE(run.outLines(), QStringList({"1"}));
    QVERIFY(run.err.contains("1 protected item"));
    QVERIFY(!test::fileBytes(csv).contains("Hidden"));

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
    ToolRun run = nwtool(
        {QStringLiteral("export"), from, QStringLiteral("1"), branch, QStringLiteral("--password-file"), unlock});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"3"}));

    const QString to = makePackage(QStringLiteral("to"));
    QCOMPARE(add(to, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                      QStringLiteral("Inbox")}),
             1);
    run = nwtool({QStringLiteral("import"), to, QStringLiteral("1"), branch});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"2"}));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("3")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QVERIFY2(run.out.contains("Seeds in the shed"), run.out.constData());
    QCOMPARE(nwtool({QStringLiteral("show"), to, QStringLiteral("4")}).exitCode, int(cli::ExitFailure));
    const QString passwords = workFile(QStringLiteral("passwords"));
    QVERIFY(test::writeFileBytes(passwords, "4=pw\n"));
    run = nwtool({QStringLiteral("show"), to, QStringLiteral("4"), QStringLiteral("--password-file"), passwords});
    QVERIFY2(run.out.contains("Seeds in the shed"), run.err.constData());
}

QTEST_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
