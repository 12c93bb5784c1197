/*
 * Tests nwtool show for each item kind: document text from RTF and from plain-text members, a
 * syntax item as HTML, a sheet's values or formulas, and calendar entries and occurrences. It also
 * covers the refusals for protected, damaged, oversized and unsuitable items. Each test builds a
 * package through ToolTestCase and either adds content with --from or opens the package directly
 * with Package and a kind's storage class to write member data. Those direct writes sit in their
 * own block, so the Package object is gone before nwtool runs again. Output is compared byte for
 * byte on standard output, and standard error is checked for its line count or a phrase.
 */
#include "ToolTestCase.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "types/calendar/CalendarStorage.h"
#include "types/rich/RichStorage.h"
#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadStorage.h"

#include <QDir>
#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool show: each kind's content as printed.
class TestShowCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void showPrintsTheDocumentAddedFromAFile_data();
    void showPrintsTheDocumentAddedFromAFile();
    void showPrintsAPlainTextMember_data();
    void showPrintsAPlainTextMember();
    void showReportsADamagedDocument();
    void showRefusesAMemberBeyondTheLimit();
    void showNeedsTheProtectedItemsPassword();
    void everyKindNeedsItsPasswordToBeShown_data();
    void everyKindNeedsItsPasswordToBeShown();
    void showAndFromRefuseWhatIsNoDocument();
    void showPrintsASyntaxItemAsHtml();
    void showPrintsASheetsValuesOrFormulas();
    void calendarShowPrintsEntriesAndOccurrences();
};

void TestShowCommand::showPrintsTheDocumentAddedFromAFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("shown");

    // clang-format off
    QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi {\\b Hello}\\par world\\par}") << QByteArray("Hello\nworld\n");
    // CR LF becomes LF, and a final newline is added when the file has none.
    QTest::newRow("UTF-8 text") << QByteArray("Gr\xc3\xbc\xc3\x9f""e\r\nzweite Zeile")
                                << QByteArray("Gr\xc3\xbc\xc3\x9f""e\nzweite Zeile\n");
    // The high byte is read as Windows-1252 and printed as UTF-8, one byte becoming two.
    QTest::newRow("Windows-1252 text") << QByteArray("caf\xe9") << QByteArray("caf\xc3\xa9\n");
    // An empty file prints nothing, not even a newline.
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    // Table cells come out separated by tabs, one table row per line, with the text around the
    // table on lines of its own.
    QTest::newRow("table") << QByteArray("{\\rtf1 Prices\\par\\trowd\\cellx1000\\cellx2000\\intbl tea\\cell 2.50\\cell\\row"
                                         "\\intbl milk\\cell 1.20\\cell\\row\\pard end}")
                           << QByteArray("Prices\ntea\t2.50\nmilk\t1.20\nend\n");
    // List numbers come from the list table: the sub-item at level 1 does not restart level 0, so
    // "two" is still numbered 2.
    QTest::newRow("numbered list") << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                                                 "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid1}}"
                                                 "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                                                 "\\ls1 one\\par\\ilvl1 sub\\par\\ilvl0 two\\par\\pard end}")
                                   << QByteArray("1. one\na) sub\n2. two\nend\n");
    // clang-format on
}

void TestShowCommand::showPrintsTheDocumentAddedFromAFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, shown);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    QVERIFY(test::writeFileBytes(source, file));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out, shown);
    QVERIFY(run.err.isEmpty());

    // --rtf prints the stored member itself, so it must equal the raw bytes read from the package.
    const ToolRun rtf = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--rtf")});
    QVERIFY(rtf.out.startsWith("{\\rtf1"));
    QCOMPARE(rtf.out, test::readMember(package, QStringLiteral("Rich\\rch1.Mzx")));
}

