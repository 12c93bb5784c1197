/*
 * Runs the nwtool import command against throwaway packages and checks what it prints, what it
 * stores and what it refuses. Each test function makes its own package in the work folder, writes
 * an input file byte for byte, runs the tool, and compares the exit code, the output lines and the
 * stored records. contactImportRefusal and csvOptionsAreChecked are driven by rows: each row gives
 * the input and a fragment that the single error line must contain. Each of them also takes a
 * folder snapshot before the run that must still match afterwards.
 * contactsTravelThroughCsvAndVCard chains import, show, export and a second import, so each step
 * relies on the ids the one before it printed.
 */
#include "ToolTestCase.h"

#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool import: contacts, KeyNote files and their refusals.
class TestImportCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row starts from fresh folders;
    // if the folders cannot be made, the test function does not run.
    void init() { QVERIFY(makeFolders()); }
    // Runs after every row, so a package or input file left by one row cannot leak into the next.
    void cleanup() { dropFolders(); }

    void contactsTravelThroughCsvAndVCard();
    void contactImportRefusal_data();
    void contactImportRefusal();
    void csvCodePageIsChosen();
    void csvOptionsAreChecked_data();
    void csvOptionsAreChecked();
    void keyNoteNotesBecomeItems();
};

// A file as an address book writes it: UTF-8 behind its mark, a quoted address over two lines.
void TestImportCommand::contactsTravelThroughCsvAndVCard()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString csv = workFile(QStringLiteral("book.csv"));
    // The quoted address holds a CR LF, so the reader must keep one record open across the line
    // break; the date uses backslashes; the second row has nothing but a last name.
    QVERIFY(test::writeFileBytes(csv,
                                 "\xEF\xBB\xBF"
                                 "First Name,Last Name,E-mail Address,Mobile Phone,Home Street,Home City,DOB\r\n"
                                 "Zo\xC3\xAB,Lee,zoe@example.org,0777,\"1 High St\r\nFlat 2\",Leeds,1970\\05\\01\r\n"
                                 ",Kim,,,,,\r\n"));
    // Import prints the id of each new record, one per line; two CSV rows in an empty package give
    // ids 1 and 2.
    ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1", "2"}));
    // The caption joins the first and last name with one space; row 2 has no first name, so its
    // caption is "Kim" with no leading space.
    QCOMPARE(storedRecord(package, 1)->Caption, QStringLiteral("Zo\u00eb Lee"));
    QCOMPARE(storedRecord(package, 2)->Caption, QStringLiteral("Kim"));

    // Show prints label TAB value in its own order, not in the CSV column order; the date
    // 1970\05\01 comes back as 1970-05-01, and the line break inside the address is printed as a
    // backslash and n so that the field stays on one line.
    const QStringList shown{"First Name\tZo\u00eb",       "Last Name\tLee", "Date of Birth\t1970-05-01",
                            "E-mail\tzoe@example.org",    "Mobile\t0777",   "City\tLeeds",
                            "Address\t1 High St\\nFlat 2"};
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), shown);

    // Out as vCard, into another package, and shown the same.
    const QString vcf = workFile(QStringLiteral("book.vcf"));
    // Export writes record 1 to the vCard file and prints the id it wrote.
    run = nwtool({QStringLiteral("export"), package, QStringLiteral("1"), vcf});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(), QStringList({"1"}));
    // A second package starts its ids at 1 again, so matching the same show lines proves that the
    // vCard carried every field, including the two-line address and the date.
    const QString other = makePackage(QStringLiteral("other"));
    run = nwtool({QStringLiteral("import"), other, QStringLiteral("0"), vcf});
    QCOMPARE(run.outLines(), QStringList({"1"}));
    QCOMPARE(nwtool({QStringLiteral("show"), other, QStringLiteral("1")}).outLines(), shown);
}

