/*
 * Drives the nwtool program through its add subcommand and checks the results with its tree, show
 * and verify subcommands and by reopening packages through Package. QtTest runs init before and
 * cleanup after every function and data row, so each row gets a fresh package from makePackage.
 * Data-driven slots pair a _data function that declares columns and rows with a body that fetches
 * them in the same order. Besides successful adds, the tests cover refusals that must leave every
 * folder unchanged, a lock held on the package, injected write failures, a damaged picture in RTF
 * input, a nearly full disk, and syntax items read from files.
 */
#include "SmallFileSystem.h"
#include "ToolTestCase.h"

#include "store/Package.h"
#include "store/PackageArchive.h"
#include "store/PackageLock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

using namespace nw;
using namespace nw::test;

// nwtool add: new items, with their content from files.
class TestAddCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    // A failed makeFolders fails the row here, before its body runs.
    void init() { QVERIFY(makeFolders()); }
    // Runs after every row, even a failed one, so files left by one row never reach the next.
    void cleanup() { dropFolders(); }

    void addItem_data();
    void addItem();
    void addBuildsTreeDepthFirst();
    void addRefusal_data();
    void addRefusal();
    void addKeepsAnUnreadableConfig();
    void addRefusesAPackageOpenInTheProgram();
    void addFromFileIsOneChange_data();
    void addFromFileIsOneChange();
    void addFromRtfNamesAPictureItCannotRead();
    void addSavesIntoThePackageItOpened_data();
    void addSavesIntoThePackageItOpened();
    void syntaxItemFromAFile_data();
    void syntaxItemFromAFile();
};

void TestAddCommand::addItem_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("settings"); // nwConfig.ini; empty: no file
    QTest::addColumn<int>("itemType");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("tsvCaption");
    QTest::addColumn<QList<int>>("counters"); // document, contact, calendar

    const QStringList lang0{QStringLiteral("--language"), QStringLiteral("0")};
    const QStringList lang1{QStringLiteral("--language"), QStringLiteral("1")};
    const QStringList lang2{QStringLiteral("--language"), QStringLiteral("2")};
    // The rows that use this settings text pass no --language, so the file alone picks the marker.
    const QString iniLanguage1 = QStringLiteral("[Fonts]\nLanguage=1\n");
    const QString iniLanguage2 = QStringLiteral("[Fonts]\nLanguage=2\n");

    // The folder, highlighter, archive, spreadsheet and catalog rows leave all three counters at
    // 0. Only the Document, Contact and Calendar rows raise their own counter to 1.
    QTest::newRow("Folder/Directory, language 0")
        << QStringLiteral("Folder/Directory") << QStringLiteral("Top") << lang0 << QString() << 3 << 0 << 1
        << QStringLiteral("Top") << QList<int>{0, 0, 0};
    QTest::newRow("Document, language 1") << QStringLiteral("Document") << QStringLiteral("Notes") << lang1 << QString()
                                          << 0 << 1 << 2 << QStringLiteral("Notes") << QList<int>{1, 0, 0};
    QTest::newRow("Contact, language 2") << QStringLiteral("Contact") << QStringLiteral("Ann") << lang2 << QString()
                                         << 1 << 2 << 0 << QStringLiteral("Ann") << QList<int>{0, 1, 0};
    QTest::newRow("Calendar") << QStringLiteral("Calendar") << QStringLiteral("Diary") << lang0 << QString() << 2 << 16
                              << 1 << QStringLiteral("Diary") << QList<int>{0, 0, 1};
    QTest::newRow("Syntax Highlighter") << QStringLiteral("Syntax Highlighter") << QStringLiteral("main.cpp") << lang0
                                        << QString() << 4 << 85 << 1 << QStringLiteral("main.cpp")
                                        << QList<int>{0, 0, 0};
    QTest::newRow("Archive") << QStringLiteral("Archive") << QStringLiteral("Files") << lang0 << QString() << 5 << 76
                             << 1 << QStringLiteral("Files") << QList<int>{0, 0, 0};
    QTest::newRow("Spreadsheet") << QStringLiteral("Spreadsheet") << QStringLiteral("Sums") << lang0 << QString() << 6
                                 << 103 << 1 << QStringLiteral("Sums") << QList<int>{0, 0, 0};
    QTest::newRow("Catalog") << QStringLiteral("Catalog") << QStringLiteral("Discs") << lang0 << QString() << 7 << 70
                             << 1 << QStringLiteral("Discs") << QList<int>{0, 0, 0};
    // --icon overrides the type's icon: a Document otherwise expects icon 1, and here it expects
    // 42.
    QTest::newRow("--icon replaces the default")
        << QStringLiteral("Document") << QStringLiteral("Pinned")
        << (lang0 + QStringList{QStringLiteral("--icon"), QStringLiteral("42")}) << QString() << 0 << 42 << 1
        << QStringLiteral("Pinned") << QList<int>{1, 0, 0};
    // With no --language and no settings file, the marker is the same 1 that --language 0 gives.
    QTest::newRow("no Language anywhere: mode 0")
        << QStringLiteral("Document") << QStringLiteral("Plain") << QStringList() << QString() << 0 << 1 << 1
        << QStringLiteral("Plain") << QList<int>{1, 0, 0};
    QTest::newRow("Language 1 from nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Wide") << QStringList() << iniLanguage1 << 0 << 1 << 2
        << QStringLiteral("Wide") << QList<int>{1, 0, 0};
    QTest::newRow("Language 2 from nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Raw") << QStringList() << iniLanguage2 << 0 << 1 << 0
        << QStringLiteral("Raw") << QList<int>{1, 0, 0};
    // Both sources are given: the option's 0 beats the file's 2, so the marker is 1 rather than 0.
    QTest::newRow("--language wins over nwConfig.ini")
        << QStringLiteral("Document") << QStringLiteral("Given") << lang0 << iniLanguage2 << 0 << 1 << 1
        << QStringLiteral("Given") << QList<int>{1, 0, 0};
    // The row expects marker 2 despite --language 0, and the caption must come back from tree
    // unchanged.
    QTest::newRow("name Windows-1252 cannot hold")
        << QStringLiteral("Document") << QStringLiteral("Ωmega ✓") << lang0 << QString() << 0 << 1 << 2
        << QStringLiteral("Ωmega ✓") << QList<int>{1, 0, 0};
    // An empty --name is accepted, and tree then shows the caption "Un-Named Node" in its place.
    QTest::newRow("empty name") << QStringLiteral("Folder/Directory") << QString() << lang1 << QString() << 3 << 0 << 2
                                << QStringLiteral("Un-Named Node") << QList<int>{0, 0, 0};
}

