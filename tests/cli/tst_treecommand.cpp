/*
 * Runs the nwtool tree command against packages written by the test and checks both its indented
 * plain listing and its --tsv rows. Each test builds a fresh package in work folders that init
 * creates and cleanup removes. Some tests write a hand-made Main.xml to control record order,
 * parent links and IDs. Others add items through the add command so the tool itself stores the
 * captions, languages and item passwords. Data-driven tests pair each crafted input with the IDs
 * expected in depth-first order and the messages expected on stderr.
 */
#include "ToolTestCase.h"

#include "store/AppSettings.h"
#include "store/Passwords.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool tree: the items as listed and as tab-separated lines.
class TestTreeCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every row starts with empty work
    // folders; if they cannot be made, that row fails at once.
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void treeFollowsRecordOrder();
    void treeOfCraftedItemLists_data();
    void treeOfCraftedItemLists();
    void tsvEscaping_data();
    void tsvEscaping();
    void protectedChildren_data();
    void protectedChildren();
};

// Plain output shows depth as two spaces per level and names type codes 0, 1 and 3 as Document,
// Contact and Folder/Directory; code 12 has no name and is printed as the number. Siblings keep
// record order, so First.b comes before First.a even though its ID is higher.
void TestTreeCommand::treeFollowsRecordOrder()
{
    // Records out of ID order, as moves and imports leave them: record order decides, not IDs.
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    test::writeMembers(package, {{QStringLiteral("Main.xml"), test::mainListWith({
                                                                  {10, 0, QStringLiteral("First"), 3},
                                                                  {3, 0, QStringLiteral("Second"), 0},
                                                                  {8, 10, QStringLiteral("First.b"), 0},
                                                                  {5, 8, QStringLiteral("First.b.x"), 12},
                                                                  {6, 10, QStringLiteral("First.a"), 0},
                                                                  {1, 3, QStringLiteral("Second.a"), 1},
                                                              })}});

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(plain.err, QByteArray());
    QCOMPARE(plain.outLines(), (QStringList{
                                   QStringLiteral("First  [10, Folder/Directory]"),
                                   QStringLiteral("  First.b  [8, Document]"),
                                   QStringLiteral("    First.b.x  [5, 12]"),
                                   QStringLiteral("  First.a  [6, Document]"),
                                   QStringLiteral("Second  [3, Document]"),
                                   QStringLiteral("  Second.a  [1, Contact]"),
                               }));
    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    // The first TSV field is the item ID, and the rows follow the same depth-first order as the
    // plain listing.
    QCOMPARE(firstFields(tsv.outLines()), (QStringList{"10", "8", "5", "6", "3", "1"}));
    // Row 2 is First.b.x: ID 5, parent 8 and type code 12, as the fixture record gives them.
    QCOMPARE(tsv.outLines().at(2), tsvRow(5, 8, 12, 0, 0, false, QStringLiteral("First.b.x")));
}

void TestTreeCommand::treeOfCraftedItemLists_data()
{
    QTest::addColumn<QByteArray>("mainList");
    // The unreachable column states whether stderr must carry the "cannot be reached from the top
    // level" message.
    QTest::addColumn<QStringList>("listed"); // the IDs, depth first
    QTest::addColumn<bool>("unreachable");

    // Parent 0 marks the top level, yet item 0 is still an ordinary item: Zero and One are both
    // top-level, and Two is listed under One.
    QTest::newRow("item 0 at the top level")
        << test::mainListWith(
               {{0, 0, QStringLiteral("Zero")}, {1, 0, QStringLiteral("One")}, {2, 1, QStringLiteral("Two")}})
        << QStringList{"0", "1", "2"} << false;
    // Item 0 with parent 1 is listed under One, so ID 0 is not mistaken for the top-level marker.
    QTest::newRow("item 0 below another")
        << test::mainListWith(
               {{1, 0, QStringLiteral("One")}, {0, 1, QStringLiteral("Zero")}, {2, 0, QStringLiteral("Two")}})
        << QStringList{"1", "0", "2"} << false;
    // Item 5 is its own parent, so neither it nor its child 6 can be reached from the top level;
    // both are still listed, after the reachable item, and stderr reports them.
    QTest::newRow("item that is its own parent")
        << test::mainListWith(
               {{1, 0, QStringLiteral("Top")}, {5, 5, QStringLiteral("Itself")}, {6, 5, QStringLiteral("Below it")}})
        << QStringList{"1", "5", "6"} << true;
    // The second record for ID 3 hangs below the first, so both are reachable and stderr stays
    // free of the message.
    QTest::newRow("item listed as its own child beside its top-level record")
        << test::mainListWith({{3, 0, QStringLiteral("Top")}, {3, 3, QStringLiteral("Again")}}) << QStringList{"3", "3"}
        << false;
    // Items 7 and 8 name each other as parent; both are listed after Top and reported as
    // unreachable.
    QTest::newRow("cycle of parents") << test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                             {7, 8, QStringLiteral("A")},
                                                             {8, 7, QStringLiteral("B")}})
                                      << QStringList{"1", "7", "8"} << true;

    QList<test::RecordFixture> chain;
    QStringList chainIds;
    // Item n has parent n - 1, so item 1 is top-level and item 20,000 is 20,000 levels deep,
    // listed in ID order.
    for (int id = 1; id <= 20000; ++id) {
        chain.append({id, id - 1, QStringLiteral("Level %1").arg(id)});
        chainIds << QString::number(id);
    }
    QTest::newRow("a chain 20,000 deep") << test::mainListWith(chain) << chainIds << false;
    // Once item 1's parent is 20,000 the chain closes into a loop with no top-level item, so all
    // 20,000 items are unreachable yet still expected in the same order.
    chain.first().parentId = 20000;
    QTest::newRow("a cycle 20,000 long") << test::mainListWith(chain) << chainIds << true;
}