// Members that older writers stored as text, not RTF.
void TestShowCommand::showPrintsAPlainTextMember_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QByteArray>("shown");

    // CR LF, a lone CR and a lone LF each become one LF, and a final newline is added.
    QTest::newRow("line ends") << QByteArray("a\r\nb\rc\nd") << QByteArray("a\nb\nc\nd\n");
    // "\r\r\n\n" reads as a lone CR, then CR LF, then LF: three line ends and so three newlines.
    QTest::newRow("CR before CR LF") << QByteArray("\r\r\n\n") << QByteArray("\n\n\n");
    // Each of the two three-byte separators becomes a newline.
    QTest::newRow("Unicode separators") << QByteArray("x\xe2\x80\xa8y\xe2\x80\xa9z\n") << QByteArray("x\ny\nz\n");
    // The high byte is re-encoded as UTF-8, and CR LF becomes LF.
    QTest::newRow("Windows-1252") << QByteArray("caf\xe9\r\n") << QByteArray("caf\xc3\xa9\n");
}

void TestShowCommand::showPrintsAPlainTextMember()
{
    QFETCH(QByteArray, member);
    QFETCH(QByteArray, shown);
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc")}),
             1);
    {
        // Opens the package directly to store item 1's member as raw text, with no RTF around it.
        Package opened(test::packageOptions());
        QVERIFY(opened.OpenPackage(package).ok);
        // findRecordPosition finds item 1's place in the main list, and ReadItemRecord gives an
        // empty optional if the record cannot be read.
        const std::optional<TNodeData> item =
            ReadItemRecord(findRecordPosition(1, opened.mainList()), opened.mainList());
        QVERIFY(item);
        QVERIFY(RichStorage(opened).StoreItem(*item, member, 0, 0).ok);
    }
    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.out, shown);
}

void TestShowCommand::showReportsADamagedDocument()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    // The long repeated text keeps the member large enough to be stored compressed, so corrupting
    // its data makes it unreadable.
    QVERIFY(test::writeFileBytes(source, "words that are long enough to be compressed, words, words, words"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Rich/rch1.Mzx")));

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    // A failure prints nothing on standard output and exactly one error line, which names the
    // member.
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.errLines().size(), 1);
    QVERIFY2(run.err.contains("Rich/rch1.Mzx"), run.err.constData());
}

void TestShowCommand::showRefusesAMemberBeyondTheLimit()
{
    // MemberMB=1 caps a member at one megabyte; it is written before the package is made.
    QVERIFY(program_->writeSettings(QStringLiteral("[Limits]\nMemberMB=1\n")));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("content.txt"));
    // 22 bytes times 100,000 lines is 2,200,000 bytes, over the limit; the add still has to
    // succeed, and only show refuses.
    QVERIFY(test::writeFileBytes(source, QByteArray("a line of a long text\n").repeated(100'000)));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc"), QStringLiteral("--from"), source}),
             1);

    const ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
    // The error must name both the member and the setting that caps it.
    QVERIFY2(run.err.contains("Rich/rch1.Mzx") && run.err.contains("MemberMB"), run.err.constData());
}

void TestShowCommand::showNeedsTheProtectedItemsPassword()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("secret.txt"));
    QVERIFY(test::writeFileBytes(source, "the secret plan"));
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("locked"), QStringLiteral("--from"), source,
                           QStringLiteral("--password-file"), password}),
             1);
    // The stored member must not contain the plain text, so protected content is not kept readable
    // on disk.
    QVERIFY(!test::readMember(package, QStringLiteral("Rich\\rch1.Mzx")).contains("secret"));

    const ToolRun withoutPassword = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(withoutPassword.exitCode, int(cli::ExitFailure));
    QCOMPARE(withoutPassword.errLines().size(), 1);

    // The same file is rewritten as ID=password; "PW" differs from "pw" only in case.
    QVERIFY(test::writeFileBytes(password, "1=PW\n"));
    const ToolRun wrong =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--password-file"), password});
    QCOMPARE(wrong.exitCode, int(cli::ExitFailure));
    QVERIFY(wrong.err.contains("Password Incorrect"));
    QVERIFY(wrong.out.isEmpty());

    QVERIFY(test::writeFileBytes(password, "1=pw\n"));
    const ToolRun right =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--password-file"), password});
    QCOMPARE(right.exitCode, int(cli::ExitOk));
    // The output ends with a newline even though the source had none.
    QCOMPARE(right.out, QByteArray("the secret plan\n"));
}

