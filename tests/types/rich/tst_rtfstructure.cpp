/*
 * Tests that the RTF reader and writer keep tables and numbered lists: fixtures from several kinds
 * of programs, documents built through Qt, and broken input are each read, written and read again.
 * Two helpers turn a document into comparable strings: tableShapes gives each table's per-row cell
 * count, and listLabels gives each list item's label. The tests compare these and shownText
 * against expected values. Each comparison is made for the first reading, for RtfReader::readText
 * on its own, and for the reading of what RtfWriter wrote, so the three paths must agree.
 */
#include "types/rich/DocumentFileContent.h"
#include "types/rich/RichExport.h"
#include "types/rich/RichFormat.h"
#include "types/rich/RichListLabels.h"
#include "types/rich/RichOutline.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using namespace nw;

namespace {

// Loads a test file from the fixtures directory set at build time. qFatal stops the whole run
// rather than failing one test when the file cannot be opened.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(NW_RTF_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the fixture %s", qPrintable(name));
    return file.readAll();
}

// Each table as its rows' cell counts, as a word processor counts them: a cell merged across
// columns is one cell, a cell covered by the one above is one (empty) cell of its row. Nested
// tables follow their table, marked ">".
QStringList tableShapes(const QTextFrame& frame, const QString& mark = {})
{
    QStringList shapes;
    for (const QTextFrame* child : frame.childFrames()) {
        const auto* table = qobject_cast<const QTextTable*>(child);
        if (!table)
            continue;
        QStringList rows;
        // A cell is counted only in the column where it begins. In a 3-column row whose first cell
        // spans two columns, cellAt(r,1).column() is 0, so the count is 1 + 0 + 1 = 2. A row under
        // a cell spanning two rows gets that cell back from cellAt(r,0), whose column() is 0, so
        // it still counts 1. That is how "3 3 3 2" arises.
        for (int row = 0; row < table->rows(); ++row) {
            int cells = 0;
            for (int column = 0; column < table->columns(); ++column)
                cells += table->cellAt(row, column).column() == column ? 1 : 0;
            rows << QString::number(cells);
        }
        shapes << mark + rows.join(QLatin1Char(' '));
        // Recursion goes into the table's child frames with one more ">" per level, so each nested
        // table's shape follows its parent's.
        shapes += tableShapes(*child, mark + QLatin1Char('>'));
    }
    return shapes;
}

// The labels of the document's list items in order ("1.", "a)"; "*" for a bullet).
QStringList listLabels(const QTextDocument& document)
{
    QStringList labels;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list)
            continue;
        // The item number from Qt is passed through richListNumber before richListLabel formats
        // it, so a list's own start shows in the label (4 gives "IV." for upper roman). An empty
        // label is reported as "*".
        const QString label = richListLabel(list->format(), richListNumber(list->format(), list->itemNumber(block)));
        labels << (label.isEmpty() ? QStringLiteral("*") : label);
    }
    return labels;
}

} // namespace

// Tables and numbered lists as word processors, office suites, text and online editors write them:
// read as Qt's tables and lists, written back in the form those programs read, printed as text.
class TestRtfStructure : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void cellsKeepTheirFormats();
    void nestedTableIsATableInItsCell();
    void unmappedNumberingKeepsItsText();
    void tablesWrittenAsWordProcessorsWriteThem();
    void listsWrittenAsWordProcessorsWriteThem();
    void editorListsAndTablesTravel();
    void outlineWritesNumberedListsAsTheDocument();
    void brokenTables_data();
    void brokenTables();
    void cellSpanningBeyondTheColumns();
    void formatsFollowTheirCellsWhenALaterRowSplitsAColumn();
    void startNumbersAreShown();
    void ownNumbersSitWhereQtDrawsItsOwn();
};

