/*
 * Checks the CSV reader, writer and separator sniffer against tables of input and expected output.
 * readCsvRows splits text into rows of fields, readCsvTable also reports where a quote was left
 * open, writeCsvRows turns rows into text, and sniffCsvSeparator picks the separator from the
 * first row. Each _data slot fills named columns that its paired test slot fetches by the same
 * names and types. The round-trip test feeds the writer's output straight to the reader, so the
 * writer's quoting and the reader's rules must stay in step.
 */
#include "types/common/CsvTable.h"

#include <QTest>

using namespace nw;

using Rows = std::vector<QStringList>;

// Registers the row list with Qt's meta-type system so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Rows)

class TestCsvTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreRead_data();
    void rowsAreRead();
    void quoteLeftOpenIsFound_data();
    void quoteLeftOpenIsFound();
    void rowsAreWritten_data();
    void rowsAreWritten();
    void writtenRowsReadBack_data();
    void writtenRowsReadBack();
    void separatorIsSniffed_data();
    void separatorIsSniffed();
    void otherSeparatorsSplitRows();
};

void TestCsvTable::rowsAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("plain rows, CR LF") << "a,b,c\r\n1,2,3\r\n" << Rows{{"a", "b", "c"}, {"1", "2", "3"}};
    QTest::newRow("last row without a line end") << "a,b\r\nc,d" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("LF only") << "a,b\nc,d\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR only") << "a,b\rc,d\r" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("quoted comma") << "\"Lee, Ann\",x" << Rows{{"Lee, Ann", "x"}};
    // Inside quotes a doubled quote stands for one, so the four quotes are an opening quote, one
    // literal quote and a closing quote, giving a one-character field.
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",\"\"\"\"" << Rows{{"say \"hi\"", "\""}};
    // A line break inside quotes stays in the field but is turned into LF, while an unquoted break
    // still ends the row.
    QTest::newRow("quoted CR LF becomes LF")
        << "\"1 High St\r\nFlat 2\",x\r\ny,z" << Rows{{"1 High St\nFlat 2", "x"}, {"y", "z"}};
    QTest::newRow("quoted CR becomes LF") << "\"a\rb\"\r\"c\nd\"" << Rows{{"a\nb"}, {"c\nd"}};
    QTest::newRow("quoted line break at the start and end") << "\"\r\nmid\r\n\"" << Rows{{"\nmid\n"}};
    QTest::newRow("empty fields") << ",a,,\r\n,\r\n" << Rows{{"", "a", "", ""}, {"", ""}};
    // A row whose only field is quoted and empty still counts as a row, unlike the blank lines of
    // the next case.
    QTest::newRow("quoted empty field is a row") << "\"\"\r\na" << Rows{{""}, {"a"}};
    QTest::newRow("blank lines are no rows") << "\r\na\r\n\r\n\nb\r\r\n\r\n" << Rows{{"a"}, {"b"}};
    // Spaces and tabs are not trimmed, and a quote that does not open the field is kept as a
    // literal character.
    QTest::newRow("blanks are kept") << " a , \"b\" ,\t" << Rows{{" a ", " \"b\" ", "\t"}};
    // Text after a closing quote is appended to the same field rather than starting a new one.
    QTest::newRow("text after a closing quote") << "\"a\"b,c" << Rows{{"ab", "c"}};
    QTest::newRow("quote inside an unquoted field") << "5'11\",x\"y" << Rows{{"5'11\"", "x\"y"}};
    // An unclosed quote takes the rest of the text into one field, with its line breaks turned
    // into LF.
    QTest::newRow("unterminated quote runs to the end") << "a,\"open, on\r\nand on" << Rows{{"a", "open, on\nand on"}};
    QTest::newRow("lone quote") << "\"" << Rows{{""}};
    // A byte order mark is dropped only at the very start of the text; the next case keeps one
    // that appears later.
    QTest::newRow("byte order mark dropped")
        << QStringLiteral("\uFEFF\"First Name\",b\r\n") << Rows{{"First Name", "b"}};
    QTest::newRow("later byte order mark kept")
        << QStringLiteral("a,\uFEFFb") << Rows{{"a", QStringLiteral("\uFEFFb")}};
    QTest::newRow("only a byte order mark") << QStringLiteral("\uFEFF") << Rows{};
    QTest::newRow("empty text") << "" << Rows{};
}

void TestCsvTable::rowsAreRead()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(readCsvRows(text), rows);
}

void TestCsvTable::quoteLeftOpenIsFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("line");
    // Zero means every quote closed; otherwise the value is the line on which the open quote
    // starts, counting from 1.
    QTest::newRow("every quote closes") << "\"a\r\nb\",c\r\n\"\"\"\"\r\n" << qsizetype(0);
    QTest::newRow("open on the first line") << "\"a,b\r\nc" << qsizetype(1);
    QTest::newRow("lines in CR, LF and quoted CR LF before it") << "a\rb\n\"x\r\ny\",z\r\nq,\"open" << qsizetype(5);
    QTest::newRow("lone quote at the end") << "a\r\n\"" << qsizetype(2);
    QTest::newRow("quote inside an unquoted field opens nothing") << "5'11\",x\r\n" << qsizetype(0);
}