void TestShowCommand::everyKindNeedsItsPasswordToBeShown_data()
{
    QTest::addColumn<QByteArray>("passwordLines"); // null: no password source
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard error

    QTest::newRow("no password") << QByteArray() << int(cli::ExitFailure) << "give its password";
    QTest::newRow("wrong password") << QByteArray("1=PW\n") << int(cli::ExitFailure) << "Password Incorrect";
    // A bare "pw" lacks the ID= part that show needs.
    QTest::newRow("a line that is no ID=password")
        << QByteArray("pw\n") << int(cli::ExitFailure) << "a password line must read ID=password";
    // Blanks around the ID are accepted, so " 1 " still names item 1.
    QTest::newRow("right password, ID written with blanks") << QByteArray(" 1 =pw\n") << int(cli::ExitOk) << "";
}

void TestShowCommand::everyKindNeedsItsPasswordToBeShown()
{
    QFETCH(QByteArray, passwordLines);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // A sheet's cells are not enciphered, but a protected sheet is still shown only with its
    // password, as every protected item is.
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString password = workFile(QStringLiteral("password"));
    QVERIFY(test::writeFileBytes(password, "pw\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Spreadsheet"), QStringLiteral("--name"),
                           QStringLiteral("salaries"), QStringLiteral("--password-file"), password}),
             1);
    {
        Package opened(test::packageOptions());
        QVERIFY(opened.OpenPackage(package).ok);
        SheetCells cells;
        cells.setText(1, 1, QStringLiteral("confidential"));
        // FindItemRecord gives item 1's record, and the one cell is stored after the add, so the
        // item is already protected.
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }

    QStringList arguments{QStringLiteral("show"), package, QStringLiteral("1")};
    if (!passwordLines.isNull()) {
        QVERIFY(test::writeFileBytes(password, passwordLines));
        arguments << QStringLiteral("--password-file") << password;
    }
    const ToolRun run = nwtool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // said is empty for the right-password row, and every byte array contains the empty one, so
    // that row checks nothing here.
    QVERIFY2(run.err.contains(said.toUtf8()), run.err.constData());
    // "confidential" must appear on standard output exactly when the run succeeds.
    QCOMPARE(run.out.contains("confidential"), exitCode == int(cli::ExitOk));
}

void TestShowCommand::showAndFromRefuseWhatIsNoDocument()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Folder/Directory"), QStringLiteral("--name"),
                           QStringLiteral("folder")}),
             1);
    const QByteArray before = test::fileBytes(package);
    // Five refusals: showing a folder, item 7 that does not exist, the ID "one" that is not a
    // number, a Contact with --from naming the package itself, and a --from file that does not
    // exist.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("show"), package, QStringLiteral("1")},
          QStringList{QStringLiteral("show"), package, QStringLiteral("7")},
          QStringList{QStringLiteral("show"), package, QStringLiteral("one")},
          QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Contact"),
                      QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--from"), package},
          QStringList{QStringLiteral("add"), package, QStringLiteral("--type"), QStringLiteral("Document"),
                      QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--from"),
                      workFile(QStringLiteral("missing.rtf"))}}) {
        const ToolRun run = nwtool(arguments);
        QCOMPARE(run.exitCode, int(cli::ExitFailure));
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY(run.out.isEmpty());
    }
    // None of the five refused runs may change the package file.
    QCOMPARE(test::fileBytes(package), before);
}