void TestImportCommand::contactImportRefusal_data()
{
    QTest::addColumn<QString>("fileName");
    // The bytes column is compared to null, not to empty: QByteArray() is null, while
    // QByteArray("") would be an empty but real file.
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<QString>("said");
    QTest::newRow("missing file") << "gone.csv" << QByteArray() << "cannot be read";
    QTest::newRow("header of no address book") << "sheet.csv" << QByteArray("a,b\r\n1,2\r\n") << "First Name";
    QTest::newRow("no card") << "empty.vcf" << QByteArray("hello\r\n") << "vCard";
    QTest::newRow("a card without END") << "cut.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n")
                                        << "line 1 has no END:VCARD";
    QTest::newRow("binary bytes around BEGIN:VCARD")
        << "binary.vcf" << QByteArray("\0\x01\xff\r\nBEGIN:VCARD\r\n\x89PNG\0\0", 24) << "line 2 has no END:VCARD";
    QTest::newRow("an empty card") << "blank.vcf" << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n") << "no card with";
    QTest::newRow("a CSV quote left open")
        << "open.csv" << QByteArray("First Name,Last Name,E-mail Address\r\nAnn,\"Lee,a@example.org\r\nBo,Ng,b\r\n")
        << "line 2 has no closing quote";
    // The extension decides the reader, and the message lists every extension that is accepted.
    QTest::newRow("neither CSV nor vCard") << "book.txt" << QByteArray("x") << ".csv, .vcf, .ics, .knt or .zxx";
    QTest::newRow("missing package file") << "gone.zxx" << QByteArray() << "gone.zxx";
    QTest::newRow("package file that is no archive") << "notes.zxx" << QByteArray("plain text") << "notes.zxx";
    QTest::newRow("missing KeyNote file") << "gone.knt" << QByteArray() << "File not Found";
    QTest::newRow("compressed KeyNote file")
        << "packed.knt" << QByteArray("#!GFKNZ 2.0\r\n#\r\n%+\r\nNN=Notes\r\n") << "compressed or encrypted";
    // The explicit length keeps the NUL bytes after the header line, which would otherwise end the
    // string.
    QTest::newRow("KeyNote file with binary data")
        << "binary.knt" << QByteArray("#!GFKNT 2.0\r\n\0\0\0%-\r\n", 18) << "binary data";
}

// Exit 2 with one line naming the file and the problem; the package as it was.
void TestImportCommand::contactImportRefusal()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const QString package = makePackage();
    const QString file = workFile(fileName);
    // Rows with null bytes write nothing, so the import meets a path that does not exist.
    if (!bytes.isNull())
        QVERIFY(test::writeFileBytes(file, bytes));
    // Taken after the package and the input exist, so any change to the package or any file left
    // behind by the failed import shows up as a difference.
    const auto before = test::folderSnapshot(work_->path());
    const ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("0"), file});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    // A refusal is exactly one line on stderr, however many problems the file has.
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(fileName.toUtf8()), run.err.constData());
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

// A file in a code page it does not name reads right only in the one the user gives.
void TestImportCommand::csvCodePageIsChosen()
{
    // Each row gets a fresh, empty package from makePackage, so the first imported record has id
    // 1.
    const QString package = makePackage();
    const QString csv = workFile(QStringLiteral("japan.csv"));
    // "First Name,Last Name\r\n" and the names in Shift-JIS.
    QVERIFY(test::writeFileBytes(csv, "First Name,Last Name\r\n\x91\xBE\x98\x59,\x8E\x52\x93\x63\r\n"));
    ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv, QStringLiteral("--encoding"),
                          QStringLiteral("Shift_JIS")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Same caption rule as for the first CSV: first name, one space, last name.
    QCOMPARE(storedRecord(package, 1)->Caption, QStringLiteral("\u592A\u90CE \u5C71\u7530"));
}

