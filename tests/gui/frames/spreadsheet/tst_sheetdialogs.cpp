/*
 * Qt Test cases for sheet printing, pagination, Windows-style date patterns, row filtering, and
 * the query, formula and cell-name dialogs. Helpers in the anonymous namespace build sample
 * sheets, margins and A4 PDF writers. Tests pass these to SheetPrinter or SheetPagination and
 * compare the row and column numbers of each page. Dialogs opened through their static ask or edit
 * functions run under a ScriptedPrompts object: each queued dialogAnswers lambda drives the
 * widgets by object name and returns the dialog's result. Other dialog tests build the dialog
 * directly and read its widgets. Most cases are data-driven, with a slot named X_data feeding rows
 * to X through QFETCH.
 */
#include "ScriptedPrompts.h"
#include "gui/frames/spreadsheet/SheetFormulaDialog.h"
#include "gui/frames/spreadsheet/SheetNamesDialog.h"
#include "gui/frames/spreadsheet/SheetPrinter.h"
#include "gui/frames/spreadsheet/SheetQueryDialog.h"
#include "types/common/WindowsDateFormat.h"
#include "types/spreadsheet/FormulaEvaluator.h"
#include "types/spreadsheet/SheetCellNames.h"
#include "types/spreadsheet/SheetFormulaGrid.h"
#include "types/spreadsheet/SheetPagination.h"
#include "types/spreadsheet/SheetRowFilter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace nw;
using namespace nw::gui;
using nw::gui::test::ScriptedPrompts;

using Bands = QList<QList<int>>;

namespace {

// Finds a descendant by object name. A missing widget ends the whole run through qFatal, so a
// renamed control fails at once and is never dereferenced as null.
template <typename T> T* child(QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

// What the grid shows for a stored sheet: row numbers in the number column, texts as stored.
SheetDisplayText shownOf(const SheetCells& cells)
{
    // The lambda holds the sheet by reference and reads it on each call, so it must not outlive
    // the cells, and later setText calls show through it. Example: row 3, column 0 empty gives
    // "3"; row 0, column 0 stays empty.
    return [&cells](int row, int column) {
        const QString text = cells.text(row, column);
        return column == 0 && row > 0 && text.isEmpty() ? QString::number(row) : text;
    };
}

// Leaves row 0 and column 0 empty, for the header row and the number column, and fills every other
// cell with "r<row>c<column>". For example, sheet(3, 3) holds r1c1, r1c2, r2c1 and r2c2. The width
// is applied to columns 1 and up only.
SheetCells sheet(int rows, int columns, int width = SheetCells::defaultColumnWidth)
{
    SheetCells cells;
    cells.setRowCount(rows);
    cells.setColumnCount(columns);
    for (int column = 1; column < columns; ++column)
        cells.setColumnWidth(column, width);
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column < columns; ++column)
            cells.setText(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
    }
    return cells;
}

// Sets the same margin of 10 on all four sides, so page counts depend only on the sheet and the
// orientation.
SheetLayout printLayout(bool landscape = false)
{
    SheetLayout layout;
    layout.landscape = landscape;
    layout.leftMargin = layout.rightMargin = layout.topMargin = layout.bottomMargin = 10;
    return layout;
}

// An A4 writer at screen resolution, set up as the sheet asks.
std::unique_ptr<QPdfWriter> writer(const QString& path, const SheetPrinter& printer)
{
    // Resolution and page size are set before setUpPage, so whatever the printer then sets on the
    // writer is not overwritten afterwards.
    auto pdf = std::make_unique<QPdfWriter>(path);
    pdf->setResolution(96);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    printer.setUpPage(*pdf);
    return pdf;
}

// Concatenates the rows or columns of the pages, skipping entry 0 of each page, which tests expect
// to be the repeated header row or number column. For example, pages with rows {0,1..60} and
// {0,61..119} give 1..119. With rows and a firstColumn of 0 or more, only pages whose first data
// column (columns.at(1)) equals it are taken, so one vertical strip can be followed. Each page
// must then have at least one data column.
std::vector<int> joined(const std::vector<SheetPrinter::Page>& pages, bool rows, int firstColumn = -1)
{
    std::vector<int> all;
    for (const SheetPrinter::Page& page : pages) {
        if (rows && firstColumn >= 0 && page.columns.at(1) != firstColumn)
            continue;
        const std::vector<int>& lines = rows ? page.rows : page.columns;
        // Assumes the list is never empty, since it starts one past its front.
        all.insert(all.end(), lines.begin() + 1, lines.end());
    }
    return all;
}

// Both ends are included; first greater than last gives an empty vector.
std::vector<int> range(int first, int last)
{
    std::vector<int> all;
    for (int i = first; i <= last; ++i)
        all.push_back(i);
    return all;
}

} // namespace

// Qt Test runs each private slot as one test. A slot named X_data adds columns and named rows, and
// X is run once per row, reading the values with QFETCH.
class TestSheetDialogs : public QObject
{
    Q_OBJECT

private slots:
    // --- Windows date and time patterns -----------------------------------------------------

    void formatsWindowsPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("shown");

