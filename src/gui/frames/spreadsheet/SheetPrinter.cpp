/*
 * Prints a sheet by measuring it on the target device and then painting page by page. layOut()
 * scales sheet pixels from 96 dpi to the device, reserves bands for the title and footer, measures
 * each visible row's height from its wrapped text, and hands the rows and columns to
 * SheetPagination. print() and pages() each lay out afresh, so both see the device's current page
 * size and margins. paintPage() puts row 0 and column 0 before each page's own rows and columns,
 * so the header row and the number column repeat on every page. The footer needs the page count,
 * which is known only after the whole layout.
 */
#include "SheetPrinter.h"

#include "types/common/WindowsDateFormat.h"

#include "gui/Prompts.h"
#include "types/common/DelphiColor.h"
#include "types/spreadsheet/FormulaNumber.h"
#include "types/spreadsheet/FormulaReference.h"
#include "types/spreadsheet/SheetFormulaGrid.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace nw::gui {

namespace {

// One sheet pixel is 1/96 inch on paper.
constexpr double sheetDpi = 96.0;
constexpr double millimetresPerInch = 25.4;
// Room between the text and the cell's edges, in sheet pixels.
constexpr double cellPaddingX = 2.0;
constexpr double cellPaddingY = 1.0;
// Room between the grid and the footer line, in millimetres.
constexpr double footerGap = 2.0;
// Used when a size setting is 0 or below.
constexpr int fallbackPoints = 8;

// Turns millimetres into device pixels: 2 mm at 1200 dpi is 2 * 1200 / 25.4, about 94.5 pixels.
double millimetres(double value, double dpi)
{
    return value * dpi / millimetresPerInch;
}

// An empty family falls back to Arial, a size of 0 or below to 8 points.
QFont fontOf(const QString& family, int points, bool bold)
{
    QFont font(family.isEmpty() ? QStringLiteral("Arial") : family, points > 0 ? points : fallbackPoints);
    font.setBold(bold);
    return font;
}

// Measuring and painting use the same wrap and vertical centring, so a row measured tall enough is
// also painted without cutting lines.
constexpr int textFlags(Qt::Alignment alignment)
{
    return int(alignment) | Qt::AlignVCenter | Qt::TextWordWrap;
}

} // namespace

// The footer uses the system locale unless setLocale() replaces it.
SheetPrinter::SheetPrinter(const SheetCells& cells, const SheetLayout& layout, SheetDisplayText displayText)
    : cells_(cells), layout_(layout), displayText_(std::move(displayText)), locale_(QLocale::system())
{
}

void SheetPrinter::setUpPage(QPagedPaintDevice& device) const
{
    device.setPageOrientation(layout_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QMarginsF current = device.pageLayout().margins(QPageLayout::Millimeter);
    // A setting above 0 is taken in millimetres; 0 or below keeps the margin the device already
    // has on that side.
    const auto side = [](int setting, double kept) { return setting > 0 ? double(setting) : kept; };
    device.setPageMargins(QMarginsF(side(layout_.leftMargin, current.left()), side(layout_.topMargin, current.top()),
                                    side(layout_.rightMargin, current.right()),
                                    side(layout_.bottomMargin, current.bottom())),
                          QPageLayout::Millimeter);
    // Only a QPrinter has a document name; the job title wins over the page title, and "Sheet" is
    // used when both are empty.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        QString name = layout_.jobTitle.isEmpty() ? layout_.pageTitle : layout_.jobTitle;
        printer->setDocName(name.isEmpty() ? QStringLiteral("Sheet") : name);
    }
}

bool SheetPrinter::rowVisible(int row) const
{
    // Row 0 always prints, and rows past the end of the filter list count as shown.
    return row == 0 || row >= int(visibleRows_.size()) || visibleRows_[std::size_t(row)];
}

// Column 0 is left out; when every other header cell is blank, paintPage() prints column letters
// there instead.
bool SheetPrinter::headerRowEmpty() const
{
    for (int column = 1; column < cells_.columnCount(); ++column) {
        if (!cellText(0, column).isEmpty())
            return false;
    }
    return true;
}