void TestRtfStructure::fixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("text");
    // Each row names a fixture, its table shapes, its list labels in order, and the text shownText
    // must give. Cells are joined by tabs and list labels stand before their items.
    QTest::newRow("word processor table")
        << "word-processor-table.rtf" << QStringList{"3 3 3 2"} << QStringList()
        << "Prices of the week\nName\tQty\tPrice\nApples Cox and Gala\t3\t1.20\n\t5\t2.00\nTotal\t\t3.20\n"
           "Paid in cash.\n";
    QTest::newRow("office suite nested table")
        << "office-suite-nested-table.rtf" << QStringList{"2 2", ">2 2"} << QStringList()
        << "Travel plan\nDay\tStops\nMonday\tLyon 9:00 Dijon 14:30 by train\nBack on Friday.\n";
    QTest::newRow("text editor plain table") << "text-editor-plain-table.rtf" << QStringList{"2 3 3"} << QStringList()
                                             << "Quarter report\t\tQ3\nSales\t120\t140\nCosts\t80\t95\nEnd of report\n";
    QTest::newRow("online editor") << "online-editor-minimal.rtf" << QStringList{"3 3"} << QStringList()
                                   << "Meeting notes\n1.\tAgenda\n2.\tBudget\nWho\tWhat\tWhen\nAnn\tSlides\tMon\nBye\n";
    // "3." after "(2)" shows that the top list continues past the other items, and "5." shows that
    // a restarted list keeps its start number.
    QTest::newRow("word processor lists")
        << "word-processor-lists.rtf" << QStringList()
        << QStringList{"1.", "a.", "i.", "ii.", "b.", "2.", "*", "*", "(1)", "(2)", "3.", "5.", "6."}
        << "Packing list\n1. Documents\na. Passport\ni. Check the date\nii. Copy it\nb. Tickets\n2. Clothes\n"
           "Shirts\nBlue\n(1) Ironed\n(2) Folded\nThen:\n3. Shoes\n5. Started at five\n6. And six\nDone.\n";
    QTest::newRow("rich edit numbering")
        << "rich-edit-pn-numbering.rtf" << QStringList() << QStringList{"1.", "2.", "3.", "III.", "IV.", "a)", "b)"}
        << "Steps\n1. Open the box\n2. Take out the parts\n3. Read the manual\nOptions\nIII. Third option\n"
           "IV. Fourth option\na) small a\nb) small b\n1st\tordinal kept as written\nEnd\n";
}

// Read, each table keeps its rows and cells and each list its numbers; stored and read again,
// the same; the text alone shows the rows and numbers.
void TestRtfStructure::fixtures()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, labels);
    QFETCH(QString, text);
    const QByteArray rtf = fixture(name);
    QTextDocument document;
    QString warning;
    QVERIFY(RtfReader::read(rtf, document, &warning));
    QCOMPARE(warning, QString());
    QCOMPARE(tableShapes(*document.rootFrame()), tables);
    QCOMPARE(listLabels(document), labels);
    // RtfReader::readText must produce the same text as shownText on the built document, without
    // the caller building one.
    QCOMPARE(shownText(document), text);
    QString alone;
    QVERIFY(RtfReader::readText(rtf, alone));
    QCOMPARE(alone, text);

    // documentRtfOfFile must write exactly what RtfWriter::write gives for the document read from
    // the same bytes.
    const QByteArray stored = documentRtfOfFile(rtf);
    QCOMPARE(stored, RtfWriter::write(document));
    QTextDocument back;
    QVERIFY(RtfReader::read(stored, back));
    QCOMPARE(tableShapes(*back.rootFrame()), tables);
    QCOMPARE(listLabels(back), labels);
    QCOMPARE(shownText(back), text);
    QVERIFY(RtfReader::readText(stored, alone));
    QCOMPARE(alone, text);
    // Stable: what is stored once is stored again as it is.
    QCOMPARE(RtfWriter::write(back), stored);
}

