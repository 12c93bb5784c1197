/*
 * Runs the nwtool ls and cat commands against a package that holds an extra text member and an
 * extra binary member, written straight into the archive. listMembers checks that ls lists each
 * member with its size. catMember is driven by rows: a member name as the user types it, and the
 * name it is stored under, or empty when cat must refuse. Each row builds its own package, because
 * init and cleanup remake the folders around every row, and every row checks that reading left the
 * package file byte for byte as it was.
 */
#include "ToolTestCase.h"

#include <QFile>
#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool ls and cat: the members of a package.
class TestMemberCommands : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void listMembers();
    void catMember_data();
    void catMember();
};

void TestMemberCommands::listMembers()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    // A document record is added first, so the package's Main.xml lists item 1.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Doc")}),
             1);
    // The explicit length of 16 keeps the trailing NUL and 0xFF bytes, so a size counted up to a
    // NUL would be caught.
    const QByteArray rich("{\\rtf1 text}\r\n\0\xff", 16);
    // 3000 repeats of one byte compress to far less than 3000, so a listing of stored sizes would
    // differ from the expected length.
    const QByteArray picture(3000, 'z');
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), rich}, {QStringLiteral("Pic/1/a.png"), picture}});

    const ToolRun run = nwtool({QStringLiteral("ls"), package});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QStringList lines = run.outLines();
    // Sorted because the test does not fix the order in which ls lists members.
    lines.sort();
    const auto line = [&](const QString& name, qsizetype size) {
        return name + QLatin1Char('\t') + QString::number(size);
    };
    // The sizes of Config.xml and Main.xml are read from the package itself, since their content
    // depends on the store and not on the test.
    QCOMPARE(lines,
             (QStringList{
                 line(QStringLiteral("Config.xml"), test::readMember(package, QStringLiteral("Config.xml")).size()),
                 line(QStringLiteral("Main.xml"), test::readMember(package, QStringLiteral("Main.xml")).size()),
                 line(QStringLiteral("Pic/1/a.png"), picture.size()),
                 line(QStringLiteral("Rich/rch1.Mzx"), rich.size()),
             }));
}

void TestMemberCommands::catMember_data()
{
    QTest::addColumn<QString>("member");
    // An empty storedAs means cat must fail; otherwise the output must equal that member's bytes.
    QTest::addColumn<QString>("storedAs"); // empty: no such member

    const QString rich = QStringLiteral("Rich/rch1.Mzx");
    QTest::newRow("Main.xml") << QStringLiteral("Main.xml") << QStringLiteral("Main.xml");
    QTest::newRow("content member with /") << rich << rich;
    // Backslash separators are accepted in place of slashes.
    QTest::newRow("content member with \\") << QStringLiteral("Rich\\rch1.Mzx") << rich;
    // A leading backslash is dropped before the member is looked up.
    QTest::newRow("content member with leading \\") << QStringLiteral("\\Rich\\rch1.Mzx") << rich;
    QTest::newRow("stored uncompressed") << QStringLiteral("Pic\\a.png") << QStringLiteral("Pic/a.png");
    QTest::newRow("missing member") << QStringLiteral("Rich/rch2.Mzx") << QString();
    // A name that only prefixes other members is no member of its own.
    QTest::newRow("folder of members") << QStringLiteral("Rich") << QString();
    // Names are matched with their case, so main.xml does not find Main.xml.
    QTest::newRow("name in another case") << QStringLiteral("main.xml") << QString();
}

void TestMemberCommands::catMember()
{
    QFETCH(QString, member);
    QFETCH(QString, storedAs);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("Doc")}),
             1);
    QByteArray binary;
    // 37 is odd and so coprime with 256, which makes the first 256 bytes a permutation of every
    // byte value, NUL and CR included; for example i = 7 gives 259 % 256 = 3.
    for (int i = 0; i < 600; ++i)
        binary.append(char(i * 37 % 256));
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), binary}, {QStringLiteral("Pic/a.png"), binary}});
    // Kept to prove that cat never rewrites the package, whether it succeeds or fails.
    const QByteArray before = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("cat"), package, member});
    if (storedAs.isEmpty()) {
        // A failed lookup exits 2 with nothing on stdout and one line on stderr that names the
        // package.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.contains(QFile::encodeName(package)), run.err.constData());
    } else {
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        if (storedAs == QLatin1String("Main.xml")) {
            // The part as stored: our record's markup, CR LF line ends, as the store wrote it.
            QVERIFY(run.out.startsWith("<NWMainList>"));
            QVERIFY(run.out.contains("<nwItemID>1</nwItemID>"));
            QVERIFY(run.out.endsWith("</NWMainList>\r\n"));
            // Checks the bytes as stored: no line-end conversion or reformatting on the way out.
            QCOMPARE(run.out, test::readMember(package, storedAs));
        } else {
            QCOMPARE(run.out, binary);
        }
    }
    QCOMPARE(test::fileBytes(package), before);
}

QTEST_MAIN(TestMemberCommands)
#include "tst_membercommands.moc"