QString SheetPrinter::cellText(int row, int column) const
{
    // Without a display function, the stored text prints, formulas as written.
    return displayText_ ? displayText_(row, column) : cells_.text(row, column);
}

bool SheetPrinter::isRightAligned(int row, int column) const
{
    // In the header row or number column only column 0 counts as right-aligned; paintPage()
    // centres row 0 anyway, so this only affects the row numbers.
    if (row == 0 || column == 0)
        return column == 0;
    if (!layout_.numbersRightAligned)
        return false;
    // Decided from the stored text, not the shown value, so a formula aligns right whatever it
    // displays.
    const QString text = cells_.text(row, column);
    return isFormulaText(text) || parseCellNumber(text).has_value();
}

QStringList SheetPrinter::footer(int page, int pageCount) const
{
    // A time set by setPrintTime() makes every page show the same moment; otherwise each call
    // reads the clock.
    const QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    QStringList parts;
    if (layout_.pageFooter.isEmpty())
        return parts;
    // Keys are matched trimmed and case-insensitively; other parts are kept exactly as written.
    // "Date|Page" gives the date and "Page 2 of 5".
    for (const QString& part : layout_.pageFooter.split(QLatin1Char('|'))) {
        const QString key = part.trimmed().toLower();
        if (key == QLatin1String("date"))
            parts << formatWindowsDateTime(layout_.dateFormat, when, locale_);
        else if (key == QLatin1String("time"))
            parts << formatWindowsDateTime(layout_.timeFormat, when, locale_);
        else if (key == QLatin1String("page"))
            parts << QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
        else
            parts << part;
    }
    return parts;
}

SheetPrinter::Geometry SheetPrinter::layOut(const QPaintDevice& device) const
{
    Geometry g;
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    // A device at 600 dpi gives a scale of 6.25, so a 100-pixel column is 625 device pixels wide.
    g.scaleX = dpiX / sheetDpi;
    g.scaleY = dpiY / sheetDpi;
    g.cellFont = fontOf(layout_.fontName, layout_.fontSize, false);
    g.headerFont = fontOf(layout_.fontName, layout_.fontSize, true);
    g.titleFont = fontOf(layout_.fontName, layout_.headerSize, true);
    g.footerFont = fontOf(layout_.fontName, layout_.footerSize, false);

    // QFontMetricsF takes a non-const device; it is used here only to measure text.
    QPaintDevice* metricsDevice = const_cast<QPaintDevice*>(&device);
    const QRectF page(0, 0, device.width(), device.height());
    double top = page.top();
    // The title band is one line high, followed by its margin in millimetres.
    if (!layout_.pageTitle.isEmpty()) {
        const double height = QFontMetricsF(g.titleFont, metricsDevice).height();
        g.title = QRectF(page.left(), top, page.width(), height);
        top += height + millimetres(std::max(layout_.pageTitleMargin, 0), dpiY);
    }
    double bottom = page.bottom();
    // The footer band sits at the bottom of the page, with a 2 mm gap above it.
    if (!layout_.pageFooter.isEmpty()) {
        const double height = QFontMetricsF(g.footerFont, metricsDevice).height();
        g.footer = QRectF(page.left(), bottom - height, page.width(), height);
        bottom -= height + millimetres(footerGap, dpiY);
    }
    // Clamped to 0 when the title and footer together fill the page.
    g.body = QRectF(page.left(), top, page.width(), std::max(0.0, bottom - top));

    const QFontMetricsF cellMetrics(g.cellFont, metricsDevice);
    const QFontMetricsF headerMetrics(g.headerFont, metricsDevice);
    // With an indent of 3 at scale 1, the left padding is 5 and the total horizontal padding 7.
    const double paddingLeft = (cellPaddingX + std::max(layout_.leftCellIndent, 0)) * g.scaleX;
    const double paddingX = paddingLeft + cellPaddingX * g.scaleX;
    const double paddingY = 2 * cellPaddingY * g.scaleY;

    const int columns = cells_.columnCount();
    const int rows = cells_.rowCount();
    g.widths.assign(std::size_t(columns), 0.0);
    // Negative stored widths count as 0, which pagination and painting then skip.
    for (int column = 0; column < columns; ++column)
        g.widths[std::size_t(column)] = std::max(0, cells_.columnWidth(column)) * g.scaleX;
    // The row numbers always fit: a narrow number column is widened for them.
    if (columns > 0 && rows > 1)
        g.widths[0] = std::max(g.widths[0], cellMetrics.horizontalAdvance(cellText(rows - 1, 0)) + paddingX);

    g.heights.assign(std::size_t(rows), 0.0);
    // Hidden rows keep a height of 0. A shown row is as tall as its stored height or its tallest
    // wrapped cell plus padding, whichever is more.
    for (int row = 0; row < rows; ++row) {
        if (!rowVisible(row))
            continue;
        const QFontMetricsF& metrics = row == 0 ? headerMetrics : cellMetrics;
        double height = std::max(0, cells_.rowHeight(row)) * g.scaleY;
        for (int column = 0; column < columns; ++column) {
            const double width = g.widths[std::size_t(column)] - paddingX;
            const QString text = cellText(row, column);
            if (text.isEmpty() || width <= 0)
                continue;
            // The near-endless height leaves only the column width to limit the text, so the
            // rectangle gives the full wrapped height.
            const QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e9), textFlags(Qt::AlignLeft), text);
            height = std::max(height, needed.height() + paddingY);
        }
        g.heights[std::size_t(row)] = height;
    }

    // Row 0 and column 0 are not paginated; they go in as the fixed sizes repeated on each page,
    // and zero-size lines are left out.
    std::vector<SheetPagination::Line> rowLines;
    for (int row = 1; row < rows; ++row) {
        if (rowVisible(row) && g.heights[std::size_t(row)] > 0)
            rowLines.push_back({row, g.heights[std::size_t(row)]});
    }
    std::vector<SheetPagination::Line> columnLines;
    for (int column = 1; column < columns; ++column) {
        if (g.widths[std::size_t(column)] > 0)
            columnLines.push_back({column, g.widths[std::size_t(column)]});
    }
    const double fixedWidth = columns > 0 ? g.widths[0] : 0.0;
    const double fixedHeight = rows > 0 ? g.heights[0] : 0.0;
    g.pages = SheetPagination::pages(rowLines, columnLines, g.body.width(), g.body.height(), fixedWidth, fixedHeight);
    return g;
}

