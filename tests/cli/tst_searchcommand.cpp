/*
 * Tests nwtool search against a package holding a folder Garden (item 1) with two documents inside
 * it, Seeds (2) and the password-protected Locked (3). ToolTestCase supplies the folders,
 * makePackage, an add helper that returns the new ID, and the nwtool runner; init and cleanup make
 * and drop the folders for each row. Each data row gives the search options, the exit code and the
 * exact lines expected on standard output. Each line is tab-separated: the ID, whether the hit is
 * in the caption or the document, the item's path and the text.
 */
#include "ToolTestCase.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool search: hits in captions and contents.
class TestSearchCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void searchFindsHits_data();
    void searchFindsHits();
};

void TestSearchCommand::searchFindsHits_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    // The text around a hit runs on over the paragraph's end, escaped.
    const QString seeds = QStringLiteral("2\tdocument\tGarden/Seeds\tSeeds in the shed\\n");
    // "Seeds" matches item 2's caption and its text, and the caption line comes first.
    QTest::newRow("caption and text") << QStringList{"Seeds"} << int(cli::ExitOk)
                                      << QStringList{"2\tcaption\tGarden/Seeds\tSeeds", seeds};
    QTest::newRow("letter case ignored") << QStringList{"SHED"} << int(cli::ExitOk) << QStringList{seeds};
    // With --case "SHED" no longer matches "shed"; finding nothing gives ExitProblemsFound with no
    // output.
    QTest::newRow("letter case kept") << QStringList{"SHED", "--case"} << int(cli::ExitProblemsFound) << QStringList{};
    // "she" lies inside "shed" but is not a whole word there.
    QTest::newRow("whole word") << QStringList{"she", "--whole"} << int(cli::ExitProblemsFound) << QStringList{};
    // Limited to documents' text, only the text hit is left and the caption hit is dropped.
    QTest::newRow("documents only") << QStringList{"Seeds", "--kinds", "document"} << int(cli::ExitOk)
                                    << QStringList{seeds};
    // Without its password the locked item's text is not searched, so "cellar" is not found.
    QTest::newRow("protected without its password")
        << QStringList{"cellar"} << int(cli::ExitProblemsFound) << QStringList{};
    // "passwords" is swapped below for the path of the file holding "3=pw".
    QTest::newRow("protected with its password")
        << QStringList{"cellar", "--password-file", "passwords"} << int(cli::ExitOk)
        << QStringList{"3\tdocument\tGarden/Locked\tBulbs in the cellar\\n"};
    // "documents" is not a kind name, so this is a usage failure.
    QTest::newRow("unknown kind") << QStringList{"Seeds", "--kinds", "documents"} << int(cli::ExitFailure)
                                  << QStringList{};
}

// Every hit a line; protected content only with its password.
void TestSearchCommand::searchFindsHits()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    const QString package = makePackage();
    // The add takes the bare password, while search takes ID=password lines.
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QVERIFY(test::writeFileBytes(workFile(QStringLiteral("passwords")), "3=pw\n"));
    const QString seeds = workFile(QStringLiteral("seeds.txt"));
    QVERIFY(test::writeFileBytes(seeds, "Seeds in the shed\n"));
    const QString bulbs = workFile(QStringLiteral("bulbs.txt"));
    QVERIFY(test::writeFileBytes(bulbs, "Bulbs in the cellar\n"));
    // add returns each new ID, so these must come out as 1, 2 and 3 in order.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Garden")}),
             1);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Seeds"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--from"), seeds}),
             2);
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Locked"), QStringLiteral("--parent"), QStringLiteral("1"),
                           QStringLiteral("--from"), bulbs, QStringLiteral("--password-file"), password}),
             3);
    QStringList arguments{QStringLiteral("search"), package};
    // Only the literal option "passwords" becomes a path; every other option is passed as it is.
    for (const QString& option : options)
        arguments << (option == QLatin1String("passwords") ? workFile(option) : option);
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.outLines(), lines);
    // A usage failure must print exactly one line on standard error.
    if (exitCode == int(cli::ExitFailure))
        QCOMPARE(run.errLines().size(), 1);
}

QTEST_MAIN(TestSearchCommand)
#include "tst_searchcommand.moc"