// Adds one item to a fresh package. add must print only the new ID, and tree --tsv must show
// exactly one row with the type, icon, marker and caption from the data row.
void TestAddCommand::addItem()
{
    QFETCH(QString, typeName);
    QFETCH(QString, caption);
    QFETCH(QStringList, options);
    QFETCH(QString, settings);
    QFETCH(int, itemType);
    QFETCH(int, icon);
    QFETCH(int, marker);
    QFETCH(QString, tsvCaption);
    QFETCH(QList<int>, counters);

    // Written before add runs, so the tool can read the language from it.
    if (!settings.isEmpty())
        QVERIFY(program_->writeSettings(settings));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    const ToolRun added = nwtool(QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), typeName,
                                             QStringLiteral("--name"), caption} +
                                 options);
    // Standard error is compared first, so a failing run shows its message in the comparison
    // output.
    QCOMPARE(added.err, QByteArray());
    QCOMPARE(added.exitCode, 0);
    // Standard output carries only the new item's ID and a newline. The first item in an empty
    // package gets 1.
    QCOMPARE(added.out, QByteArray("1\n"));

    const ToolRun tree = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tree.exitCode, 0);
    QCOMPARE(tree.err, QByteArray());
    // The single row is item 1 with parent 0, a root item, carrying the type, icon, marker and
    // caption the data row expects.
    QCOMPARE(tree.outLines(), QStringList{tsvRow(1, 0, itemType, icon, marker, false, tsvCaption)});

    // The counters the dialog keeps reach Config.xml, and the next ID follows.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(package).ok);
    QCOMPARE(reopened.counters().item, 1);
    QCOMPARE((QList<int>{reopened.counters().document, reopened.counters().contact, reopened.counters().calendar}),
             counters);
    // A second add of the same type must get ID 2. This shows that the item counter of 1 is read
    // back from the package and advanced.
    QCOMPARE(add(package, {QStringLiteral("--type"), typeName, QStringLiteral("--name"), QStringLiteral("next")}), 2);
}

