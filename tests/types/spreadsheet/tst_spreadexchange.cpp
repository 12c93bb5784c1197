/*
 * Tests SpreadExchange, which moves a SheetCells to and from CSV, XML and HTML files. CSV export
 * also writes a layout file beside the data, found by layoutPathFor, and CSV import reads it back
 * into a SheetLayout, checking and clamping its values. Imports report ok, changed, layoutApplied
 * and an error naming the file, and leave the sheet untouched when they fail or find no values.
 * Each test works in a fresh temporary directory created by init. It builds sheets with sheetOf
 * and reads them back with dataRows, both placing data from column 1 onward.
 */
#include "TestPackages.h"

#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SpreadExchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

// Lets SheetLayout serve as a QTest data column in layoutFileIsCheckedAndClamped_data.
Q_DECLARE_METATYPE(nw::SheetLayout)

namespace {

using Rows = QList<QStringList>;

// A failed QVERIFY here returns from this helper only, not from the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The texts of columns 1 onward; column 0 must be empty.
Rows dataRows(const SheetCells& cells)
{
    Rows rows;
    for (int row = 0; row < cells.rowCount(); ++row) {
        QStringList texts;
        for (int column = 1; column < cells.columnCount(); ++column)
            texts << cells.text(row, column);
        // A text in column 0 is put in front of the row with a marker, so any import that fills
        // column 0 fails the comparison.
        if (!cells.text(row, 0).isEmpty())
            texts.prepend(QStringLiteral("column 0: ") + cells.text(row, 0));
        rows << texts;
    }
    return rows;
}

SheetCells sheetOf(const Rows& rows)
{
    SheetCells cells;
    // Row 0 holds the first given row; the column count is one more than the first row's width to
    // leave room for column 0, so rows must not be empty.
    cells.setRowCount(static_cast<int>(rows.size()));
    cells.setColumnCount(static_cast<int>(rows.first().size()) + 1);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            cells.setText(row, column + 1, rows[row][column]);
    }
    return cells;
}

// What the evaluator would show: formulas as their value.
QString shown(const SheetCells& cells, int row, int column)
{
    const QString text = cells.text(row, column);
    // Only "=2*3" is turned into its value "6"; every other text is shown as it is.
    return text == QLatin1String("=2*3") ? QStringLiteral("6") : text;
}

// Builds a layout with a value set in each field used here, including a job title with a comma and
// quotes and a logo path with a blank, so that a CSV round trip proves the layout file keeps them.
SheetLayout changedLayout()
{
    SheetLayout layout;
    layout.fontName = QStringLiteral("Times New Roman");
    layout.fontSize = 12;
    layout.bandsShown = false;
    layout.bandColour = QStringLiteral("clWhite");
    layout.bandInterval = 3;
    layout.numbersRightAligned = false;
    layout.numberFormat = QStringLiteral("%.3f");
    layout.showValues = false;
    layout.landscape = true;
    layout.jobTitle = QStringLiteral("Job, \"quoted\"");
    layout.pageTitle = QStringLiteral("Page title");
    layout.pageTitleMargin = 4;
    layout.pageFooter = QStringLiteral("page");
    layout.headerSize = 12;
    layout.footerSize = 9;
    layout.dateFormat = QStringLiteral("yyyy-mm-dd");
    layout.timeFormat = QStringLiteral("hh:nn");
    layout.singleBorder = true;
    layout.leftCellIndent = 2;
    layout.bottomMargin = 5;
    layout.leftMargin = 6;
    layout.rightMargin = 7;
    layout.topMargin = 8;
    layout.logoFile = QStringLiteral("/tmp/logo file.png");
    layout.cellNames = QStringList{QStringLiteral("total=B3"), QStringLiteral("rate=C2")};
    return layout;
}

} // namespace

class TestSpreadExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void csvRoundTripsWithItsLayout();
    void csvImportFillsTheSheet_data();
    void csvImportFillsTheSheet();
    void importBeyondTheLimitsLeavesTheSheet_data();
    void importBeyondTheLimitsLeavesTheSheet();
    void csvWithoutValuesLeavesTheSheet_data();
    void csvWithoutValuesLeavesTheSheet();
    void layoutFileIsCheckedAndClamped_data();
    void layoutFileIsCheckedAndClamped();
    void xmlExportEscapesAndNamesElements();
    void htmlRoundTrips();
    void htmlImportReadsTheFirstTable_data();
    void htmlImportReadsTheFirstTable();
    void filtersHaveBothLetterCases();

private:
    QString file(const QString& name) const { return dir_->filePath(name); }
    // Recreated by init before each test, so no file outlives the test that wrote it.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSpreadExchange::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
}