// --html: the item as the editor exports it, coloured by the definition beside the program, plain
// without one; the kinds without an export refuse it.
void TestShowCommand::showPrintsASyntaxItemAsHtml()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("a.cpp"));
    QVERIFY(test::writeFileBytes(source, "if (a < b && c) return 1; // <done>\n"));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Syntax Highlighter"), QStringLiteral("--name"),
                           QStringLiteral("code"), QStringLiteral("--from"), source}),
             1);
    const QStringList show{QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--html")};

    // With no Highlighters folder yet, the output is plain HTML with the source escaped.
    ToolRun plain = nwtool(show);
    QCOMPARE(plain.exitCode, int(cli::ExitOk));
    QVERIFY(plain.out.startsWith("<!DOCTYPE html>"));
    QVERIFY(plain.out.contains("<title>code \xc2\xb7 Syn v</title>"));
    // <, > and & in the source must be escaped as entities.
    QVERIFY(plain.out.contains("if (a &lt; b &amp;&amp; c) return 1; // &lt;done&gt;"));

    // A definition named C++ Source beside the program; after this the same command must colour
    // the output.
    QVERIFY(QDir().mkpath(program_->path() + QStringLiteral("/Highlighters")));
    QVERIFY(test::writeFileBytes(program_->path() + QStringLiteral("/Highlighters/C++ Source.hgl"),
                                 "[language]\nname = C++ Source\n[styles]\nkeyword = #0000FF bold\n"
                                 "[keywords keyword]\nif return\n[comments]\nline = //\n"));
    const ToolRun coloured = nwtool(show);
    QCOMPARE(coloured.exitCode, int(cli::ExitOk));
    QVERIFY(coloured.err.isEmpty());
    // "#0000FF bold" becomes a CSS rule with the colour in lower case, under class s6 for
    // keywords.
    QVERIFY(coloured.out.contains(".s6 { color: #0000ff; font-weight: bold; }"));
    // if and return get the keyword class; the number and the // comment get classes of their own,
    // s3 and s1.
    QVERIFY(
        coloured.out.contains("<span class=\"s6\">if</span> (a &lt; b &amp;&amp; c) <span class=\"s6\">return</span> "
                              "<span class=\"s3\">1</span>; <span class=\"s1\">// &lt;done&gt;</span>"));

    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Document"), QStringLiteral("--name"),
                           QStringLiteral("doc")}),
             2);
    // A Document item, ID 2, has no HTML export, so --html fails with one error line.
    const ToolRun refused = nwtool({QStringLiteral("show"), package, QStringLiteral("2"), QStringLiteral("--html")});
    QCOMPARE(refused.exitCode, int(cli::ExitFailure));
    QCOMPARE(refused.errLines().size(), 1);
}

void TestShowCommand::showPrintsASheetsValuesOrFormulas()
{
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Spreadsheet"), QStringLiteral("--name"),
                           QStringLiteral("sheet")}),
             1);
    {
        Package opened(test::packageOptions());
        QVERIFY(opened.OpenPackage(package).ok);
        SheetCells cells;
        // Row 1 holds 1.5, 2 and =A1+B1, and row 2 holds text with a tab in it.
        cells.setText(1, 1, QStringLiteral("1.5"));
        cells.setText(1, 2, QStringLiteral("2"));
        cells.setText(1, 3, QStringLiteral("=A1+B1"));
        cells.setText(2, 1, QStringLiteral("tab\there"));
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }

    const ToolRun values = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(values.exitCode, int(cli::ExitOk));
    QVERIFY(values.err.isEmpty());
    // The formula's value is printed: the third cell starts with 3, and the next check wants it to
    // end in 50, as 3.50 would.
    QVERIFY2(values.outLines().value(0).startsWith(QStringLiteral("1.5\t2\t3")), values.out.constData());
    QVERIFY(values.outLines().value(0).split(QLatin1Char('\t')).value(2).endsWith(QStringLiteral("50")));
    // A tab inside a cell is printed as a backslash and a t, so it can't be taken for a column
    // break.
    QVERIFY(values.outLines().value(1).startsWith(QStringLiteral("tab\\there\t")));

    const ToolRun formulas =
        nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--formulas")});
    // --formulas prints the formula's text instead of its value.
    QVERIFY(formulas.outLines().value(0).startsWith(QStringLiteral("1.5\t2\t=A1+B1")));

    {
        Package opened(test::packageOptions());
        QVERIFY(opened.OpenPackage(package).ok);
        SheetCells cells;
        // A sheet whose only cell holds "=1+", a formula that cannot be worked out.
        cells.setText(1, 1, QStringLiteral("=1+"));
        QVERIFY(SpreadStorage(opened).StoreItem(FindItemRecord(1, opened.mainList()), cells).ok);
    }
    const ToolRun broken = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    // The formula error is reported on standard error, but show still succeeds.
    QCOMPARE(broken.exitCode, int(cli::ExitOk));
    QVERIFY(broken.err.contains("Error in: "));
}