// Adds six items in an order that mixes roots and children. tree must then list them depth-first
// under their parents, not in ID order: 1 Projects, its child 2 Plan, Plan's child 4 Dates, 1's
// second child 5 build.sh, then root 3 People and its child 6 Costs.
void TestAddCommand::addBuildsTreeDepthFirst()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QStringList lang0{QStringLiteral("--language"), QStringLiteral("0")};
    // Returns the ID that add prints. A parent of 0 sends no --parent option, which makes a root
    // item.
    auto item = [&](const QString& type, const QString& name, int parent) {
        QStringList arguments{QStringLiteral("--type"), type, QStringLiteral("--name"), name};
        if (parent != 0)
            arguments << QStringLiteral("--parent") << QString::number(parent);
        return add(package, arguments + lang0);
    };
    // IDs follow call order, 1 to 6, whatever the parent.
    QCOMPARE(item(QStringLiteral("Folder/Directory"), QStringLiteral("Projects"), 0), 1);
    QCOMPARE(item(QStringLiteral("Document"), QStringLiteral("Plan"), 1), 2);
    QCOMPARE(item(QStringLiteral("Contact"), QStringLiteral("People"), 0), 3);
    QCOMPARE(item(QStringLiteral("Calendar"), QStringLiteral("Dates"), 2), 4);
    QCOMPARE(item(QStringLiteral("Syntax Highlighter"), QStringLiteral("build.sh"), 1), 5);
    QCOMPARE(item(QStringLiteral("Spreadsheet"), QStringLiteral("Costs"), 3), 6);

    const ToolRun tsv = nwtool({QStringLiteral("tree"), package, QStringLiteral("--tsv")});
    QCOMPARE(tsv.exitCode, 0);
    // Children of one parent keep the order they were added in: 2 comes before 5 under item 1.
    QCOMPARE(tsv.outLines(), (QStringList{
                                 tsvRow(1, 0, 3, 0, 1, false, QStringLiteral("Projects")),
                                 tsvRow(2, 1, 0, 1, 1, false, QStringLiteral("Plan")),
                                 tsvRow(4, 2, 2, 16, 1, false, QStringLiteral("Dates")),
                                 tsvRow(5, 1, 4, 85, 1, false, QStringLiteral("build.sh")),
                                 tsvRow(3, 0, 1, 2, 1, false, QStringLiteral("People")),
                                 tsvRow(6, 3, 6, 103, 1, false, QStringLiteral("Costs")),
                             }));

    const ToolRun plain = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(plain.exitCode, 0);
    // The plain form indents two spaces per level and shows each ID with its type name.
    QCOMPARE(plain.outLines(), (QStringList{
                                   QStringLiteral("Projects  [1, Folder/Directory]"),
                                   QStringLiteral("  Plan  [2, Document]"),
                                   QStringLiteral("    Dates  [4, Calendar]"),
                                   QStringLiteral("  build.sh  [5, Syntax Highlighter]"),
                                   QStringLiteral("People  [3, Contact]"),
                                   QStringLiteral("  Costs  [6, Spreadsheet]"),
                               }));
    // The finished tree passes verify with exit 0.
    QCOMPARE(nwtool({QStringLiteral("verify"), package}).exitCode, 0);
}