// Whatever the crafted list, the tool must exit 0, list every record exactly once and keep each
// plain line short.
void TestTreeCommand::treeOfCraftedItemLists()
{
    QFETCH(QByteArray, mainList);
    QFETCH(QStringList, listed);
    QFETCH(bool, unreachable);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    test::writeMembers(package, {{QStringLiteral("Main.xml"), mainList}});

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    QCOMPARE(firstFields(tsv.outLines()), listed);
    // Unreachable items only add the stderr message; the exit code stays 0 either way.
    QCOMPARE(tsv.err.contains("cannot be reached from the top level"), unreachable);

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    // The plain listing has one line per record, the same count as the TSV rows.
    QCOMPARE(plain.outLines().size(), listed.size());
    // However deep the tree, a line stays short.
    for (const QString& line : plain.outLines())
        QVERIFY2(line.size() < 200, qPrintable(line.left(200)));
}

void TestTreeCommand::tsvEscaping_data()
{
    // Each row adds one Document with the given language and caption, then compares the escaped
    // caption and the marker that the TSV row must show.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("tsvCaption");

    // In TSV a tab becomes \t, a line feed \n and a backslash \\, so a caption can never split a
    // field or a row.
    QTest::newRow("tab, line feed and backslash stored plain")
        << QStringLiteral("2") << QStringLiteral("a\tb\nc\\d") << 0 << QStringLiteral("a\\tb\\nc\\\\d");
    // Under marker 2 every line break is stored and read back as CR LF.
    QTest::newRow("line break under marker 2")
        << QStringLiteral("1") << QStringLiteral("one\ntwo\tthree") << 2 << QStringLiteral("one\\r\\ntwo\\tthree");
    QTest::newRow("backslashes under marker 1")
        << QStringLiteral("0") << QStringLiteral("C:\\dir\\") << 1 << QStringLiteral("C:\\\\dir\\\\");
    // Backslash sequences already present in the caption have their backslash doubled, so they
    // read back as text rather than as escapes.
    QTest::newRow("escape sequences as text")
        << QStringLiteral("2") << QStringLiteral("\\t\\n") << 0 << QStringLiteral("\\\\t\\\\n");
    // A name must not retitle the terminal or move its cursor.
    QTest::newRow("terminal control characters") << QStringLiteral("2")
                                                 << QStringLiteral("\x1b]0;owned\x07\x9b"
                                                                   "2J")
                                                 << 0 << QStringLiteral("\\x1b]0;owned\\x07\\x9b2J");
}

// The same caption is checked in both output forms: the exact TSV row, and a single plain line
// free of control characters.
void TestTreeCommand::tsvEscaping()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(int, marker);
    QFETCH(QString, tsvCaption);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    // add returns the new item's ID; this is the package's first item, so it is 1.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"), caption,
                           QStringLiteral("--language"), language}),
             1);

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    // The row expects ID 1, parent 0, type code 0 for Document and the marker given for the row's
    // language.
    QCOMPARE(tsv.outLines(), QStringList{tsvRow(1, 0, 0, 1, marker, false, tsvCaption)});
    // Plain output keeps one line per item as well, with no control character in it.
    const QStringList plain = nwtool({QStringLiteral("tree"), package}).outLines();
    QCOMPARE(plain.size(), 1);
    for (const QChar c : plain.first())
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(plain.first()));
}