void TestCsvTable::quoteLeftOpenIsFound()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, line);
    const CsvRead read = readCsvTable(text);
    QCOMPARE(read.openQuoteLine, line);
    // Reporting the open quote must not change the rows, so they are compared with readCsvRows on
    // the same text.
    QCOMPARE(read.rows, readCsvRows(text));
}

void TestCsvTable::rowsAreWritten_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("text");

    // Every row ends with CR LF, the last one included.
    QTest::newRow("plain") << Rows{{"a", "b"}, {"1", "2"}} << "a,b\r\n1,2\r\n";
    QTest::newRow("comma and quote quoted")
        << Rows{{"Lee, Ann", "say \"hi\""}} << "\"Lee, Ann\",\"say \"\"hi\"\"\"\r\n";
    // Line breaks are written unchanged inside quotes; only the reader turns them into LF.
    QTest::newRow("line breaks quoted as they are") << Rows{{"a\nb", "c\r\nd"}} << "\"a\nb\",\"c\r\nd\"\r\n";
    // A field starting or ending with a blank is quoted; blanks inside leave it bare.
    QTest::newRow("outer blanks quoted, inner not")
        << Rows{{" a", "b ", "\tc", "d e"}} << "\" a\",\"b \",\"\tc\",d e\r\n";
    // Quoting puts a quote first in the text, so the reader, which drops a byte order mark only at
    // the very start, keeps it.
    QTest::newRow("leading byte order mark quoted")
        << Rows{{QStringLiteral("\uFEFFx")}} << QStringLiteral("\"\uFEFFx\"\r\n");
    // Empty fields are written bare, but a row whose only field is empty is quoted, since a bare
    // empty line would read back as no row.
    QTest::newRow("empty fields bare") << Rows{{"", "a", ""}} << ",a,\r\n";
    QTest::newRow("one empty field") << Rows{{""}} << "\"\"\r\n";
    // A row of no fields becomes a bare line end, which the reader skips as a blank line.
    QTest::newRow("no fields") << Rows{{}} << "\r\n";
    QTest::newRow("no rows") << Rows{} << "";
}

void TestCsvTable::rowsAreWritten()
{
    QFETCH(Rows, rows);
    QFETCH(QString, text);
    QCOMPARE(writeCsvRows(rows), text);
}

void TestCsvTable::writtenRowsReadBack_data()
{
    QTest::addColumn<Rows>("rows");

    QTest::newRow("awkward fields") << Rows{{"\"", ",", "\n", " ", "\"\"", "a\"", "\"b"}, {"", ""}, {""}, {"x"}};
    QTest::newRow("multi-line values among plain ones")
        << Rows{{"Ann", "1 High St\nFlat 2\n", "Leeds"}, {"\n", "", "\n\n"}};
    QTest::newRow("byte order mark first") << Rows{{QStringLiteral("\uFEFF"), "b"}, {QStringLiteral("\uFEFFc")}};
}

void TestCsvTable::writtenRowsReadBack()
{
    QFETCH(Rows, rows);
    QCOMPARE(readCsvRows(writeCsvRows(rows)), rows);
}

void TestCsvTable::separatorIsSniffed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    // Only the header decides: it has two commas and no semicolons, so the later row's four
    // semicolons do not count.
    QTest::newRow("commas") << "a,b,c\r\n1;2;3;4;5\r\n" << QChar(u',');
    QTest::newRow("semicolons, commas in values") << "a;b;c\r\n1,5;2,5;3\r\n" << QChar(u';');
    QTest::newRow("tabs") << "a\tb\tc\n1,2\t3\t4\n" << QChar(u'\t');
    QTest::newRow("separators inside quotes do not count") << "\"a,b,c,d\";x;y\n" << QChar(u';');
    // The header is the first record, not the first line, so the quoted line break does not end it
    // and only the two semicolons outside quotes count.
    QTest::newRow("a quoted line break in the header") << "\"a\nb,c,d\";x;y\n1,2,3,4,5\n" << QChar(u';');
    // With no separator in the header, or with a tie as in the next case, the comma is chosen.
    QTest::newRow("one column") << "a\r\n1,2,3\r\n" << QChar(u',');
    QTest::newRow("a tie") << "a;b,c\n" << QChar(u',');
    QTest::newRow("empty") << "" << QChar(u',');
}

// The header row names the columns without the separator in them, so it alone says which it is.
void TestCsvTable::separatorIsSniffed()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(sniffCsvSeparator(text), separator);
}

void TestCsvTable::otherSeparatorsSplitRows()
{
    // With another separator given, quoting applies to that character, and commas or spaces are
    // ordinary text.
    QCOMPARE(readCsvRows(u"a;\"b;c\";d,e\r\n", u';'), (std::vector<QStringList>{{"a", "b;c", "d,e"}}));
    QCOMPARE(readCsvRows(u"a\t\"b\tc\"\td e\n", u'\t'), (std::vector<QStringList>{{"a", "b\tc", "d e"}}));
}

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