// Each row is an add invocation the tool must refuse. Only the missing-parent row expects the
// message to contain the package path.
void TestAddCommand::addRefusal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("passwordFile"); // written to password.txt when not null
    QTest::addColumn<bool>("namesPackage");

    const QString type = QStringLiteral("--type");
    const QString name = QStringLiteral("--name");
    const QString document = QStringLiteral("Document");
    const QString caption = QStringLiteral("x");
    const QString passwordFile = QStringLiteral("--password-file");
    // Parent 99 is a valid number but absent, because the package holds only item 1 when add runs.
    QTest::newRow("parent that does not exist")
        << QStringList{type, document, name, caption, QStringLiteral("--parent"), QStringLiteral("99")} << QByteArray()
        << true;
    QTest::newRow("unknown type") << QStringList{type, QStringLiteral("Note"), name, caption} << QByteArray() << false;
    // Type names must match exactly: the lower-case spelling and the numeric type are both
    // refused.
    QTest::newRow("type in another case")
        << QStringList{type, QStringLiteral("document"), name, caption} << QByteArray() << false;
    QTest::newRow("type by number") << QStringList{type, QStringLiteral("0"), name, caption} << QByteArray() << false;
    QTest::newRow("no --name") << QStringList{type, document} << QByteArray() << false;
    QTest::newRow("no --type") << QStringList{name, caption} << QByteArray() << false;
    QTest::newRow("icon not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--icon"), QStringLiteral("five")} << QByteArray()
        << false;
    QTest::newRow("parent not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--parent"), QStringLiteral("1x")} << QByteArray()
        << false;
    QTest::newRow("language not a number")
        << QStringList{type, document, name, caption, QStringLiteral("--language"), QStringLiteral("utf8")}
        << QByteArray() << false;
    // The body turns every .txt argument into a work-folder path, so this names a file that is
    // never written.
    QTest::newRow("password file missing")
        << QStringList{type, document, name, caption, passwordFile, QStringLiteral("no-such-password.txt")}
        << QByteArray() << false;
    // The password file exists, but it holds Cyrillic text.
    QTest::newRow("password Windows-1252 cannot hold")
        << QStringList{type, document, name, caption, passwordFile, QStringLiteral("password.txt")}
        << QByteArray("пароль\n") << false;
    QTest::newRow("unknown highlighter")
        << QStringList{type,    QStringLiteral("Syntax Highlighter"), name,
                       caption, QStringLiteral("--highlighter"),      QStringLiteral("Cobol")}
        << QByteArray() << false;
    // --highlighter is accepted only with a Syntax Highlighter item.
    QTest::newRow("highlighter for a document")
        << QStringList{type, document, name, caption, QStringLiteral("--highlighter"), QStringLiteral("C++")}
        << QByteArray() << false;
    // The files are checked before anything is copied: no member without its record.
    QTest::newRow("archive file missing") << QStringList{type,
                                                         QStringLiteral("Archive"),
                                                         name,
                                                         caption,
                                                         QStringLiteral("--from"),
                                                         QStringLiteral("password.txt"),
                                                         QStringLiteral("--from"),
                                                         QStringLiteral("gone.txt")}
                                          << QByteArray("a file that is there\n") << false;
    // A Document given two --from files is refused.
    QTest::newRow("two files for a document") << QStringList{type,
                                                             document,
                                                             name,
                                                             caption,
                                                             QStringLiteral("--from"),
                                                             QStringLiteral("a.txt"),
                                                             QStringLiteral("--from"),
                                                             QStringLiteral("b.txt")}
                                              << QByteArray() << false;
}

// Makes a package with one root folder, so that parent 1 exists, and then runs the refused add.
// The run must exit with 2, print nothing on standard output and one line on standard error, and
// leave equal snapshots of the work folder, the program folder and its backup folder.
void TestAddCommand::addRefusal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, passwordFile);
    QFETCH(bool, namesPackage);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Top")}),
             1);
    if (!passwordFile.isNull())
        QVERIFY(test::writeFileBytes(workFile(QStringLiteral("password.txt")), passwordFile));
    // Every argument ending in .txt becomes a path in the work folder, so password.txt, a.txt,
    // b.txt and the missing files all resolve there.
    for (QString& argument : arguments) {
        if (argument.endsWith(QLatin1String(".txt")))
            argument = workFile(argument);
    }
    // Snapshots are taken after the setup add, so only the refused run is measured.
    const auto packageBefore = test::folderSnapshot(work_->path());
    const auto programBefore = test::folderSnapshot(program_->path());
    const auto backupsBefore = test::folderSnapshot(program_->path() + QStringLiteral("/backup")); // today's among them

    const ToolRun run = nwtool(QStringList{QStringLiteral("add"), package} + arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errLines().size(), 1);
    if (namesPackage)
        QVERIFY2(run.err.contains(QFile::encodeName(package)), run.err.constData());
    QVERIFY(test::folderSnapshot(work_->path()) == packageBefore);
    QVERIFY(test::folderSnapshot(program_->path()) == programBefore);
    QVERIFY(test::folderSnapshot(program_->path() + QStringLiteral("/backup")) == backupsBefore);
}