void TestTreeCommand::protectedChildren_data()
{
    // A null array means no --password-file is passed at all, which is not the same as an empty
    // file.
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("errorLines");

    // The package built below holds Open (1), Vault (2, password-protected), Inside (3) under the
    // vault, Deeper (4) under Inside, and After (5).
    const QStringList all{"1", "2", "3", "4", "5"};
    const QStringList hidden{"1", "2", "5"};
    QTest::newRow("no password source") << QByteArray() << 0 << hidden << 0;
    // Password lines take the form ID=password; the right password for item 2 unlocks Inside and
    // Deeper.
    QTest::newRow("right password") << QByteArray("2=s3cret\n") << 0 << all << 0;
    // CR LF line ends and a missing final line break are accepted, and a line for item 5, which
    // has no password, is passed over without error.
    QTest::newRow("right password, CR LF, no final break") << QByteArray("5=x\r\n2=s3cret") << 0 << all << 0;
    // A wrong, differently cased or blank password for item 2 keeps its children hidden and gives
    // one stderr line.
    QTest::newRow("wrong password") << QByteArray("2=wrong\n") << 0 << hidden << 1;
    QTest::newRow("password in another case") << QByteArray("2=S3CRET\n") << 0 << hidden << 1;
    QTest::newRow("password of a blank") << QByteArray("2=\n") << 0 << hidden << 1;
    // Item 3 has no password of its own, so a line for it neither unlocks the vault nor causes an
    // error.
    QTest::newRow("line for another item") << QByteArray("3=s3cret\n") << 0 << hidden << 0;
    // A line with no ID= part makes the tool exit with 2 before it lists anything.
    QTest::newRow("line without ID") << QByteArray("s3cret\n") << 2 << QStringList() << 1;
}

// Builds the five-item package through add, checks how the vault's password is stored, then runs
// tree with each password source.
void TestTreeCommand::protectedChildren()
{
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QStringList, listed);
    QFETCH(int, errorLines);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString newPassword = workFile(QStringLiteral("new-password.txt"));
    // Only the first line is the password.
    QVERIFY(test::writeFileBytes(newPassword, "s3cret\nnot this\n"));
    const QStringList folder{QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name")};
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Open")}), 1);
    QCOMPARE(
        add(package, folder + QStringList{QStringLiteral("Vault"), QStringLiteral("--password-file"), newPassword}), 2);
    // Adding below the vault needs its password.
    const QString unlock = workFile(QStringLiteral("unlock.txt"));
    QVERIFY(test::writeFileBytes(unlock, "2=s3cret\n"));
    const QStringList unlocked{QStringLiteral("--item-password-file"), unlock};
    // Items 3 and 4 go below the vault, which add accepts only with the vault's password given
    // through --item-password-file.
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Inside"), QStringLiteral("--parent"), "2"} + unlocked),
             3);
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("Deeper"), QStringLiteral("--parent"), "3"} + unlocked),
             4);
    QCOMPARE(add(package, folder + QStringList{QStringLiteral("After")}), 5);

    // The record holds the enciphered password, never the plain one.
    const std::optional<TNodeData> vault = storedRecord(package, 2);
    QVERIFY(vault);
    QVERIFY(!vault->Password.isEmpty());
    QVERIFY(!test::readMember(package, QStringLiteral("Main.xml")).contains("s3cret"));
    // The stored value is checked against the default pass phrase from AppSettings, which the
    // stored password was made with.
    QVERIFY(passwordMatches(vault->Password, QStringLiteral("s3cret"), AppSettings::defaultPassPhrase()));
    QVERIFY(!passwordMatches(vault->Password, QStringLiteral("not this"), AppSettings::defaultPassPhrase()));

    QStringList arguments{QStringLiteral("tree"), package, QStringLiteral("--tsv")};
    if (!passwordLines.isNull()) {
        const QString source = workFile(QStringLiteral("passwords.txt"));
        QVERIFY(test::writeFileBytes(source, passwordLines));
        arguments << QStringLiteral("--password-file") << source;
    }
    const ToolRun tree = nwtool(arguments);
    QCOMPARE(tree.exitCode, exitCode);
    // Hidden children are left out of stdout and do not appear in the ID list.
    QCOMPARE(firstFields(tree.outLines()), listed);
    QCOMPARE(tree.errLines().size(), errorLines);
    if (exitCode == 0) {
        // In every case that exits with 0, row 1 is the vault itself, shown with type code 3 and
        // its protected flag set whether or not it was unlocked.
        QCOMPARE(tree.outLines().at(1), tsvRow(2, 0, 3, 0, 1, true, QStringLiteral("Vault")));
        if (errorLines == 1)
            QVERIFY2(tree.err.contains("2"), tree.err.constData());
    }
}

QTEST_MAIN(TestTreeCommand)
#include "tst_treecommand.moc"