// Entries in stored order with their repeat fields; a range gives every occurrence on its days,
// sorted by start; a time that does not read is printed as stored and said.
void TestShowCommand::calendarShowPrintsEntriesAndOccurrences()
{
    const QString package = makePackage();
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Calendar"), QStringLiteral("--name"),
                           QStringLiteral("Diary")}),
             1);
    {
        Package opened(test::packageOptions());
        QVERIFY(opened.OpenPackage(package).ok);
        // The calendar is the first record, so it is read at position 0.
        TNodeData item = *ReadItemRecord(0, opened.mainList());
        CalendarStorage storage(opened);
        TCalNodeData weekly;
        weekly.Name = QStringLiteral("Choir\tpractice");
        weekly.Location = QStringLiteral("Hall");
        // Dates are stored with backslashes and times with dashes, in either 24-hour or 12-hour
        // form.
        weekly.DateStart = QStringLiteral("2006\\01\\02");
        weekly.DateEnd = QStringLiteral("2006\\01\\20");
        // "7-30-00 PM" is printed as 19:30:00.
        weekly.TimeStart = QStringLiteral("7-30-00 PM");
        weekly.TimeEnd = QStringLiteral("21-00-00");
        // Weekly repeat; it shows as the third number of the "0,0,1,0" field in the output.
        weekly.RptWeek = 1;
        weekly.EntryType = TCalNodeData::Event;
        storage.AppendEntry(item, weekly);
        TCalNodeData task;
        task.Name = QStringLiteral("Taxes");
        task.DateStart = QStringLiteral("2006\\01\\09");
        task.DateEnd = QStringLiteral("2006\\01\\09");
        task.TimeStart = QStringLiteral("08-00-00");
        // "noon" is not a time, so the end is printed as stored, date and text, and standard error
        // says so.
        task.TimeEnd = QStringLiteral("noon");
        task.AllDay = 1;
        storage.AppendEntry(item, task);
        // SavePackage is given the path without its extension.
        QVERIFY(opened.SavePackage(withoutExtension(package)).ok);
    }
    ToolRun run = nwtool({QStringLiteral("show"), package, QStringLiteral("1")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    // Entries come in stored order; the tab in the name is escaped, and the stored backslashes are
    // doubled.
    QCOMPARE(run.outLines(),
             QStringList({"event\t2006-01-02T19:30:00\t2006-01-20T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t0,0,1,0\t",
                          "task\t2006-01-09T08:00:00\t2006\\\\01\\\\09 noon\t1\tTaxes\t\t0%\t0,0,0,0\t"}));
    QVERIFY(run.err.contains("cannot read its end time"));

    // Weekly from 2 January, the event falls on the 9th and the 16th in this range, and the --to
    // day counts; the repeat field is left off occurrence lines.
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-01-08"), QStringLiteral("--to"), QStringLiteral("2006-01-16")});
    QCOMPARE(run.exitCode, int(cli::ExitOk));
    QCOMPARE(run.outLines(),
             QStringList({"event\t2006-01-09T19:30:00\t2006-01-09T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t",
                          "event\t2006-01-16T19:30:00\t2006-01-16T21:00:00\t0\tChoir\\tpractice\tHall\t0%\t"}));

    // A --from date after the --to date is refused.
    run = nwtool({QStringLiteral("show"), package, QStringLiteral("1"), QStringLiteral("--from"),
                  QStringLiteral("2006-01-16"), QStringLiteral("--to"), QStringLiteral("2006-01-08")});
    QCOMPARE(run.exitCode, int(cli::ExitFailure));
}

QTEST_MAIN(TestShowCommand)
#include "tst_showcommand.moc"