// Damages Config.xml inside the package after one add. A second add must still succeed with ID 2,
// warn once with a line naming Config.xml, and rewrite the package.
void TestAddCommand::addKeepsAnUnreadableConfig()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("first")}),
             1);
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Config.xml")));
    const QByteArray packageBefore = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("second")});
    // A damaged Config.xml gives a warning, not a refusal: the exit code is cli::ExitOk.
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out.trimmed(), QByteArray("2"));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY(run.err.contains("Config.xml"));
    // The package file has changed, so the item was written despite the warning.
    QVERIFY(test::fileBytes(package) != packageBefore);

    // The damaged member is carried as it is, and the next item still gets a new ID.
    const ToolRun verify = nwtool({QStringLiteral("verify"), package});
    // verify still reports the damaged member, with its problems-found exit code.
    QCOMPARE(verify.exitCode, int(cli::ExitProblemsFound));
    QVERIFY(verify.out.contains("Config.xml"));
    const ToolRun third = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                  QStringLiteral("--name"), QStringLiteral("third")});
    // The third add gets 3, one past the second.
    QCOMPARE(third.out.trimmed(), QByteArray("3"));
}

// Holds the package's lock in this process while add runs. add must fail with one error line and
// leave the package bytes unchanged.
void TestAddCommand::addRefusesAPackageOpenInTheProgram()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QByteArray before = test::fileBytes(package);
    // The lock lives until the function ends, so it is still held during the nwtool run.
    const PackageLock heldByTheProgram(package);
    QVERIFY(heldByTheProgram.isHeld());
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("late")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY(run.err.contains("open in Nodewright"));
    QCOMPARE(test::fileBytes(package), before);
}

// passingWrites is how many writes may succeed before the injected failure. 0 fails the first
// write, and 1 lets one write through and fails the next.
void TestAddCommand::addFromFileIsOneChange_data()
{
    QTest::addColumn<int>("passingWrites");
    QTest::newRow("the first write fails") << 0;
    QTest::newRow("a second write would fail") << 1;
}

void TestAddCommand::addFromFileIsOneChange()
{
    QFETCH(int, passingWrites);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, "the content"));
    const QByteArray before = test::fileBytes(package);

    // Armed only for this one run and reset with -1 right after it, so the verify and show calls
    // below write normally.
    PackageArchive::failWritesAfterForTesting(0, passingWrites);
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("doc"), QStringLiteral("--from"), source});
    PackageArchive::failWritesAfterForTesting(-1);

    // The item and its content reach the package together, or the package stays as it was.
    if (run.exitCode == int(cli::ExitOk)) {
        // Success is acceptable only when at least one write was allowed through.
        QVERIFY(passingWrites > 0);
        // A single verify line, and show printing the text as written, mean that the item and its
        // content both landed.
        QCOMPARE(nwtool({QStringLiteral("verify"), package}).outLines().size(), 1);
        QCOMPARE(nwtool({QStringLiteral("show"), package, QStringLiteral("1")}).out, QByteArray("the content\n"));
    } else {
        // On failure the package bytes must equal those from before the run, with nothing
        // half-written.
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QCOMPARE(test::fileBytes(package), before);
    }
}

// Builds an RTF file that holds a hex-encoded PNG with one damaged byte in its pixel data, then
// adds it as a document. The decoder's complaint must become a single warning line in run.err that
// starts with the source path. Nothing may reach the process's real standard error, and the
// picture data must still be stored.
void TestAddCommand::addFromRtfNamesAPictureItCannotRead()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    // indexOf finds the start of the chunk type. Six bytes past it skips the four type bytes and
    // lands two bytes into the chunk's compressed data.
    const qsizetype data = png.indexOf("IDAT") + 6;
    png[data] = char(png[data] ^ 0x5A); // the compressed pixels no longer match their checksum

    const QString source = workFile(QStringLiteral("picture.rtf"));
    // The picture sits in a \pict group marked \pngblip, as hex, between ordinary text.
    QVERIFY(test::writeFileBytes(source, "{\\rtf1\\ansi before{\\pict\\pngblip " + png.toHex() + "} after}"));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());

    // The decoder's own complaint never reaches standard error bare; the tool names the file.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("libpng")));
    QTemporaryFile processError;
    QVERIFY(processError.open());
    // Flushed before and after the swap, so buffered output goes to the descriptor it was meant
    // for.
    std::fflush(stderr);
    // The standard error descriptor points at a temporary file during the run and is restored from
    // this duplicate afterwards. Anything written straight to descriptor 2 is caught in the file.
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(processError.handle(), STDERR_FILENO);
    const ToolRun run = nwtool({QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("doc"), QStringLiteral("--from"), source});
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    // Nothing reached descriptor 2 directly. The only complaint is the one carried in run.err.
    QCOMPARE(processError.readAll(), QByteArray());
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.errLines().size(), 1);
    // The warning starts with the source path and includes the decoder's own error text.
    QVERIFY2(run.err.startsWith(source.toUtf8() + ": warning: A picture cannot be read (libpng error"),
             run.err.constData());
    // The picture is kept as it came, for a reader that can do better.
    QVERIFY(test::readMember(package, QStringLiteral("Rich/rch1.Mzx")).contains(png.toHex().left(64)));
}