void TestRtfStructure::cellsKeepTheirFormats()
{
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("word-processor-table.rtf"), document));
    auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    QCOMPARE(table->columns(), 3);
    // Widths are kept as fixed lengths in document units and converted back to twips for the
    // check: 3000 and 1500.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(twipsFromUnits(widths[0].rawValue()), 3000);
    QCOMPARE(twipsFromUnits(widths[1].rawValue()), 1500);
    const QTextTableCellFormat header = table->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(header.background().color(), QColor(217, 217, 217));
    QCOMPARE(twipsFromUnits(header.topBorder()), 10);
    QCOMPARE(header.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    // The second row's definition at its end has no borders; the one before the row has.
    QCOMPARE(twipsFromUnits(table->cellAt(2, 1).format().toTableCellFormat().bottomBorder()), 10);
    // Row 1 column 0 spans two rows and row 3 column 0 spans two columns. These are the merges
    // that give the shape "3 3 3 2" in fixtures().
    QCOMPARE(table->cellAt(1, 0).rowSpan(), 2);
    QCOMPARE(table->cellAt(3, 0).columnSpan(), 2);
    QVERIFY(table->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight() >= QFont::Bold);
}

void TestRtfStructure::nestedTableIsATableInItsCell()
{
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("office-suite-nested-table.rtf"), document));
    auto* outer = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    QVERIFY(outer);
    // The cell at row 1, column 1 holds text, the nested table and more text.
    const QTextTableCell cell = outer->cellAt(1, 1);
    // When the cell begins with text, its first cursor position is in the outer table's frame. The
    // nested table is then taken as the outer table's first child frame instead.
    auto* inner = qobject_cast<QTextTable*>(cell.firstCursorPosition().currentFrame() == outer
                                                ? outer->childFrames().value(0)
                                                : cell.firstCursorPosition().currentFrame());
    QVERIFY(inner);
    QCOMPARE(inner->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("Dijon"));
    QCOMPARE(inner->cellAt(0, 0).format().background().color(), QColor(255, 255, 204));
    // The text after the nested table stays in the same outer cell.
    QCOMPARE(outer->cellAt(1, 1).lastCursorPosition().block().text(), QStringLiteral("by train"));
}

// Numbering Qt's lists cannot show, and list marks without a list table, keep the number text
// the writer wrote.
void TestRtfStructure::unmappedNumberingKeepsItsText()
{
    QTextDocument document;
    // List 7 uses a number format with no Qt list style. \ls4 names an override absent from the
    // table.
    QVERIFY(RtfReader::read("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc5{\\leveltext\\'02\\'00.;}}\\listid7}}"
                            "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
                            "{\\listtext 1st\\tab}\\pard\\ls1 first\\par{\\listtext 2nd\\tab}\\pard\\ls1 second\\par"
                            "{\\listtext 9.\\tab}\\pard\\ls4 no table\\par\\pard\\ls4 bullet\\par\\pard end}",
                            document));
    // Each list-text group's text stays in the paragraph as written, tab included. The last
    // paragraph has no list mark, so nothing is added to it.
    QCOMPARE(document.toPlainText(), QStringLiteral("1st\tfirst\n2nd\tsecond\n9.\tno table\nbullet\nend"));
    // A paragraph whose number was kept as text is not made a Qt list, so its number is not shown
    // twice. The \ls4 paragraph without list text does become a list item.
    QVERIFY(!document.findBlockByNumber(0).textList());
    QVERIFY(!document.findBlockByNumber(2).textList());
    QVERIFY(document.findBlockByNumber(3).textList());
}