        // The 45 ms feed the zzz case, and the zero hour of midnight checks that it shows as 12
        // am.
        const QDateTime afternoon(QDate(2024, 3, 5), QTime(15, 7, 9, 45));
        const QDateTime midnight(QDate(2023, 11, 28), QTime(0, 5));
        QTest::newRow("grid date") << "d-mmm-yyyy" << afternoon << "5-Mar-2024";
        QTest::newRow("grid time") << "h:nn am/pm" << afternoon << "3:07 pm";
        QTest::newRow("midnight is 12 am") << "h:nn am/pm" << midnight << "12:05 am";
        QTest::newRow("capital marker") << "hh:nn AM/PM" << afternoon << "03:07 PM";
        QTest::newRow("a/p") << "h:nna/p" << afternoon << "3:07p";
        QTest::newRow("24 hours") << "hh:nn:ss" << afternoon << "15:07:09";
        // The same letter "m" means minutes right after an hour field and the month otherwise, as
        // the next row shows.
        QTest::newRow("m after h is minutes") << "h:mm" << afternoon << "15:07";
        QTest::newRow("m alone is the month") << "dd/mm/yy" << afternoon << "05/03/24";
        QTest::newRow("long names") << "dddd d mmmm yyyy" << afternoon << "Tuesday 5 March 2024";
        QTest::newRow("letters in any case") << "D-MMM-YYYY" << afternoon << "5-Mar-2024";
        // Text in single or double quotes is copied as it is, and a single quote inside double
        // quotes survives.
        QTest::newRow("quoted text") << "'at' h \"o'clock\"" << afternoon << "at 15 o'clock";
        QTest::newRow("milliseconds") << "ss.zzz" << afternoon << "09.045";
    }

    void formatsWindowsPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QDateTime, when);
        QFETCH(QString, shown);
        // A fixed US English locale keeps month names, day names and am/pm markers independent of
        // the machine running the test.
        QCOMPARE(formatWindowsDateTime(pattern, when, QLocale(QLocale::English, QLocale::UnitedStates)), shown);
    }

    // --- Pagination ---------------------------------------------------------------------------

    void bandsFitTheRoom_data()
    {
        QTest::addColumn<QList<double>>("sizes");
        QTest::addColumn<double>("room");
        QTest::addColumn<Bands>("bands");

        // Each size is one line; each expected band lists the 1-based numbers of the lines that
        // share a page.
        QTest::newRow("all fit") << QList<double>{10, 20, 30} << 100.0 << Bands{{1, 2, 3}};
        // 40 + 60 fills the room exactly and still fits; the 50 then starts a new band.
        QTest::newRow("exactly full") << QList<double>{40, 60, 50} << 100.0 << Bands{{1, 2}, {3}};
        QTest::newRow("one over") << QList<double>{40, 61} << 100.0 << Bands{{1}, {2}};
        // A line larger than the room gets a band of its own, and the line after it starts afresh.
        QTest::newRow("too large alone") << QList<double>{30, 250, 30} << 100.0 << Bands{{1}, {2}, {3}};
        QTest::newRow("too large first") << QList<double>{250, 30, 30} << 100.0 << Bands{{1}, {2, 3}};
        // No lines still give one empty band, not an empty list.
        QTest::newRow("nothing") << QList<double>{} << 100.0 << Bands{{}};
    }

    void bandsFitTheRoom()
    {
        QFETCH(QList<double>, sizes);
        QFETCH(double, room);
        QFETCH(Bands, bands);

        std::vector<SheetPagination::Line> lines;
        for (int i = 0; i < sizes.size(); ++i)
            lines.push_back({i + 1, sizes[i]});
        Bands got;
        for (const std::vector<int>& band : SheetPagination::bands(lines, room))
            got.append(QList<int>(band.begin(), band.end()));
        QCOMPARE(got, bands);
    }

    void pagesRunDownThenAcrossLeavingRoomForTheFixedCells()
    {
        // Rows of 40, 40 and 30 in 100 less a header of 30: the first alone, then two; columns of
        // 50 in 100 less a number column of 20: one per page.
        const std::vector<SheetPagination::Line> rows{{1, 40}, {2, 40}, {3, 30}};
        const std::vector<SheetPagination::Line> columns{{1, 50}, {2, 50}};
        // Arguments after the line lists are the room across and down (100, 100), then the number
        // column (20) and the header (30). Rows run fastest: pages 0 and 1 hold column 1, pages 2
        // and 3 hold column 2. 40 + 40 = 80 exceeds the 70 left, while 40 + 30 = 70 fits exactly.
        const std::vector<SheetPagination::Page> pages = SheetPagination::pages(rows, columns, 100, 100, 20, 30);
        QCOMPARE(pages.size(), 4u);
        const std::vector<std::vector<int>> rowsOf{{1}, {2, 3}, {1}, {2, 3}};
        const std::vector<std::vector<int>> columnsOf{{1}, {1}, {2}, {2}};
        for (std::size_t i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages[i].rows, rowsOf[i]);
            QCOMPARE(pages[i].columns, columnsOf[i]);
        }
    }

    // --- Printing -----------------------------------------------------------------------------

    void rowsThatDoNotFitContinueOnTheNextPage()
    {
        QTemporaryDir work;
        // Data rows 1 to 119 with columns 1 to 3: far too many rows for one A4 page, yet narrow
        // enough for one across.
        const SheetCells cells = sheet(120, 4);
        SheetPrinter printer(cells, printLayout(), shownOf(cells));
        const QString path = work.filePath(QStringLiteral("sheet.pdf"));
        auto pdf = writer(path, printer);

        const std::vector<SheetPrinter::Page> pages = printer.pages(*pdf);
        QVERIFY(pages.size() >= 2);
        for (const SheetPrinter::Page& page : pages) {
            // Every page repeats header row 0 and number column 0 ahead of its own lines.
            QCOMPARE(page.rows.front(), 0);
            QCOMPARE(page.columns, (std::vector<int>{0, 1, 2, 3}));
        }
        // Each data row appears exactly once, in order, across all pages.
        QCOMPARE(joined(pages, true), range(1, 119));

        // print returns the number of pages it printed, which must equal the count pages()
        // planned.
        QCOMPARE(printer.print(*pdf), int(pages.size()));
        // The writer is released before the file is opened, so its output is complete when read.
        pdf.reset();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString bytes = QString::fromLatin1(file.readAll());
        // Counts page objects in the PDF. The lookahead excludes "/Type /Pages", the node that
        // holds the page tree.
        QCOMPARE(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), int(pages.size()));
    }

    void columnsTooWideForThePageContinueOnFurtherPages_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void columnsTooWideForThePageContinueOnFurtherPages()
    {
        QFETCH(bool, landscape);
        QTemporaryDir work;
        // Ten columns of about 5 cm: an A4 page holds three across, five on its side.
        const SheetCells cells = sheet(4, 11, 200);
        SheetPrinter printer(cells, printLayout(landscape), shownOf(cells));
        auto pdf = writer(work.filePath(QStringLiteral("wide.pdf")), printer);

        const std::vector<SheetPrinter::Page> pages = printer.pages(*pdf);
        // Portrait splits the ten columns 3, 3, 3, 1 over 4 pages; landscape splits them 5, 5 over
        // 2.
        QCOMPARE(int(pages.size()), landscape ? 2 : 4);
        QCOMPARE(joined(pages, false), range(1, 10));
        for (const SheetPrinter::Page& page : pages) {
            QCOMPARE(page.columns.front(), 0);
            QCOMPARE(page.rows, (std::vector<int>{0, 1, 2, 3}));
        }
    }

    void wrappedTextsMakeRowsTaller()
    {
        QTemporaryDir work;
        // The cells are not const because they change after the printer is built; the second
        // pages() call must see the new texts.
        SheetCells cells = sheet(40, 3);
        SheetPrinter printer(cells, printLayout(), shownOf(cells));
        auto pdf = writer(work.filePath(QStringLiteral("wrap.pdf")), printer);
        // 39 short rows fit on a single page.
        QCOMPARE(printer.pages(*pdf).size(), 1u);

        for (int row = 1; row < 40; ++row)
            cells.setText(row, 2, QStringLiteral("a text far too long for one line of a narrow column"));
        const std::vector<SheetPrinter::Page> pages = printer.pages(*pdf);
        QVERIFY(pages.size() >= 2);
        QCOMPARE(joined(pages, true), range(1, 39));
    }

    void rowsHiddenByAQueryAreNotPrinted()
    {
        QTemporaryDir work;
        const SheetCells cells = sheet(8, 3);
        SheetPrinter printer(cells, printLayout(), shownOf(cells));
        // Flag i belongs to row i. Rows 0, 2 and 5 are true, and rows 6 and 7 lie past the list
        // and count as visible, giving {0, 2, 5, 6, 7}.
        printer.setVisibleRows({true, false, true, false, false, true});
        auto pdf = writer(work.filePath(QStringLiteral("query.pdf")), printer);
        const std::vector<SheetPrinter::Page> pages = printer.pages(*pdf);
        QCOMPARE(pages.size(), 1u);
        QCOMPARE(pages[0].rows, (std::vector<int>{0, 2, 5, 6, 7}));
    }

    void footerShowsDateTimeAndPage_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("footer");

        // The setting is split on "|". The words date, time and page become the print time in the
        // grid's formats and "Page n of m"; any other part is kept as typed.
        QTest::newRow("grid's") << "date|time|page" << QStringList{"5-Mar-2024", "3:07 pm", "Page 2 of 3"};
        QTest::newRow("text kept") << "Prices|page" << QStringList{"Prices", "Page 2 of 3"};
        // An empty setting gives no footer parts at all.
        QTest::newRow("none") << "" << QStringList{};
    }

    void footerShowsDateTimeAndPage()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, footer);
        const SheetCells cells = sheet(3, 3);
        SheetLayout layout;
        layout.pageFooter = setting;
        SheetPrinter printer(cells, layout, shownOf(cells));
        // A fixed print time and locale make the footer text reproducible.
        printer.setPrintTime(QDateTime(QDate(2024, 3, 5), QTime(15, 7)));
        printer.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // footer takes the page number and the page count, here page 2 of 3.
        QCOMPARE(printer.footer(2, 3), footer);
    }

    void previewOpensThroughPromptsInTheSheetsOrientation()
    {
        ScriptedPrompts prompts;
        const SheetCells cells = sheet(150, 4);
        SheetPrinter printer(cells, printLayout(true), shownOf(cells));
        int pageCount = -1;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        // Runs in place of the dialog's own loop. Any dialog that is not the preview is accepted;
        // the preview is rejected after being read.
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
            if (!preview)
                return int(QDialog::Accepted);
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            // Makes the widget lay out its pages now, so pageCount and orientation are current.
            widget->updatePreview();
            pageCount = widget->pageCount();
            orientation = widget->orientation();
            return int(QDialog::Rejected);
        });
        // preview passes the dialog's answer back, here the Rejected the lambda returned.
        QCOMPARE(printer.preview(nullptr), int(QDialog::Rejected));
        // Exactly one dialog was shown: the preview itself.
        QCOMPARE(prompts.dialogsRun, 1);
        // 150 rows cannot fit on one landscape page.
        QVERIFY(pageCount >= 2);
        // The preview follows the sheet's landscape layout rather than a default portrait printer.
        QCOMPARE(orientation, QPageLayout::Landscape);
    }

    // --- Row filter -----------------------------------------------------------------------------

    void filterComparesNumbersAsNumbersAndTextsWithoutCase_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accepted");

        using F = SheetRowFilter;
        // clang-format off
        QTest::newRow("equal numbers, other form") << int(F::Equals) << "3" << "3.00" << true;
        QTest::newRow("unequal numbers") << int(F::Equals) << "3" << "3.50" << false;
        QTest::newRow("equal texts, other case") << int(F::Equals) << "apple" << "Apple" << true;
        // The typed value is trimmed before the comparison.
        QTest::newRow("value's blanks dropped") << int(F::Equals) << " apple " << "Apple" << true;
        QTest::newRow("empty equals empty") << int(F::Equals) << "" << "" << true;
        QTest::newRow("not equal") << int(F::NotEquals) << "3" << "3.00" << false;
        QTest::newRow("not equal texts") << int(F::NotEquals) << "pear" << "Apple" << true;
        QTest::newRow("contains") << int(F::Contains) << "PP" << "Apple" << true;
        QTest::newRow("does not contain") << int(F::Contains) << "x" << "Apple" << false;
        // Contains compares texts even when both are numbers: "2.5" occurs inside "12.50".
        QTest::newRow("contains digits of a number") << int(F::Contains) << "2.5" << "12.50" << true;
        QTest::newRow("begins with") << int(F::BeginsWith) << "ap" << "Apple" << true;
        QTest::newRow("does not begin with") << int(F::BeginsWith) << "pl" << "Apple" << false;
        // Compared as texts, "9.00" would sort after "10"; numbers compare by value, so 9 is not
        // greater.
        QTest::newRow("9 is not greater than 10") << int(F::GreaterThan) << "10" << "9.00" << false;
        QTest::newRow("9 is less than 10") << int(F::LessThan) << "10" << "9.00" << true;
        QTest::newRow("negative") << int(F::LessThan) << "-1" << "-2.00" << true;
        QTest::newRow("exponent") << int(F::GreaterThan) << "1e3" << "1001.00" << true;
        // Texts are compared without case: "banana" sorts after "b" because it is longer with the
        // same start.
        QTest::newRow("greater text") << int(F::GreaterThan) << "b" << "Banana" << true;
        QTest::newRow("less text") << int(F::LessThan) << "b" << "apple" << true;
        // "abc" is not a number, so both are compared as texts, where letters sort after digits.
        QTest::newRow("text against number compares as text") << int(F::GreaterThan) << "10" << "abc" << true;
        QTest::newRow("equal is not greater") << int(F::GreaterThan) << "2" << "2.00" << false;
        // clang-format on
    }

    void filterComparesNumbersAsNumbersAndTextsWithoutCase()
    {
        QFETCH(int, condition);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(bool, accepted);
        // The filter looks at column 1, compares the shown text against the value, and reads
        // numbers with "." as the decimal separator.
        const SheetRowFilter filter(1, SheetRowFilter::Condition(condition), value, QStringLiteral("."));
        QCOMPARE(filter.accepts(shown), accepted);
    }

    void filterReadsTheSheetsDecimalSeparator()
    {
        // With "," as the separator, "2,5" reads as 2.5 and matches "2,50".
        const SheetRowFilter comma(1, SheetRowFilter::Equals, QStringLiteral("2,5"), QStringLiteral(","));
        QVERIFY(comma.accepts(QStringLiteral("2,50")));
        // A value typed with a dot is still read as 2.5 under a comma separator.
        const SheetRowFilter dot(1, SheetRowFilter::Equals, QStringLiteral("2.5"), QStringLiteral(","));
        QVERIFY(dot.accepts(QStringLiteral("2,50")));
        // "25,00" is 25, so the dot was not dropped as a group separator.
        QVERIFY(!dot.accepts(QStringLiteral("25,00")));
    }

    void filterKeepsTheHeaderRowAndLooksAtItsColumn()
    {
        SheetCells cells = sheet(5, 3);
        cells.setText(0, 2, QStringLiteral("Qty"));
        // Entry 0 is never used, because row 0 holds the header "Qty" and keeps it.
        const QStringList quantities{"", "4", "12", "7", "abc"};
        for (int row = 1; row < 5; ++row) {
            cells.setText(row, 2, quantities[row]);
            // Column 1 holds 99 in every row, so a filter reading the wrong column would pass each
            // row.
            cells.setText(row, 1, QStringLiteral("99"));
        }
        const SheetRowFilter filter(2, SheetRowFilter::GreaterThan, QStringLiteral("5"), QStringLiteral("."));
        // Row 0 is always kept. 4 fails, 12 and 7 pass, and "abc" passes because text against a
        // number compares as text.
        QCOMPARE(filter.visibleRows(5, shownOf(cells)), (std::vector<bool>{true, false, true, true, true}));
        // A default filter hides nothing, whatever the cells hold.
        QCOMPARE(SheetRowFilter().visibleRows(3, shownOf(cells)), (std::vector<bool>{true, true, true}));
    }

    // --- Query dialog ---------------------------------------------------------------------------

    void queryDialogGivesTheChosenFilter()
    {
        ScriptedPrompts prompts;
        SheetCells cells = sheet(4, 3);
        cells.setText(0, 2, QStringLiteral("Qty"));
        // The Qty column holds 3, 6 and 9.
        for (int row = 1; row < 4; ++row)
            cells.setText(row, 2, QString::number(row * 3));
        QString matches;
        QStringList columns;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            auto* column = child<QComboBox>(dialog, "cmbColumn");
            for (int i = 0; i < column->count(); ++i)
                columns << column->itemText(i);
            // Index 1 picks the second entry, column B with the header "Qty".
            column->setCurrentIndex(1);
            auto* condition = child<QComboBox>(dialog, "cmbCondition");
            // Conditions are found by their enum value stored as item data, not by their position
            // in the list.
            condition->setCurrentIndex(condition->findData(int(SheetRowFilter::GreaterThan)));
            child<QLineEdit>(dialog, "edtValue")->setText(QStringLiteral("4"));
            // Read after the fields change: 6 and 9 exceed 4, so the label must already have been
            // updated to 2 of 3 rows.
            matches = child<QLabel>(dialog, "lblMatches")->text();
            child<QPushButton>(dialog, "btnOK")->click();
            // Clicking OK closes the dialog with its result, which goes back to ask.
            return dialog.result();
        });
        const std::optional<SheetRowFilter> filter =
            SheetQueryDialog::ask(nullptr, cells, shownOf(cells), SheetRowFilter(), 1, QStringLiteral("."));
        // Column 0 is not offered. A column with a header shows "header (letter)"; one without
        // shows its letter only.
        QCOMPARE(columns, (QStringList{"A", "Qty (B)"}));
        QCOMPARE(matches, QStringLiteral("2 of 3 rows match."));
        QVERIFY(filter);
        // The returned filter equals one built by hand, with column 2, GreaterThan, "4" and ".".
        QCOMPARE(*filter, SheetRowFilter(2, SheetRowFilter::GreaterThan, QStringLiteral("4"), QStringLiteral(".")));
    }

    void queryDialogShowAllAndCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answered");
        QTest::newRow("show all") << "btnShowAll" << true;
        QTest::newRow("cancel") << "btnCancel" << false;
    }

    void queryDialogShowAllAndCancel()
    {
        QFETCH(QString, button);
        QFETCH(bool, answered);
        ScriptedPrompts prompts;
        const SheetCells cells = sheet(4, 3);
        // The current filter must fill the dialog when it opens.
        const SheetRowFilter current(2, SheetRowFilter::Contains, QStringLiteral("c2"), QStringLiteral("."));
        QString shownValue;
        int shownColumn = -1;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            shownValue = child<QLineEdit>(dialog, "edtValue")->text();
            // Column items carry their column number as data, so column B reads as 2.
            shownColumn = child<QComboBox>(dialog, "cmbColumn")->currentData().toInt();
            // The button name comes from the data row.
            child<QPushButton>(dialog, button.toLatin1().constData())->click();
            return dialog.result();
        });
        const std::optional<SheetRowFilter> filter =
            SheetQueryDialog::ask(nullptr, cells, shownOf(cells), current, 1, QStringLiteral("."));
        QCOMPARE(shownValue, QStringLiteral("c2"));
        QCOMPARE(shownColumn, 2);
        // Show all answers with a filter, while Cancel gives no answer.
        QCOMPARE(filter.has_value(), answered);
        if (answered)
            QVERIFY(!filter->isActive());
    }

    // --- Formula dialog -------------------------------------------------------------------------

    void formulaDialogShowsTheLiveResult_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("confirmable");

        // clang-format off
        QTest::newRow("arithmetic") << "=2+3*4" << "Result: 14.00" << true;
        QTest::newRow("reference") << "=A1*2" << "Result: 42.00" << true;
        // The name total is matched without regard to case: 21 + 1 = 22.
        QTest::newRow("cell name") << "=Total+1" << "Result: 22.00" << true;
        // sumrow adds the other cells of the formula's row 1: 21 + 10 = 31.
        QTest::newRow("aggregate of the cell's row") << "=sumrow" << "Result: 31.00" << true;
        QTest::newRow("the = may be left out") << "1+1" << "Result: 2.00" << true;
        // A math error still lets the formula be confirmed, with 0.00 as the cell's value.
        QTest::newRow("math error") << "=1/0" << "Math error: a value is out of range (such as a division by 0); "
                                       // clang-format on
                                       "the cell will show 0.00."
                                    << true;
        // Syntax errors disable OK; the number in the message names the kind of error.
        QTest::newRow("operand missing") << "=1+"
                                         << "Syntax error 3: a number, cell, name or \"(\" was expected (is every "
                                            "name spelt right?)."
                                         << false;
        // An unknown name gives the same message as a missing operand.
        QTest::newRow("unknown name") << "=nosuch*2"
                                      << "Syntax error 3: a number, cell, name or \"(\" was expected (is every name "
                                         "spelt right?)."
                                      << false;
        // clang-format off
        QTest::newRow("function without (") << "=SQRT 4" << "Syntax error 5: a function name must be followed by \"(\"."
                                            << false;
        QTest::newRow("unclosed") << "=(1+2" << "Syntax error 6: an operator or \")\" was expected." << false;
        // A bare "=" shows a hint instead of a result and cannot be confirmed.
        QTest::newRow("empty") << "=" << "Type a formula, such as =A1*2." << false;
        // clang-format on
    }

    void formulaDialogShowsTheLiveResult()
    {
        QFETCH(QString, formula);
        QFETCH(QString, result);
        QFETCH(bool, confirmable);

        // A1 = 21 and B1 = 10; the formula is C1's.
        FormulaValues values(4, 3);
        values.setValue(1, 1, 21);
        values.setValue(2, 1, 10);
        // Names are passed as "name=reference" entries, here total=A1.
        SheetFormulaDialog dialog(1, 3, QString(), values, {QStringLiteral("total=A1")}, QStringLiteral("."));
        child<QLineEdit>(dialog, "edtFormula")->setText(formula);
        // The result label is updated as soon as setText is called, without an event loop.
        QCOMPARE(child<QLabel>(dialog, "lblResult")->text(), result);
        QCOMPARE(child<QPushButton>(dialog, "btnOK")->isEnabled(), confirmable);
    }

    void formulaDialogStartsFromTheCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // clang-format off
        QTest::newRow("formula") << "=A1+1" << "=A1+1";
        // A number gets "=" put in front. Text that is not a number, or an empty cell, starts from
        // "=" alone.
        QTest::newRow("number") << "5" << "=5";
        QTest::newRow("text") << "Price" << "=";
        QTest::newRow("empty") << "" << "=";
        // clang-format on
    }

    void formulaDialogStartsFromTheCell()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        const FormulaValues values(3, 3);
        SheetFormulaDialog dialog(2, 2, text, values, {QStringLiteral("net=B2"), QStringLiteral("gross=C2")},
                                  QStringLiteral("."));
        QCOMPARE(child<QLineEdit>(dialog, "edtFormula")->text(), field);
        // The label names the cell, B2 for arguments 2 and 2, and the name of the entry that
        // refers to it.
        QCOMPARE(child<QLabel>(dialog, "lblCell")->text(), QStringLiteral("Cell B2 (net)"));
    }

    void formulaDialogInsertsAtTheCursor_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursor");

        // clang-format off
        QTest::newRow("function at the end") << "=1+" << 3 << 0 << "SQRT(x)" << "=1+SQRT()" << 8;
        QTest::newRow("function in the middle") << "=2*+1" << 3 << 0 << "ABS(x)" << "=2*ABS()+1" << 7;
        // A selection becomes the function's argument, with the cursor placed after the closing
        // bracket at 13.
        QTest::newRow("function around the selection") << "=1+2*3" << 3 << 3 << "ROUND(x)" << "=1+ROUND(2*3)" << 13;
        QTest::newRow("name at the cursor") << "=*2" << 1 << 0 << "pi" << "=pi*2" << 3;
        // A name entry shows its cell but inserts only the name, replacing the selected "B1".
        QTest::newRow("name replaces the selection") << "=A1+B1" << 4 << 2 << "total (D4)" << "=A1+total" << 9;
        // A cursor at 0 is moved past "=" before inserting, so the text becomes "=sumcol2" with
        // the cursor at 7.
        QTest::newRow("never before the =") << "=2" << 0 << 0 << "sumcol" << "=sumcol2" << 7;
        // An operator goes in with a blank on each side: "=7 MOD " is 7 characters.
        QTest::newRow("MOD") << "=7" << 2 << 0 << "a MOD b" << "=7 MOD " << 7;
        // clang-format on
    }

    void formulaDialogInsertsAtTheCursor()
    {
        QFETCH(QString, formula);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, entry);
        QFETCH(QString, result);
        QFETCH(int, cursor);

        const FormulaValues values(5, 5);
        // The list shows the reference "d4" as "total (D4)", which row "name at the cursor" in the
        // data above depends on.
        SheetFormulaDialog dialog(1, 1, formula, values, {QStringLiteral("total=d4")}, QStringLiteral("."));
        auto* field = child<QLineEdit>(dialog, "edtFormula");
        if (length > 0)
            field->setSelection(start, length);
        else
            field->setCursorPosition(start);
        auto* list = child<QListWidget>(dialog, "lstFunctions");
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        // Exactly one list item matches the entry, so the test cannot pick the wrong item.
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
        child<QPushButton>(dialog, "btnInsert")->click();
        QCOMPARE(field->text(), result);
        QCOMPARE(field->cursorPosition(), cursor);
    }

    void formulaDialogKeepsTheSelectionWhenTheListIsClicked()
    {
        const FormulaValues values(3, 3);
        SheetFormulaDialog dialog(1, 1, QStringLiteral("=1+2*3"), values, {}, QStringLiteral("."));
        // The dialog must be shown and active for a real click to move the focus.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Pending events are handled first, so the checks below see a settled dialog.
        QCoreApplication::processEvents();
        auto* field = child<QLineEdit>(dialog, "edtFormula");
        // The dialog opens with no text selected.
        QVERIFY(!field->hasSelectedText());
        field->setFocus();
        field->setSelection(3, 3);
        auto* list = child<QListWidget>(dialog, "lstFunctions");
        QListWidgetItem* sqrt = list->findItems(QStringLiteral("SQRT(x)"), Qt::MatchExactly).value(0);
        QVERIFY(sqrt);
        // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on
        // it.
        list->scrollToItem(sqrt);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(sqrt).center());
        QVERIFY(list->hasFocus());
        // Focus moved to the list and the visible selection is gone, yet Insert below must still
        // wrap "2*3", so the dialog keeps the range itself.
        QVERIFY(!field->hasSelectedText());
        child<QPushButton>(dialog, "btnInsert")->click();
        QCOMPARE(field->text(), QStringLiteral("=1+SQRT(2*3)"));
    }

    void formulaDialogGivesTheNewText()
    {
        ScriptedPrompts prompts;
        // Answers are used in order: the first edit call gets this one, the second gets the next.
        prompts.dialogAnswers.push_back([](QDialog& dialog) {
            // Typed without "=": the returned text gets it put in front.
            child<QLineEdit>(dialog, "edtFormula")->setText(QStringLiteral("B1*3"));
            child<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        prompts.dialogAnswers.push_back([](QDialog& dialog) {
            child<QLineEdit>(dialog, "edtFormula")->setText(QStringLiteral("=9"));
            // Cancel gives no text even though a new formula was typed.
            child<QPushButton>(dialog, "btnCancel")->click();
            return dialog.result();
        });
        const FormulaValues values(3, 3);
        QCOMPARE(SheetFormulaDialog::edit(nullptr, 1, 1, QStringLiteral("=1"), values, {}, QStringLiteral(".")),
                 std::optional<QString>(QStringLiteral("=B1*3")));
        QCOMPARE(SheetFormulaDialog::edit(nullptr, 1, 1, QStringLiteral("=1"), values, {}, QStringLiteral(".")),
                 std::nullopt);
    }

    // --- Cell names -----------------------------------------------------------------------------

    void cellNamesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("replacing");
        QTest::addColumn<QString>("problem"); // a part of the message; empty when accepted

        // clang-format off
        QTest::newRow("plain") << "grand" << "D12" << -1 << "";
        QTest::newRow("underscore and digits") << "net_2024" << "b3" << -1 << "";
        QTest::newRow("three letters and a number") << "abc1" << "A1" << -1 << "";
        // Blanks around both the name and the reference are dropped.
        QTest::newRow("blanks around") << "  gross " << " C2 " << -1 << "";
        QTest::newRow("empty name") << "" << "A1" << -1 << "Type a name";
        QTest::newRow("blank name") << "   " << "A1" << -1 << "Type a name";
        QTest::newRow("digit first") << "1st" << "A1" << -1 << "begins with a letter";
        QTest::newRow("underscore first") << "_x" << "A1" << -1 << "begins with a letter";
        QTest::newRow("blank inside") << "net total" << "A1" << -1 << "begins with a letter";
        // Only ASCII letters, digits and underscores are allowed, starting with a letter.
        QTest::newRow("not ASCII") << QStringLiteral("pr\u00e9") << "A1" << -1 << "begins with a letter";
        QTest::newRow("operator character") << "a-b" << "A1" << -1 << "begins with a letter";
        QTest::newRow("function") << "Sqrt" << "A1" << -1 << "function or operator";
        QTest::newRow("MOD") << "mod" << "A1" << -1 << "function or operator";
        // A name that reads as a cell reference is refused. "abc1" above is accepted because three
        // letters do not make a reference, as row "three letters" below shows.
        QTest::newRow("A1 reference") << "x1" << "A1" << -1 << "cell reference";
        QTest::newRow("two-letter reference") << "AB12" << "A1" << -1 << "cell reference";
        QTest::newRow("column-row reference") << "r5c2" << "A1" << -1 << "cell reference";
        QTest::newRow("pi") << "PI" << "A1" << -1 << "already give it a value";
        QTest::newRow("aggregate") << "SumRow" << "A1" << -1 << "already give it a value";
        QTest::newRow("duplicate in another case") << "TOTAL" << "A1" << -1 << "already used";
        // replacing is the index of the entry being changed. Entry 0 may keep its own name, even
        // in another case.
        QTest::newRow("its own name when changed") << "Total" << "A2" << 0 << "";
        QTest::newRow("another's name when changed") << "net" << "A2" << 0 << "already used";
        QTest::newRow("no reference") << "sum2" << "" << -1 << "Type the cell";
        // Row 0 is the header row, not a cell.
        QTest::newRow("header row") << "sum2" << "D0" << -1 << "not a cell reference";
        QTest::newRow("letters only") << "sum2" << "D" << -1 << "not a cell reference";
        QTest::newRow("three letters") << "sum2" << "ABC1" << -1 << "not a cell reference";
        QTest::newRow("trailing text") << "sum2" << "D12x" << -1 << "not a cell reference";
        QTest::newRow("column-row form") << "sum2" << "c2r5" << -1 << "not a cell reference";
        // clang-format on
    }

    void cellNamesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, reference);
        QFETCH(int, replacing);
        QFETCH(QString, problem);

        const QStringList entries{QStringLiteral("total=A1"), QStringLiteral("net=B1")};
        // A replacing of -1 checks a new entry against every existing one.
        const QString got = SheetCellNames::problem(name, reference, entries, replacing);
        if (problem.isEmpty()) {
            QCOMPARE(got, QString());
            // An accepted name reads in formulas as its cell.
            FormulaValues values(30, 30);
            // Reached only for accepted rows, where the reference always parses, so the result can
            // be dereferenced.
            const auto cell = parseA1Reference(reference.trimmed());
            values.setValue(cell->column, cell->row, 7);
            FormulaEvaluator evaluator(QStringLiteral("."));
            evaluator.setCellNames({SheetCellNames::join(name, reference)});
            // With the value 7 stored in the named cell, name*2 must give 14; the 30 by 30 values
            // cover D12.
            const FormulaResult result = evaluator.evaluate(name.trimmed() + QStringLiteral("*2"), 1, 1, values);
            QCOMPARE(result.outcome, FormulaResult::Value);
            QCOMPARE(double(result.value), 14.0);
        } else {
            QVERIFY2(got.contains(problem), qPrintable(got));
        }
    }

    void cellNameEntriesAreWrittenAsTheGridWritesThem()
    {
        // join trims both parts, writes the reference in upper case and drops the leading zero of
        // "012".
        QCOMPARE(SheetCellNames::join(QStringLiteral(" total "), QStringLiteral(" d012 ")),
                 QStringLiteral("total=D12"));
        // A text that is no reference is kept as typed.
        QCOMPARE(SheetCellNames::join(QStringLiteral("x"), QStringLiteral("zz?")), QStringLiteral("x=zz?"));
        // split trims the blanks on both sides of "=".
        const SheetCellNames::Entry entry = SheetCellNames::split(QStringLiteral(" total = D12 "));
        QCOMPARE(entry.name, QStringLiteral("total"));
        QCOMPARE(entry.reference, QStringLiteral("D12"));
    }

    void namesDialogAddsChangesAndRemoves()
    {
        ScriptedPrompts prompts;
        QStringList shown;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            auto* list = child<QTreeWidget>(dialog, "lstNames");
            auto* name = child<QLineEdit>(dialog, "edtName");
            auto* reference = child<QLineEdit>(dialog, "edtReference");
            auto click = [&dialog](const char* button) { child<QPushButton>(dialog, button)->click(); };

            // With nothing selected, Add makes a new entry instead of changing one.
            list->clearSelection();
            name->setText(QStringLiteral("net"));
            reference->setText(QStringLiteral("b2"));
            // New entries go at the end, with "b2" written as B2. The list becomes total, old,
            // net.
            click("btnAdd");
            list->setCurrentItem(list->topLevelItem(0));
            reference->setText(QStringLiteral("C3"));
            // Selecting total fills its name, so only the reference changes, to C3.
            click("btnChange");
            list->setCurrentItem(list->topLevelItem(1));
            // Item 1 is old=Z9, which is removed.
            click("btnRemove");
            list->clearSelection();
            name->setText(QStringLiteral("gross"));
            reference->setText(QStringLiteral("d4"));
            click("btnAdd");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                shown << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
            click("btnOK");
            return dialog.result();
        });
        const std::optional<QStringList> entries =
            SheetNamesDialog::edit(nullptr, {QStringLiteral("total=A1"), QStringLiteral("old=Z9")});
        QCOMPARE(entries, std::optional<QStringList>(QStringList{"total=C3", "net=B2", "gross=D4"}));
        QCOMPARE(shown, (QStringList{"total|C3", "net|B2", "gross|D4"}));
        // None of these steps showed a message.
        QVERIFY(prompts.messages.isEmpty());
    }

    void namesDialogRefusesBadEntries()
    {
        ScriptedPrompts prompts;
        QStringList during;
        prompts.dialogAnswers.push_back([&](QDialog& dialog) {
            auto* list = child<QTreeWidget>(dialog, "lstNames");
            auto* name = child<QLineEdit>(dialog, "edtName");
            auto* reference = child<QLineEdit>(dialog, "edtReference");
            list->clearSelection();
            name->setText(QStringLiteral("TOTAL"));
            reference->setText(QStringLiteral("B2"));
            // TOTAL is taken by total without regard to case, so Add shows message 0.
            child<QPushButton>(dialog, "btnAdd")->click();
            list->setCurrentItem(list->topLevelItem(0));
            reference->setText(QStringLiteral("B0"));
            // Row 0 is not a cell, so Change shows message 1.
            child<QPushButton>(dialog, "btnChange")->click();
            // Typed but not added: "OK" takes it in, or stays open when it is refused.
            child<QPushButton>(dialog, "btnOK")->click();
            // While the dialog stays open its result is still Rejected.
            during << QString::number(dialog.result());
            reference->setText(QStringLiteral("B7"));
            child<QPushButton>(dialog, "btnOK")->click();
            return dialog.result();
        });
        const std::optional<QStringList> entries = SheetNamesDialog::edit(nullptr, {QStringLiteral("total=A1")});
        QCOMPARE(during, QStringList{QString::number(QDialog::Rejected)});
        // The corrected reference is taken in as a change to the selected entry: total=B7.
        QCOMPARE(entries, std::optional<QStringList>(QStringList{"total=B7"}));
        QCOMPARE(prompts.messages.size(), 3);
        QCOMPARE(prompts.messages[0].text, QStringLiteral("The name \"TOTAL\" is already used."));
        QCOMPARE(prompts.messages[1].text, QStringLiteral("\"B0\" is not a cell reference such as B3."));
        QCOMPARE(prompts.messages[2].text, QStringLiteral("\"B0\" is not a cell reference such as B3."));
    }

    void namesDialogCancelled()
    {
        ScriptedPrompts prompts;
        // No answer is queued, yet the dialog still counts as run and the test expects no entries
        // back.
        QCOMPARE(SheetNamesDialog::edit(nullptr, {QStringLiteral("total=A1")}), std::nullopt);
        QCOMPARE(prompts.dialogsRun, 1);
    }
};

// QTEST_MAIN supplies main, creating the application object before the slots run. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSheetDialogs)
#include "tst_sheetdialogs.moc"