void TestSpreadExchange::csvRoundTripsWithItsLayout()
{
    SheetCells sheet = sheetOf({{"Name", "Price", "Note"},
                                {QStringLiteral("Th\u00e9"), "2.5", "a, \"b\""},
                                {"", "=2*3", " lead"},
                                {"x y", "", ""}});
    sheet.setColumnWidth(1, 150);
    // A width of 0 for column 3 must survive the layout file as well.
    sheet.setColumnWidth(3, 0);
    sheet.setRowHeight(2, 40);
    const SheetLayout layout = changedLayout();
    const QString path = file(QStringLiteral("prices.csv"));
    QVERIFY(SpreadExchange::exportCsv(sheet, layout, path).ok);

    const QByteArray csv = test::fileBytes(path);
    // The first three lines show the é written as a single byte, the note quoted with doubled
    // quotes, an empty first value as nothing before the comma, and the leading blank kept by
    // quoting.
    QVERIFY(csv.startsWith("Name,Price,Note\r\nTh\xe9,2.5,\"a, \"\"b\"\"\"\r\n,=2*3,\" lead\"\r\n"));
    // The layout file takes the CSV's base name with the cvf suffix.
    QVERIFY(QFile::exists(file(QStringLiteral("prices.cvf"))));

    SheetCells imported;
    // A text far from the imported block shows that import replaces the sheet rather than writing
    // over part of it.
    imported.setText(9, 9, QStringLiteral("old"));
    SheetLayout importedLayout;
    const SpreadExchange::Outcome outcome = SpreadExchange::importCsv(path, imported, importedLayout);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.changed);
    QVERIFY(outcome.layoutApplied);
    QCOMPARE(dataRows(imported), dataRows(sheet));
    // Widths come from the layout file, including the zero width of column 3.
    QCOMPARE(imported.columnWidths(), sheet.columnWidths());
    QCOMPARE(imported.rowHeight(2), 40);
    QCOMPARE(importedLayout, layout);

    // Text the 8-bit code page cannot hold goes out as UTF-8 and comes back whole.
    sheet.setText(1, 1, QStringLiteral("\u4e2d\u6587"));
    QVERIFY(SpreadExchange::exportCsv(sheet, layout, path).ok);
    QVERIFY(SpreadExchange::importCsv(path, imported, importedLayout).ok);
    QCOMPARE(imported.text(1, 1), QStringLiteral("\u4e2d\u6587"));
}

void TestSpreadExchange::csvImportFillsTheSheet_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("first line sets the width, short lines fill, long ones are cut")
        << QByteArray("a,b,c\r\n1\r\n1,2,3,4\r\n") << Rows{{"a", "b", "c"}, {"1", "", ""}, {"1", "2", "3"}};
    QTest::newRow("empty lines are empty rows") << QByteArray("a,b\n\nc,d") << Rows{{"a", "b"}, {"", ""}, {"c", "d"}};
    // Unquoted blanks split " p q" into two values, while the trailing comma adds a fourth, empty
    // one.
    QTest::newRow("quotes, blanks, trailing comma")
        << QByteArray("\"x \"\"y\"\"\", p q,\r\n") << Rows{{"x \"y\"", "p", "q", ""}};
    QTest::newRow("one line of one value") << QByteArray("only") << Rows{{"only"}};
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9") << Rows{{u8"\u00e9t\u00e9"}};
}

void TestSpreadExchange::csvImportFillsTheSheet()
{
    QFETCH(QByteArray, csv);
    QFETCH(Rows, rows);
    const QString path = file(QStringLiteral("in.csv"));
    writeFile(path, csv);

    SheetCells cells;
    cells.setText(8, 8, QStringLiteral("old"));
    // Column 0 gets a width that import is expected to set back to 20.
    cells.setColumnWidth(0, 300);
    SheetLayout layout;
    const SpreadExchange::Outcome outcome = SpreadExchange::importCsv(path, cells, layout);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.changed);
    // No layout file exists, so the layout passed in must stay at its default.
    QVERIFY(!outcome.layoutApplied);
    QCOMPARE(dataRows(cells), rows);
    QCOMPARE(cells.columnWidth(0), 20);
    QCOMPARE(layout, SheetLayout());
}

void TestSpreadExchange::importBeyondTheLimitsLeavesTheSheet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // A line of maxColumns values is refused, as with paste in the clipboard tests.
    const QByteArray wideRow = QByteArrayList(SheetCells::maxColumns, "x").join(',');
    QTest::newRow("CSV too wide") << QStringLiteral("in.csv") << QByteArray(wideRow + "\r\n1\r\n");
    QTest::newRow("HTML too wide") << QStringLiteral("in.html")
                                   << QByteArray("<table><tr>" +
                                                 QByteArray("<td>x</td>").repeated(SheetCells::maxColumns) +
                                                 "</tr></table>");
}