void TestRtfStructure::tablesWrittenAsWordProcessorsWriteThem()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before"));
    QTextTableFormat format;
    format.setBorder(1);
    // Fixed widths of 100 and 50 units become right edges of 1500 and 2250 twips, which is 15
    // twips per unit: 100 × 15 and (100 + 50) × 15.
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 50)});
    QTextTable* table = cursor.insertTable(2, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("b"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("c"));
    // The second row becomes a single cell across both columns.
    table->mergeCells(1, 0, 1, 2);
    const QByteArray rtf = RtfWriter::write(document);
    // Each of the two rows is written with its own definition and its own end mark.
    QCOMPARE(rtf.count("\\trowd"), 2);
    QCOMPARE(rtf.count("\\row"), 2);
    // Qt's table border is grey.
    QVERIFY2(
        rtf.contains("\\trowd\\trgaph0\\trleft0\\clbrdrt\\brdrs\\brdrw15\\brdrcf1\\clbrdrl\\brdrs\\brdrw15\\brdrcf1"
                     "\\clbrdrb\\brdrs\\brdrw15\\brdrcf1\\clbrdrr\\brdrs\\brdrw15\\brdrcf1\\cellx1500"),
        rtf.constData());
    // The first row's second cell ends at 2250, followed by a line break.
    QVERIFY(rtf.contains("\\cellx2250\r\n"));
    QVERIFY(rtf.contains("\\pard\\plain\\intbl\\f0\\fs"));
    // The merged cell is one cell across both columns.
    QVERIFY2(rtf.contains("\\brdrcf1\\cellx2250\r\n\\pard\\plain\\intbl\\f0\\fs"), rtf.constData());
    // Cell text follows a space after the paragraph's control words, and the row ends on the same
    // line as the cell mark.
    QVERIFY(rtf.contains(" c\\cell \\row\r\n"));
    QTextDocument back;
    QVERIFY(RtfReader::read(rtf, back));
    // Read back, the merged row has one cell, and its covered column shows as an empty tab stop
    // after "c".
    QCOMPARE(tableShapes(*back.rootFrame()), QStringList{"2 1"});
    QCOMPARE(shownText(back), QStringLiteral("Before\na\tb\nc\t\n"));
}

// The list table and override table, and each item's number as text for readers that know no lists.
void TestRtfStructure::listsWrittenAsWordProcessorsWriteThem()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListUpperRoman);
    // RichListStart set to 4 makes the first item's label "IV." and the second's "V.".
    format.setProperty(RichListStart, 4);
    cursor.insertText(QStringLiteral("four"));
    cursor.createList(format);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("five"));
    const QByteArray rtf = RtfWriter::write(document);
    QVERIFY(rtf.contains("{\\*\\listtable"));
    // The Qt upper roman style is written with the number format of both the level and its list.
    QVERIFY(rtf.contains("\\levelnfc1\\levelnfcn1"));
    QVERIFY(rtf.contains("\\levelstartat4{\\leveltext\\'02\\'00.;}"));
    QVERIFY(rtf.contains("{\\listoverride\\listid1\\listoverridecount0\\ls1}"));
    // The number as text for readers that know no lists, as word processors old and new write it.
    QVERIFY2(rtf.contains("{\\listtext\\pard\\plain{\\pntext IV.\\tab}}\\pard\\li600\\plain\\ls1\\ilvl0\\f0"),
             rtf.constData());
    QVERIFY(rtf.contains("{\\listtext\\pard\\plain{\\pntext V.\\tab}}"));
    // A reader that knows neither list table nor number text shows each number once.
    QByteArray plain = rtf;
    plain.replace("{\\*\\listtable", "{\\*\\ignored");
    plain.replace("{\\*\\listoverridetable", "{\\*\\ignored");
    plain.replace("\\ls1", "");
    plain.replace("\\listtext", "\\unknown");
    plain.replace("\\pntext", "\\unknown");
    QTextDocument plainBack;
    QVERIFY(RtfReader::read(plain, plainBack));
    // The number text appears once per item, so the list text and the paragraph-numbering text are
    // not both shown.
    QCOMPARE(plainBack.toPlainText(), QStringLiteral("IV.\tfour\nV.\tfive"));
    QTextDocument back;
    QVERIFY(RtfReader::read(rtf, back));
    QCOMPARE(listLabels(back), (QStringList{"IV.", "V."}));
}