// Each row is a command line whose single error line must contain the row's text.
void TestImportCommand::csvOptionsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1 the package, %2 a CSV file, %3 a vCard file
    QTest::addColumn<QString>("said");
    QTest::newRow("an encoding nobody knows")
        << QStringList{"import", "%1", "0", "%2", "--encoding", "klingon-8"} << "\"klingon-8\" is no encoding";
    // The encoding option is rejected for a .vcf input rather than ignored.
    QTest::newRow("an encoding for a vCard")
        << QStringList{"import", "%1", "0", "%3", "--encoding", "Shift_JIS"} << "--encoding applies to CSV files";
}

// Exit 2 with one line saying what is wrong; nothing written, the package as it was.
void TestImportCommand::csvOptionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const QString package = makePackage();
    const QString csv = workFile(QStringLiteral("book.csv"));
    QVERIFY(test::writeFileBytes(csv, "First Name\r\nAnn\r\n"));
    // A first import that goes through leaves the package holding a record, so the later snapshot
    // guards a package with content.
    QCOMPARE(nwtool({QStringLiteral("import"), package, QStringLiteral("0"), csv}).exitCode, int(cli::ExitOk));
    QVERIFY(QFile::remove(csv));
    const QString vcf = workFile(QStringLiteral("book.vcf"));
    QVERIFY(test::writeFileBytes(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n"));
    // The CSV now holds a different contact, Bo, so a rejected command that still imported
    // something would add a record unlike the one already stored.
    QVERIFY(test::writeFileBytes(csv, "First Name\r\nBo\r\n"));
    // Substitutes the real paths for the %1, %2 and %3 placeholders in each argument.
    for (QString& argument : arguments)
        argument = argument.replace(QLatin1String("%1"), package)
                       .replace(QLatin1String("%2"), csv)
                       .replace(QLatin1String("%3"), vcf);
    // Taken after every input file is written, so only the rejected command's own writes can make
    // the snapshots differ.
    const auto before = test::folderSnapshot(work_->path());
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    // Option errors are caught before anything is written: neither the package nor the work folder
    // changes.
    QVERIFY(test::folderSnapshot(work_->path()) == before);
}

// A KeyNote file as the program writes it: a tree folder whose notes nest by their levels.
void TestImportCommand::keyNoteNotesBecomeItems()
{
    const QString package = makePackage();
    // Item 1 is the folder that the KeyNote notes are imported under.
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("Inbox")}),
             1);
    const QString notes = workFile(QStringLiteral("notes.knt"));
    // One tree, Garden, with Roses at level 0 and Climbers at level 1 below it; each %: line is a
    // note's text and %% ends the file.
    QVERIFY(test::writeFileBytes(notes, "#!GFKNT 2.0\r\n# KeyNote note file\r\n%+\r\nNN=Garden\r\n"
                                        "%-\r\nLV=0\r\nND=Roses\r\n%:Prune in March\r\n"
                                        "%-\r\nLV=1\r\nND=Climbers\r\n%:Tie them in\r\n%%\r\n"));
    const ToolRun run = nwtool({QStringLiteral("import"), package, QStringLiteral("1"), notes});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Only the id of the tree's own item, 2, is printed, although its notes become items too.
    QCOMPARE(run.outLines(), QStringList({"2"}));
    const ToolRun tree = nwtool({QStringLiteral("tree"), package});
    QCOMPARE(tree.exitCode, int(cli::ExitOk));
    QVERIFY2(tree.out.contains("Garden") && tree.out.contains("Roses") && tree.out.contains("Climbers"),
             tree.out.constData());
    // With Garden at 2 and Roses at 3, the nested note Climbers is item 4; finding its text proves
    // that the level-1 note was stored with its body.
    const ToolRun shown = nwtool({QStringLiteral("show"), package, QStringLiteral("4")});
    QCOMPARE(shown.exitCode, int(cli::ExitOk));
    QVERIFY2(shown.out.contains("Tie them in"), shown.out.constData());
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