// Eight rows: the package is named notes or notes.dat, has or lacks a separate notes.zxx beside
// it, and sits in an ordinary folder or on a nearly full small file system.
void TestAddCommand::addSavesIntoThePackageItOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("newerBeside"); // a package "notes.zxx" beside the one opened
    QTest::addColumn<bool>("fullDisk");

    for (const char* name : {"notes", "notes.dat"}) {
        for (const bool beside : {false, true}) {
            for (const bool full : {false, true}) {
                QTest::addRow("%s%s%s", name, beside ? ", notes.zxx beside" : "", full ? ", disk full" : "")
                    << QString::fromLatin1(name) << beside << full;
            }
        }
    }
}

// Makes a package as made.zxx with one folder item and renames it to the row's name. It may also
// create a separate notes.zxx, then adds a document from a text file.
void TestAddCommand::addSavesIntoThePackageItOpened()
{
    // Written to "notes.zxx", the item would be missing from the package the user named, and a
    // newer package kept under that name would be replaced without a word.
    QFETCH(QString, name);
    QFETCH(bool, newerBeside);
    QFETCH(bool, fullDisk);
    std::unique_ptr<test::SmallFileSystem> disk;
    QString folder = work_->path();
    if (fullDisk) {
        // The disk-full rows mount a 256 KiB file system. Where that cannot be mounted, the row is
        // skipped rather than failed.
        disk = std::make_unique<test::SmallFileSystem>(256 * 1024);
        if (!disk->isMounted())
            QSKIP("no small file system can be mounted here");
        folder = disk->path();
    }
    const QString made = folder + QStringLiteral("/made.zxx");
    QVERIFY(nwtool({QStringLiteral("new"), made}).exitCode == cli::ExitOk);
    QCOMPARE(add(made, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                        QStringLiteral("Old")}),
             1);
    const QString opened = folder + QLatin1Char('/') + name;
    QVERIFY(QFile::rename(made, opened));
    const QString beside = folder + QStringLiteral("/notes.zxx");
    if (newerBeside) {
        QVERIFY(nwtool({QStringLiteral("new"), beside}).exitCode == cli::ExitOk);
        QCOMPARE(add(beside, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                              QStringLiteral("Newer")}),
                 1);
    }
    const QString text = workFile(QStringLiteral("text.txt"));
    // Base64 grows 48 KiB of noise by a third, to 64 KiB, which is far more than the 16 KiB left
    // free below. The text file itself stays in the work folder.
    QVERIFY(test::writeFileBytes(text, noiseBytes(48 * 1024, 3).toBase64()));
    if (disk)
        disk->fill(QStringLiteral("filler"), disk->freeBytes() - 16 * 1024);
    const QByteArray before = test::fileBytes(opened);
    const QByteArray besideBefore = test::fileBytes(beside);
    // Hidden files are listed too, so a temporary file left behind by the save would show up.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    const ToolRun run = nwtool({QStringLiteral("add"), opened, QStringLiteral("--type"), QStringLiteral("Document"),
                                QStringLiteral("--name"), QStringLiteral("Added"), QStringLiteral("--from"), text});
    // The folder holds the same names after the run, whether it succeeded or failed. No file is
    // added, and no notes.zxx appears where there was none.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    // An existing notes.zxx keeps its bytes.
    QCOMPARE(test::fileBytes(beside), besideBefore);
    if (fullDisk) {
        // On the full disk, add fails with the system's out-of-space message and leaves the opened
        // package as it was.
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QVERIFY2(run.err.contains("No space left on device"), run.err.constData());
        QCOMPARE(test::fileBytes(opened), before);
        return;
    }
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    const QStringList tree = nwtool({QStringLiteral("tree"), opened}).outLines();
    // Two lines, the old folder and the new document, both in the file the user named.
    QCOMPARE(tree.size(), 2);
    QVERIFY2(tree.last().startsWith(QStringLiteral("Added")), qPrintable(tree.join('\n')));
}