// A document made in the editor: a list with a sublist, and a table holding a list.
void TestRtfStructure::editorListsAndTablesTravel()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("one"));
    // top is kept so that "two" can be put back into it after the sublist.
    QTextList* top = cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("sub"));
    QTextListFormat subFormat;
    subFormat.setStyle(QTextListFormat::ListLowerAlpha);
    // An indent of 2 makes the sublist one level below the top list. richListLevel reports it as
    // level 1 at the end.
    subFormat.setIndent(2);
    cursor.createList(subFormat);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    // Adds the third paragraph to the top list so that it is numbered "2." rather than "b.".
    top->add(cursor.block());
    cursor.insertBlock();
    QTextBlockFormat plain;
    // A plain block format takes the table's preceding paragraph out of any list.
    cursor.setBlockFormat(plain);
    QTextTable* table = cursor.insertTable(1, 2);
    QTextCursor inCell = table->cellAt(0, 1).firstCursorPosition();
    inCell.insertText(QStringLiteral("item"));
    inCell.createList(QTextListFormat::ListDecimal);
    // The empty line is the plain paragraph before the table. "\t1. item" is the table's one row:
    // an empty first cell, then the listed cell.
    QCOMPARE(shownText(document), QStringLiteral("1. one\na. sub\n2. two\n\n\t1. item\n"));
    const QByteArray rtf = RtfWriter::write(document);
    QTextDocument back;
    QVERIFY(RtfReader::read(rtf, back));
    QCOMPARE(shownText(back), shownText(document));
    QCOMPARE(listLabels(back), (QStringList{"1.", "a.", "2.", "1."}));
    QCOMPARE(tableShapes(*back.rootFrame()), QStringList{"2"});
    QCOMPARE(richListLevel(back.findBlockByNumber(1).textList()->format()), 1);
}

// Long numbered lists go through the outline, which must write what the document path writes.
void TestRtfStructure::outlineWritesNumberedListsAsTheDocument()
{
    // Small RTF pieces separated by "|" are joined in random order and number, to mix
    // paragraph-numbering marks, list references, levels, bold and indents in many ways.
    const QList<QByteArray> pieces =
        QByteArray(
            "text |\\par |\\pard |\\b |\\li720 |{\\*\\pn\\pnlvlbody\\pndec}|{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart3}|"
            "{\\*\\pn\\pnlvlblt}|{\\pntext 7.\\tab}|{\\listtext x\\tab}|\\ls1 |\\ls2 |\\ls3 |\\ilvl0 |\\ilvl1 |"
            "\\ilvl2 |{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}|{\\*\\pn\\pnlvlbody\\pnord}")
            .split('|');
    // Two lists and three overrides: \ls3 uses list 5 again with its first level restarted by the
    // override.
    const QByteArray tables = "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                              "{\\listlevel\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'01);}}"
                              "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}\\listid5}"
                              "{\\list{\\listlevel\\levelnfc2{\\leveltext\\'03(\\'00);}}\\listid6}}"
                              "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}{\\listoverride\\listid6\\ls2}"
                              "{\\listoverride\\listid5{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls3}}";
    // A fixed seed makes each run produce the same 400 documents.
    QRandomGenerator random(77);
    int outlined = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray rtf = "{\\rtf1" + tables;
        const int count = random.bounded(50);
        for (int i = 0; i < count; ++i)
            rtf.append(pieces[random.bounded(int(pieces.size()))]);
        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        const QByteArray written = RtfWriter::write(document);
        RichOutline outline;
        // readOutline may decline a document. Only when it accepts one must the outline path write
        // the same bytes as the document path, given an empty QTextDocument.
        if (RtfReader::readOutline(rtf, outline)) {
            ++outlined;
            QVERIFY2(RtfWriter::write(outline, QTextDocument()) == written, rtf.constData());
        }
        QString text;
        QVERIFY(RtfReader::readText(rtf, text));
        QVERIFY2(text == shownText(document), rtf.constData());
        QTextDocument back;
        QVERIFY(RtfReader::read(written, back));
        QVERIFY2(listLabels(back) == listLabels(document), rtf.constData());
    }
    // More than 200 of the 400 rounds must go through the outline, so the comparison above is
    // actually exercised.
    QVERIFY(outlined > 200);
}