// Uses the same layout as print(), so the pages listed match the pages printed on this device.
std::vector<SheetPrinter::Page> SheetPrinter::pages(const QPaintDevice& device) const
{
    const Geometry geometry = layOut(device);
    std::vector<Page> result;
    const int count = int(geometry.pages.size());
    for (int i = 0; i < count; ++i) {
        const SheetPagination::Page& laid = geometry.pages[std::size_t(i)];
        Page page;
        // Row 0 and column 0 lead each page, as paintPage() does when painting.
        page.rows.push_back(0);
        page.rows.insert(page.rows.end(), laid.rows.begin(), laid.rows.end());
        page.columns.push_back(0);
        page.columns.insert(page.columns.end(), laid.columns.begin(), laid.columns.end());
        page.footer = footer(i + 1, count);
        result.push_back(std::move(page));
    }
    return result;
}

int SheetPrinter::print(QPagedPaintDevice& device) const
{
    const Geometry geometry = layOut(device);
    QPainter painter;
    // A device that cannot be painted on prints nothing and gives 0.
    if (!painter.begin(&device))
        return 0;
    const int count = int(geometry.pages.size());
    for (int i = 0; i < count; ++i) {
        // The device starts on its first page; a new one is opened only before each further page.
        if (i > 0)
            device.newPage();
        paintPage(painter, geometry, geometry.pages[std::size_t(i)], i + 1);
    }
    painter.end();
    return count;
}