// Rows give the source file's name and bytes, extra options, the exact bytes show must print, and
// the highlighter number expected in Syn.xml. In the C++ row the CRLF endings come out as \n, and
// show adds one trailing newline.
void TestAddCommand::syntaxItemFromAFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("highlighter");

    // clang-format off
    QTest::newRow("C++ by its extension") << "main.cpp" << QByteArray("int main()\r\n{\r\n\treturn 0; // {}\\\r\n}\r\n")
        << QStringList() << QByteArray("int main()\n{\n\treturn 0; // {}\\\n}\n\n") << 2;
    // A UTF-8 byte order mark is dropped, and the rest prints unchanged with the added newline.
    QTest::newRow("UTF-8 Python") << "tool.py" << QByteArray("\xef\xbb\xbfprint('gr\xc3\xbc\xc3\x9f')\n")
        << QStringList() << QByteArray("print('gr\xc3\xbc\xc3\x9f')\n\n") << 15;
    // A byte that is not valid UTF-8 is read as Windows-1252 and printed as its two-byte UTF-8
    // form. --highlighter sql picks the language instead of the .txt extension.
    QTest::newRow("Windows-1252 text, named") << "notes.txt" << QByteArray("caf\xe9")
        << QStringList{QStringLiteral("--highlighter"), QStringLiteral("sql")} << QByteArray("caf\xc3\xa9\n") << 4;
    // Added with a password file that holds a bare password. The body rewrites the file before
    // show runs.
    QTest::newRow("protected") << "secret.pas" << QByteArray("begin\nend.")
        << QStringList{QStringLiteral("--password-file"), QStringLiteral("password.txt")}
        << QByteArray("begin\nend.\n") << 1;
    // clang-format on
}

// nwtool add stores a file's text as a syntax item with its language; show prints the text exactly.
void TestAddCommand::syntaxItemFromAFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, shown);
    QFETCH(int, highlighter);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(fileName);
    QVERIFY(test::writeFileBytes(source, file));
    const QString password = workFile(QStringLiteral("password.txt"));
    // add with --password-file reads a bare "pw". Other rows get "1=pw", which no option here
    // points to.
    QVERIFY(test::writeFileBytes(password, extra.contains(QStringLiteral("--password-file")) ? "pw\n" : "1=pw\n"));
    // Replaces the password.txt placeholder in the extra options with the real path.
    for (QString& argument : extra) {
        if (argument == QLatin1String("password.txt"))
            argument = password;
    }
    QCOMPARE(
        add(package, QStringList{QStringLiteral("--type"), QStringLiteral("Syntax Highlighter"),
                                 QStringLiteral("--name"), QStringLiteral("code"), QStringLiteral("--from"), source} +
                         extra),
        1);

    QStringList show{QStringLiteral("show"), package, QStringLiteral("1")};
    if (extra.contains(QStringLiteral("--password-file"))) {
        // show takes the password in the form that names item 1, so the file is rewritten before
        // show runs.
        QVERIFY(test::writeFileBytes(password, "1=pw\n"));
        show << QStringLiteral("--password-file") << password;
    }
    const ToolRun run = nwtool(show);
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Output must equal the expected bytes exactly.
    QCOMPARE(run.out, shown);
    QVERIFY(run.err.isEmpty());
    // With --rtf, show prints the stored member Syn\syn1.syn unchanged.
    const ToolRun rtf = nwtool(show << QStringLiteral("--rtf"));
    QCOMPARE(rtf.out, test::readMember(package, QStringLiteral("Syn\\syn1.syn")));
    // Syn.xml records the highlighter number in a HighLight element.
    QVERIFY(test::readMember(package, QStringLiteral("Syn.xml"))
                .contains(QStringLiteral("<HighLight>%1</HighLight>").arg(highlighter).toLatin1()));
}

QTEST_MAIN(TestAddCommand)
#include "tst_addcommand.moc"