void TestRtfStructure::brokenTables_data()
{
    // Each row is malformed or unusual table markup and the text all three paths must show.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Text before a cell mark without any table words is no table text.
    QTest::newRow("cell without a row") << QByteArray("{\\rtf1 a\\cell b}") << "a\n\tb\n";
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 a\\row b}") << "a\nb";
    QTest::newRow("nested cell alone") << QByteArray("{\\rtf1 a\\nestcell b}") << "a\n b \n";
    QTest::newRow("unclosed table") << QByteArray("{\\rtf1\\trowd\\cellx100\\intbl a\\cell b") << "a\tb\n";
    QTest::newRow("more cells than defined")
        << QByteArray("{\\rtf1\\trowd\\cellx100\\intbl a\\cell b\\cell c\\cell\\row\\intbl d\\cell\\row}")
        << "a\tb\tc\nd\t\t\n";
    // A nesting depth of 99 with only one nested cell and row still yields the text, padded as
    // shown.
    QTest::newRow("deep itap") << QByteArray("{\\rtf1\\intbl\\itap99 deep\\nestcell\\nestrow\\pard x}")
                               << "deep x      \n";
    // A merge mark on a row's first cell, with no cell to merge into, leaves two plain cells.
    QTest::newRow("merge of a first cell") << QByteArray("{\\rtf1\\trowd\\clmrg\\cellx100\\clvmrg\\cellx200\\intbl a"
                                                         "\\cell b\\cell\\row}")
                                           << "a\tb\n";
    // A row definition ended without any cell text gives an empty paragraph before "x".
    QTest::newRow("row definition without table") << QByteArray("{\\rtf1\\trowd\\cellx100\\row x}") << "\nx";
}

void TestRtfStructure::brokenTables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document));
    QCOMPARE(shownText(document), text);
    QString alone;
    QVERIFY(RtfReader::readText(rtf, alone));
    QCOMPARE(alone, text);
    QTextDocument back;
    // Text must also survive a write and a second read; formats and shapes are not checked here.
    QVERIFY(RtfReader::read(RtfWriter::write(document), back));
    QCOMPARE(shownText(back), text);
}

// A cell across columns no cell of the table began in yet (fuzz finding): the text alone counts the
// columns as the document does; written back, the column without a cell of its own is left out.
void TestRtfStructure::cellSpanningBeyondTheColumns()
{
    // The second row's edge at 4000 adds a column. The edges 1000, 2000, 3000 and 4000 give the
    // document four columns, and "e" spans columns 1 to 3.
    const QByteArray rtf = "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
                           "\\trowd\\cellx1000\\cellx4000\\intbl d\\cell e\\cell\\row}";
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document));
    // The first row's fourth column has no cell of its own, yet it is still shown as an empty
    // place after "c".
    QCOMPARE(shownText(document), QStringLiteral("a\tb\tc\t\nd\te\t\t\n"));
    QString alone;
    QVERIFY(RtfReader::readText(rtf, alone));
    QCOMPARE(alone, shownText(document));
    QTextDocument back;
    QVERIFY(RtfReader::read(RtfWriter::write(document), back));
    // Written and read again, the table has three columns: "a b c" and then "d" with "e" across
    // two.
    QCOMPARE(tableShapes(*back.rootFrame()), QStringList{"3 2"});
    QCOMPARE(shownText(back), QStringLiteral("a\tb\tc\nd\te\t\n"));
}

