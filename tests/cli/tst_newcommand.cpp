/*
 * Runs the nwtool new command over rows that give the name the user types, any bytes already
 * sitting at the target, and the expected exit code. A failing row must leave one error line that
 * names the target, and must leave any existing file exactly as it was. A passing row opens the
 * new archive directly with the default package password. It then checks the member list and the
 * item list, and finishes by running tree and verify on the result.
 */
#include "ToolTestCase.h"

#include "store/AppSettings.h"
#include "store/MainList.h"
#include "store/Package.h"
#include "store/PackageArchive.h"

#include <QFile>
#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool new: a new, empty package.
class TestNewCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void newPackage_data();
    void newPackage();
};

void TestNewCommand::newPackage_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("existing"); // bytes of a file already at the target; null: none
    QTest::addColumn<int>("exitCode");

    // Both of the first rows expect p.zxx: the extension is added only when it is missing.
    QTest::newRow("name without extension") << QStringLiteral("p") << QByteArray() << 0;
    QTest::newRow("name with extension") << QStringLiteral("p.zxx") << QByteArray() << 0;
    // An existing file is refused, not overwritten; its bytes are checked after the run.
    QTest::newRow("file already there") << QStringLiteral("p") << QByteArray("precious") << 2;
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/p") << QByteArray() << 2;
}

void TestNewCommand::newPackage()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, existing);
    QFETCH(int, exitCode);

    // The path the tool must report or refuse: the argument with .zxx put in place of any
    // extension it has.
    const QString file = workFile(withoutExtension(argument) + QStringLiteral(".zxx"));
    if (!existing.isNull())
        QVERIFY(test::writeFileBytes(file, existing));

    const ToolRun run = nwtool({QStringLiteral("new"), workFile(argument)});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.contains(QFile::encodeName(file)), run.err.constData());
        // A refused run creates no file, and one that was there before is still there.
        QCOMPARE(QFile::exists(file), !existing.isNull());
        if (!existing.isNull())
            QCOMPARE(test::fileBytes(file), existing);
        return;
    }
    QCOMPARE(run.outLines(), QStringList{file});
    QCOMPARE(run.err, QByteArray());

    PackageArchive archive(file, AppSettings::defaultPackagePassword());
    QStringList names = archive.memberNames();
    names.sort();
    // A new package has exactly two members.
    QCOMPARE(names, (QStringList{QStringLiteral("Config.xml"), QStringLiteral("Main.xml")}));
    const TXMLNWRootListDef list = LoadMainList(test::readMember(file, QStringLiteral("Main.xml")));
    QVERIFY(!list.isDamaged());
    QCOMPARE(list.count(), 0);
    // An empty package prints nothing for tree and passes verify.
    QCOMPARE(nwtool({QStringLiteral("tree"), file}).out, QByteArray());
    QCOMPARE(nwtool({QStringLiteral("verify"), file}).exitCode, 0);
}

QTEST_MAIN(TestNewCommand)
#include "tst_newcommand.moc"