void TestSpreadExchange::importBeyondTheLimitsLeavesTheSheet()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = file(name);
    writeFile(path, content);
    SheetCells cells;
    cells.setText(2, 2, QStringLiteral("kept"));
    const SheetCells before = cells;
    SheetLayout layout;
    const SpreadExchange::Outcome outcome = name.endsWith(QLatin1String(".csv"))
                                                ? SpreadExchange::importCsv(path, cells, layout)
                                                : SpreadExchange::importHtml(path, cells);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.error.contains(QLatin1String("A sheet holds at most")), qPrintable(outcome.error));
    // The refused import must not change even part of the sheet.
    QCOMPARE(cells, before);
}

void TestSpreadExchange::csvWithoutValuesLeavesTheSheet_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("ok");

    // An empty file counts as success but changes nothing.
    QTest::newRow("empty file") << true << QByteArray() << true;
    // A first line holding only blanks has no values, so the rows after it are not read.
    QTest::newRow("first line without values") << true << QByteArray("  \r\na,b\r\n") << true;
    // Only the missing file is an error, and only then must the message name the file.
    QTest::newRow("missing file") << false << QByteArray() << false;
}

void TestSpreadExchange::csvWithoutValuesLeavesTheSheet()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, csv);
    QFETCH(bool, ok);
    const QString path = file(QStringLiteral("in.csv"));
    if (exists)
        writeFile(path, csv);

    SheetCells cells;
    cells.setText(2, 3, QStringLiteral("kept"));
    const SheetCells before = cells;
    SheetLayout layout;
    const SpreadExchange::Outcome outcome = SpreadExchange::importCsv(path, cells, layout);
    QCOMPARE(outcome.ok, ok);
    QVERIFY(!outcome.changed);
    QCOMPARE(outcome.error.contains(QStringLiteral("in.csv")), !ok);
    QCOMPARE(cells, before);
}

void TestSpreadExchange::layoutFileIsCheckedAndClamped_data()
{
    // Each row writes its own layout file next to a two-line CSV and gives the column widths, row
    // 1 height and layout expected after import.
    QTest::addColumn<QByteArray>("cvf");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("rowHeight1");
    QTest::addColumn<SheetLayout>("layout");

    // These are the widths of the 3-column sheet that a rejected widths line leaves in place.
    const QList<int> defaults{20, 64, 64};
    SheetLayout partial;
    partial.bandsShown = false;
    partial.bandColour = QStringLiteral("clRed");
    partial.landscape = true; // anything but "portrait"
    partial.jobTitle = QStringLiteral("job");
    SheetLayout sized;
    sized.fontName = QStringLiteral("Courier");
    sized.fontSize = 72;

    QTest::newRow("wrong counts, bad font, interval 0, partial print line, no names line")
        << QByteArray("10,20\r\n30,40,50\r\n,100\r\ntrue,clRed,0\r\n\r\nsideways,job\r\n") << defaults << 22 << partial;
    QTest::newRow("bad numbers give defaults, others clamped")
        << QByteArray("5,x,99999\r\n0,-3\r\nCourier,72\r\n") << QList<int>{20, 64, 2000} << 1 << sized;
    QTest::newRow("empty layout file") << QByteArray() << defaults << 22 << SheetLayout();
}

void TestSpreadExchange::layoutFileIsCheckedAndClamped()
{
    QFETCH(QByteArray, cvf);
    QFETCH(QList<int>, widths);
    QFETCH(int, rowHeight1);
    QFETCH(SheetLayout, layout);
    const QString path = file(QStringLiteral("data.csv"));
    writeFile(path, "a,b\r\nc,d\r\n"); // 3 columns, 2 rows
    writeFile(SpreadExchange::layoutPathFor(path), cvf);

    SheetCells cells;
    SheetLayout imported;
    // These layout files carry no names line, so the cell names already in the layout must stay.
    imported.cellNames = QStringList{QStringLiteral("kept=A1")};
    layout.cellNames = imported.cellNames;
    const SpreadExchange::Outcome outcome = SpreadExchange::importCsv(path, cells, imported);
    // Even the empty layout file counts as applied.
    QVERIFY(outcome.layoutApplied);
    QCOMPARE(QList<int>(cells.columnWidths().begin(), cells.columnWidths().end()), widths);
    QCOMPARE(cells.rowHeight(1), rowHeight1);
    QCOMPARE(imported, layout);
}