// A first row of two cells over a second of three: the second row's edge splits the first row's
// first column; the first row's last cell keeps its borders and shading in the column it moved to.
void TestRtfStructure::formatsFollowTheirCellsWhenALaterRowSplitsAColumn()
{
    QTextDocument document;
    // The first row's edges are 6000 and 9000 and the second row's are 3000, 6000 and 9000.
    // Together they give three columns, with "wide" across the first two.
    QVERIFY(RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                            "\\trowd\\cellx6000\\clbrdrt\\brdrs\\brdrw15\\clcbpat1\\cellx9000"
                            "\\intbl wide\\cell last\\cell\\row"
                            "\\trowd\\cellx3000\\cellx6000\\cellx9000\\intbl a\\cell b\\cell c\\cell\\row}",
                            document));
    auto* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(tableShapes(*document.rootFrame()), QStringList{"2 3"});
    // "last" is the first row's second cell, and it now sits in column 2.
    const QTextTableCell last = table->cellAt(0, 2);
    QCOMPARE(last.firstCursorPosition().block().text(), QStringLiteral("last"));
    QCOMPARE(last.format().background().color(), QColor(Qt::red));
    QCOMPARE(twipsFromUnits(last.format().toTableCellFormat().topBorder()), 15);
    // The shading stays on its own cell: the wide cell and the cell below "last" have no
    // background.
    QCOMPARE(table->cellAt(0, 0).format().background().style(), Qt::NoBrush);
    QCOMPARE(table->cellAt(1, 2).format().background().style(), Qt::NoBrush);
}

// Qt numbers every list from 1: items of lists that start elsewhere get their numbers drawn by us,
// and the HTML names the start.
void TestRtfStructure::startNumbersAreShown()
{
    QTextDocument document;
    QVERIFY(RtfReader::read(fixture("rich-edit-pn-numbering.rtf"), document));
    // Only blocks that carry their own drawn label are collected. These are the III and IV items,
    // whose list starts at 3.
    QStringList marked;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (hasOwnListLabel(block))
            marked << block.text();
    QCOMPARE(marked, (QStringList{"Third option", "Fourth option"}));
    const QString html = documentHtml(document);
    // The fixture's three numbered lists give three ordered lists in HTML, and only the one not
    // starting at 1 gets a start attribute.
    QCOMPARE(html.count(QStringLiteral("<ol")), 3);
    QCOMPARE(html.count(QStringLiteral(" start=")), 1);
    QVERIFY2(html.contains(QStringLiteral("<ol start=\"3\" type=\"I\"")), qPrintable(html));

    // Drawn, a list from 3 shows "III." as a list from 1 with "II" before its numbers does.
    const auto picture = [](int start, const QString& prefix) {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("item"));
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListUpperRoman);
        format.setNumberPrefix(prefix);
        // A start of 1 is left unset, so that picture is Qt's plain list from 1.
        if (start != 1)
            format.setProperty(RichListStart, start);
        cursor.createList(format);
        // updateOwnListLabel must run after the list exists for the drawn label to be set before
        // export.
        updateOwnListLabel(cursor);
        return bitmapExport(document, QSize(200, 40));
    };
    QCOMPARE(picture(3, {}), picture(1, QStringLiteral("II")));
    QVERIFY(picture(3, {}) != picture(1, {}));
}

// The numbers we draw are drawn where, and as, Qt draws its own.
void TestRtfStructure::ownNumbersSitWhereQtDrawsItsOwn()
{
    // Builds a lower-alpha list with ")" inside a table cell and a 20-point decimal item after the
    // table. This covers a label's position in a cell and its size.
    const auto picture = [](bool own) {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextTable* table = cursor.insertTable(1, 2);
        QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
        cell.insertText(QStringLiteral("in a cell"));
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListLowerAlpha);
        format.setNumberSuffix(QStringLiteral(")"));
        cell.createList(format);
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat big;
        big.setFontPointSize(20);
        cursor.insertText(QStringLiteral("big"), big);
        cursor.createList(QTextListFormat::ListDecimal);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextCursor each(block);
            QTextBlockFormat format = block.blockFormat();
            // With own set, each list block's ListStyle property is set to ListStyleUndefined. The
            // two bitmaps must still be identical.
            if (own && block.textList())
                format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
            each.setBlockFormat(format);
        }
        return bitmapExport(document, QSize(300, 120));
    };
    QCOMPARE(picture(true), picture(false));
}

int main(int argc, char** argv)
{
    // The tests lay out and draw text, so a QGuiApplication must exist before any document is
    // painted.
    QGuiApplication app(argc, argv);
    TestRtfStructure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtfstructure.moc"