void SheetPrinter::paintPage(QPainter& painter, const Geometry& g, const SheetPagination::Page& page, int number) const
{
    if (!g.title.isEmpty()) {
        painter.setFont(g.titleFont);
        painter.drawText(g.title, Qt::AlignCenter | Qt::TextSingleLine, layout_.pageTitle);
    }

    std::vector<int> rows{0};
    rows.insert(rows.end(), page.rows.begin(), page.rows.end());
    std::vector<int> columns{0};
    columns.insert(columns.end(), page.columns.begin(), page.columns.end());

    // Checked once per page, as the header row is the same on every page.
    const bool lettersInHeader = headerRowEmpty();
    const QColor band = colorFromStored(layout_.bandColour, QColor(0xCC, 0xDD, 0xEE));
    // An interval of 0 or below counts as 1.
    const int bandInterval = std::max(layout_.bandInterval, 1);
    const double paddingLeft = (cellPaddingX + std::max(layout_.leftCellIndent, 0)) * g.scaleX;
    const double paddingRight = cellPaddingX * g.scaleX;
    const double paddingY = cellPaddingY * g.scaleY;
    // The line is 0.75 sheet pixels scaled to the device, but never thinner than one device pixel.
    const QPen border(Qt::black, std::max(1.0, 0.75 * g.scaleX));

    double y = g.body.top();
    for (const int row : rows) {
        const double height = g.heights[std::size_t(row)];
        // Hidden rows have height 0 and take no room.
        if (height <= 0)
            continue;
        double x = g.body.left();
        for (const int column : columns) {
            const double width = g.widths[std::size_t(column)];
            if (width <= 0)
                continue;
            // x moves on before the clipping check, so a cell cut off at the page edge still
            // pushes the next one further right.
            const QRectF cell(x, y, width, height);
            x += width;
            const QRectF visible = cell.intersected(g.body);
            if (visible.isEmpty())
                continue;
            // Bands follow sheet row numbers, not printed positions: with interval 3, rows 3, 6
            // and 9 are shaded even when rows between them are hidden.
            if (layout_.bandsShown && row > 0 && column > 0 && row % bandInterval == 0)
                painter.fillRect(visible, band);
            QString text = cellText(row, column);
            if (row == 0 && column > 0 && lettersInHeader)
                text = columnName(column);
            if (!text.isEmpty()) {
                painter.save();
                painter.setClipRect(visible);
                painter.setFont(row == 0 ? g.headerFont : g.cellFont);
                // Padding is taken from the cell rectangle, not the clipped one, so text in a
                // column cut at the edge keeps its place.
                const QRectF inner = cell.adjusted(paddingLeft, paddingY, -paddingRight, -paddingY);
                const Qt::Alignment alignment = row == 0                      ? Qt::AlignHCenter
                                                : isRightAligned(row, column) ? Qt::AlignRight
                                                                              : Qt::AlignLeft;
                painter.drawText(inner, textFlags(alignment), text);
                painter.restore();
            }
            // The whole cell rectangle is drawn, so neighbouring cells share their lines.
            if (layout_.singleBorder) {
                painter.save();
                painter.setPen(border);
                painter.setBrush(Qt::NoBrush);
                // The outer lines lie on the edge of the body: half of them is outside.
                const double reach = border.widthF();
                painter.setClipRect(g.body.adjusted(-reach, -reach, reach, reach));
                painter.drawRect(cell);
                painter.restore();
            }
        }
        y += height;
    }

    if (!g.footer.isEmpty()) {
        const QStringList parts = footer(number, int(g.pages.size()));
        painter.setFont(g.footerFont);
        const int count = int(parts.size());
        // Three parts across 900 pixels get slots of 300 each.
        const double slot = g.footer.width() / std::max(count, 1);
        for (int i = 0; i < count; ++i) {
            // One part centred; otherwise the first at the left, the last at the right, the rest
            // centred in their share of the line.
            Qt::Alignment alignment = Qt::AlignHCenter;
            if (count > 1 && i == 0)
                alignment = Qt::AlignLeft;
            else if (count > 1 && i == count - 1)
                alignment = Qt::AlignRight;
            const QRectF place(g.footer.left() + i * slot, g.footer.top(), slot, g.footer.height());
            painter.drawText(place, int(alignment) | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
        }
    }
}

int SheetPrinter::preview(QWidget* parent) const
{
    // The page settings are applied before the dialog opens, so the preview starts with the
    // sheet's orientation and margins.
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("SheetPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview asks for a repaint whenever its settings change; each call lays the sheet out
    // again for the printer as it then stands.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* target) { print(*target); });
    return Prompts::instance().execDialog(dialog);
}

} // namespace nw::gui