void TestSpreadExchange::xmlExportEscapesAndNamesElements()
{
    const SheetCells sheet = sheetOf({{"Name", "unit price", "", "2nd"}, {"a<b & c>d", "=2*3", "x", ""}});
    const QString path = file(QStringLiteral("my list.xml"));
    // The file name gives the root and record elements, header cells give the element names and
    // the callback gives each value, so the formula is written as 6.
    QVERIFY(SpreadExchange::exportXml(sheet, path, [&](int row, int column) { return shown(sheet, row, column); }).ok);
    // A blank becomes an underscore and a leading digit is replaced the same way, while the empty
    // header in column 3 gets the name CC; &, < and > are escaped in the text.
    QCOMPARE(QString::fromUtf8(test::fileBytes(path)),
             QStringLiteral("<?xml version=\"1.0\"?>\r\n<my_lists>\r\n<my_list>\r\n"
                            "<Name>a&lt;b &amp; c&gt;d</Name>\r\n<unit_price>6</unit_price>\r\n<CC>x</CC>\r\n"
                            "<_nd></_nd>\r\n</my_list>\r\n</my_lists>\r\n"));
}

void TestSpreadExchange::htmlRoundTrips()
{
    const SheetCells sheet =
        sheetOf({{"Name", "Sum", QStringLiteral("\u00e9t\u00e9")}, {"<b> & co", "=2*3", ""}, {"", "x  y", "last"}});
    const QString path = file(QStringLiteral("sheet.htm"));
    QVERIFY(SpreadExchange::exportHtml(sheet, path, [&](int row, int column) { return shown(sheet, row, column); }).ok);
    const QByteArray html = test::fileBytes(path);
    // An empty cell is exported as a single blank inside its td.
    QVERIFY(html.contains("<td>&lt;b&gt; &amp; co</td>\r\n<td>6</td>\r\n<td> </td>\r\n"));

    SheetCells imported;
    const SpreadExchange::Outcome outcome = SpreadExchange::importHtml(path, imported);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.changed);
    // The formula comes back as its shown value, the exported blank as an empty text, and the
    // double blank in "x  y" unchanged.
    QCOMPARE(dataRows(imported),
             Rows({{"Name", "Sum", QStringLiteral("\u00e9t\u00e9")}, {"<b> & co", "6", ""}, {"", "x  y", "last"}}));
}

void TestSpreadExchange::htmlImportReadsTheFirstTable_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("th like td, padded and cut rows")
        << QByteArray("<p>before</p><TABLE class=\"a>b\"><tr><th>A</th><TH>B</TH><th>C</th></tr>"
                      "<tr><td>1</td></tr><tr><td>1</td><td>2</td><td>3</td><td>4</td></tr></TABLE>")
        << Rows{{"A", "B", "C"}, {"1", "-", "-"}, {"1", "2", "3"}};
    QTest::newRow("entities") << QByteArray("<table><tr><td>a&amp;b&lt;&gt;&quot;&#65;&#x42;&eacute;&bogus;</td>"
                                            "<td>&nbsp;</td></tr></table>")
                              << Rows{{QStringLiteral("a&b<>\"AB\u00e9&bogus;"), ""}};
    QTest::newRow("texts joined without leading blanks, layout dropped")
        << QByteArray("<table>\n  <tr>\n    <td>\n      one <b>bold</b> end\n    </td>\n  </tr>\n</table>")
        << Rows{{"one bold end"}};
    QTest::newRow("only the first table, comments skipped")
        << QByteArray("<table><tr><td>x<!-- <td>no</td> --></td></tr></table><table><tr><td>second</td></tr></table>")
        << Rows{{"x"}};
    QTest::newRow("cells and rows closed by the next one")
        << QByteArray("<table><tr><td>a<td>b<tr><td>c<td>d</table>") << Rows{{"a", "b"}, {"c", "d"}};
}

void TestSpreadExchange::htmlImportReadsTheFirstTable()
{
    QFETCH(QByteArray, html);
    QFETCH(Rows, rows);
    const QString path = file(QStringLiteral("page.html"));
    writeFile(path, html);
    SheetCells cells;
    const SpreadExchange::Outcome outcome = SpreadExchange::importHtml(path, cells);
    QVERIFY(outcome.ok);
    QCOMPARE(dataRows(cells), rows);
    // HTML import sets column 0 to the same width as CSV import.
    QCOMPARE(cells.columnWidth(0), 20);
}

void TestSpreadExchange::filtersHaveBothLetterCases()
{
    QCOMPARE(SpreadExchange::fileFilter(SpreadExchange::Kind::Html),
             QStringLiteral("Html Files (*.htm *.HTM);;All Files (*)"));
    QCOMPARE(SpreadExchange::defaultSuffix(SpreadExchange::Kind::Html), QStringLiteral("htm"));

    const QString path = file(QStringLiteral("none.htm"));
    // A page without a table is an error naming the file, and the sheet keeps its text.
    writeFile(path, "<p>no table here</p>");
    SheetCells cells;
    cells.setText(1, 1, QStringLiteral("kept"));
    const SpreadExchange::Outcome outcome = SpreadExchange::importHtml(path, cells);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains(QStringLiteral("none.htm")));
    QCOMPARE(cells.text(1, 1), QStringLiteral("kept"));
}

QTEST_MAIN(TestSpreadExchange)
#include "tst_spreadexchange.moc"
