/*
 * Builds the calendar report dialog and turns the entries into one table, which it can show,
 * preview, print or export. The constructor builds the controls and then calls refresh once. After
 * that, each change of the date range, the column list or the sort calls refresh again. Refresh
 * rebuilds rows_ from entries_, sorts them and refills the table model. Preview, printing and PDF
 * export all call setUpPage and then render, which measures a Layout for the device and paints it
 * page by page from the same rows_ and chosenColumns() the table uses. CSV export hands rows_ and
 * the chosen columns to calendarReportCsv and writeExchangeFile.
 */
#include "CalendarReportWindow.h"

#include "gui/ExportPlace.h"
#include "gui/Prompts.h"
#include "gui/widgets/DateTimeField.h"
#include "types/common/ExchangeFile.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nw::gui {

namespace {

using Column = CalendarReportColumn;

// The heading of every warning this dialog shows from printing or exporting.
const QString messageTitle = QStringLiteral("Nodewright");
// Set on all four sides by setUpPage before anything is measured.
constexpr double pageMargin = 15.0; // millimetres
// Header cells use bodyPoints in bold, table cells use it plain, and the title uses titlePoints in
// bold.
constexpr int bodyPoints = 9;
constexpr int titlePoints = 14;
// Room around a cell's text and below the title, in points.
constexpr double cellPadding = 3.0;
// Also separates the body from the page footer, so the body loses two gaps in height.
constexpr double titleGap = 6.0;
// A column is never laid out wider than this many average characters, so that one long
// description leaves room for the others.
constexpr int widestColumnCharacters = 40;
// More columns than this rarely fit across a portrait page.
constexpr int portraitColumns = 6;

// These start checked and head the column list. There are six of them, no more than
// portraitColumns, so the default report prints in portrait.
const QList<Column> defaultColumns{Column::Name,      Column::Type,    Column::DateStart,
                                   Column::TimeStart, Column::TimeEnd, Column::Status};

// What one page layout of the report needs, measured for the device painted on.
struct Layout
{
    // Fonts and rectangles are in the device's units, so a Layout is only good for the device it
    // was measured on.
    QFont titleFont;
    QFont headerFont;
    QFont bodyFont;
    QRectF titleRect;
    QRectF bodyRect;
    QRectF footerRect;
    // One height serves both the header row and the table rows: the taller of the two fonts, plus
    // padding above and below.
    double rowHeight = 0;
    double padding = 0;
    // One width per header column, in the same order as the headers and as each row of cells.
    std::vector<double> widths;
    // Table rows per page, not counting the repeated header row.
    int rowsPerPage = 1;
    int pageCount = 1;
};

// Starts from a default QFont, so only the size and the weight differ from the application font.
QFont fontOf(int points, bool bold)
{
    QFont font;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Measures with the device's own font metrics and resolution, so sizes in points come out right on
// a screen, a printer or a PDF. Points become device units through logicalDpiY / 72. At 1200 dpi,
// for example, the 3-point padding is 50 units.
Layout layOut(QPaintDevice& device, const QStringList& headers, const QList<QStringList>& cells)
{
    Layout l;
    l.titleFont = fontOf(titlePoints, true);
    l.headerFont = fontOf(bodyPoints, true);
    l.bodyFont = fontOf(bodyPoints, false);
    const double pointsToDevice = device.logicalDpiY() / 72.0;
    l.padding = cellPadding * pointsToDevice;
    const QFontMetricsF title(l.titleFont, &device);
    const QFontMetricsF header(l.headerFont, &device);
    const QFontMetricsF body(l.bodyFont, &device);

    // The title sits at the top of the page and the footer at the bottom. The body takes what is
    // left between them, and its height is never negative.
    const QRectF page(0, 0, device.width(), device.height());
    l.titleRect = QRectF(page.left(), page.top(), page.width(), title.height());
    l.footerRect = QRectF(page.left(), page.bottom() - body.height(), page.width(), body.height());
    const double top = l.titleRect.bottom() + titleGap * pointsToDevice;
    const double bottom = l.footerRect.top() - titleGap * pointsToDevice;
    l.bodyRect = QRectF(page.left(), top, page.width(), std::max(0.0, bottom - top));
    l.rowHeight = std::max(header.height(), body.height()) + 2 * l.padding;

    // The cap applies to cell texts only, so a header's own width is never cut. With an average
    // character 5 units wide, no cell widens its column past 200.
    const double widest = body.averageCharWidth() * widestColumnCharacters;
    double total = 0;
    for (int column = 0; column < headers.size(); ++column) {
        double width = header.horizontalAdvance(headers[column]);
        for (const QStringList& row : cells)
            width = std::max(width, std::min(widest, body.horizontalAdvance(row[column])));
        l.widths.push_back(width + 2 * l.padding);
        total += l.widths.back();
    }
    // Shrinks all columns in proportion, so they keep their relative widths. If the total is 1.5
    // times the body width, each column becomes two thirds as wide, and paintRow then elides text
    // that no longer fits.
    if (total > l.bodyRect.width()) {
        for (double& width : l.widths)
            width *= l.bodyRect.width() / total;
    }
    // The header row is repeated on every page; at least one table row goes on each all the same.
    l.rowsPerPage = std::max(1, int(l.bodyRect.height() / l.rowHeight) - 1);
    // Rounds up. With 50 rows at 24 per page, (50 + 23) / 24 gives 3 pages. No rows at all still
    // gives one page, which carries only the header.
    l.pageCount = std::max(1, int((cells.size() + l.rowsPerPage - 1) / l.rowsPerPage));
    return l;
}

// Elides with the painter's current font, so the caller sets the header or body font before
// calling. Widths are read by column index, so texts should have one entry per laid-out column.
// Each cell is framed with the painter's pen.
void paintRow(QPainter& painter, const Layout& l, double y, const QStringList& texts)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    double x = l.bodyRect.left();
    for (int column = 0; column < texts.size(); ++column) {
        const double width = l.widths[std::size_t(column)];
        const QRectF cell(x, y, width, l.rowHeight);
        // Padding is taken off the left and right only; vertical centring uses the rest of the
        // row's height.
        const QRectF inner = cell.adjusted(l.padding, 0, -l.padding, 0);
        painter.drawRect(cell);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(texts[column], Qt::ElideRight, inner.width()));
        x += width;
    }
}

// `page` counts from 0. Page p shows rows p * rowsPerPage up to the next page's first row or the
// end of cells. With 24 per page, page 2 holds rows 48 to 71.
void paintPage(QPainter& painter, const Layout& l, const QString& title, const QStringList& headers,
               const QList<QStringList>& cells, int page)
{
    painter.setFont(l.titleFont);
    painter.drawText(l.titleRect, Qt::AlignCenter | Qt::TextSingleLine, title);

    painter.setFont(l.headerFont);
    double y = l.bodyRect.top();
    paintRow(painter, l, y, headers);
    painter.setFont(l.bodyFont);
    const qsizetype first = qsizetype(page) * l.rowsPerPage;
    const qsizetype end = std::min(cells.size(), first + l.rowsPerPage);
    for (qsizetype row = first; row < end; ++row) {
        y += l.rowHeight;
        paintRow(painter, l, y, cells[row]);
    }
    // Still drawn in the body font set for the rows above; the page number shown is one-based.
    painter.drawText(l.footerRect, Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(l.pageCount));
}

// autoDefault is off, so focusing one of these buttons does not make it the default button that
// Enter presses.
QPushButton* namedButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The controls must exist before refresh, because refresh reads the dates, the sort choosers and
// the column list.
CalendarReportWindow::CalendarReportWindow(std::vector<TCalNodeData> entries, const QString& caption, QWidget* parent)
    : QDialog(parent), entries_(std::move(entries))
{
    setObjectName(QStringLiteral("frmCalendarReport"));
    setWindowTitle(QStringLiteral("Calendar Report"));
    buildControls(caption);
    refresh();
}

// The range starts as the current month. daysInMonth() makes the last date the 30th in April, or
// the 29th in a leap-year February.
void CalendarReportWindow::buildControls(const QString& caption)
{
    const QDate today = QDate::currentDate();
    first_ = new DateTimeField(DateTimeField::Kind::Date, this);
    first_->setObjectName(QStringLiteral("deFirst"));
    first_->setDate(QDate(today.year(), today.month(), 1));
    last_ = new DateTimeField(DateTimeField::Kind::Date, this);
    last_->setObjectName(QStringLiteral("deLast"));
    last_->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    for (DateTimeField* edit : {first_, last_}) {
        // Both dates show in the short date format of the field's locale. Any change to either
        // date rebuilds the rows.
        edit->setDisplayFormat(edit->locale().dateFormat(QLocale::ShortFormat));
        connect(edit, &DateTimeField::valueChanged, this, &CalendarReportWindow::refresh);
    }
    // The default title is the calendar item's caption followed by " — Calendar"; the user may
    // edit it before printing or exporting.
    title_ = new QLineEdit(caption + QStringLiteral(" — Calendar"), this);
    title_->setObjectName(QStringLiteral("edTitle"));

    auto* settings = new QFormLayout;
    auto* range = new QHBoxLayout;
    range->addWidget(first_);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(last_);
    range->addStretch();
    // A row of several fields gets no mnemonic from the form: the label points at the first date.
    auto* from = new QLabel(QStringLiteral("&From:"), this);
    from->setBuddy(first_);
    settings->addRow(from, range);
    settings->addRow(QStringLiteral("&Title:"), title_);
    settings->addRow(QStringLiteral("&Sort by:"), buildSortChooser());

    model_ = new QStandardItemModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tvReport"));
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();

    auto* middle = new QHBoxLayout;
    middle->addWidget(buildColumnChooser());
    middle->addWidget(table_, 1);

    auto* buttons = new QDialogButtonBox(this);
    // Each action button goes into the box's action role. Its clicked signal goes either to a
    // member slot or to a lambda, which is why `slot` is a template parameter.
    const auto add = [&](const QString& text, const char* name, auto slot) {
        QPushButton* button = namedButton(text, name, this);
        buttons->addButton(button, QDialogButtonBox::ActionRole);
        connect(button, &QPushButton::clicked, this, slot);
    };
    add(QStringLiteral("Pre&view"), "btnPreview", &CalendarReportWindow::preview);
    add(QStringLiteral("&Print"), "btnPrint", &CalendarReportWindow::print);
    add(QStringLiteral("Export P&DF"), "btnExportPdf", [this] { chooseAndExport(true); });
    add(QStringLiteral("Export &CSV"), "btnExportCsv", [this] { chooseAndExport(false); });
    // The standard Close button has the reject role, so clicking it emits rejected, which closes
    // the dialog through reject.
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    resize(900, 560);
}

// Each list item stores its column's index under Qt::UserRole. The check box decides whether the
// column is shown, and the item's place in the list decides its order. InternalMove lets the user
// reorder by dragging within the list.
QWidget* CalendarReportWindow::buildColumnChooser()
{
    auto* box = new QWidget(this);
    columns_ = new QListWidget(box);
    columns_->setObjectName(QStringLiteral("lwColumns"));
    columns_->setDragDropMode(QAbstractItemView::InternalMove);
    columns_->setDefaultDropAction(Qt::MoveAction);
    // Indexed by column number, so names[column] is that column's title.
    const QStringList& names = calendarReportColumnTitles();
    // The default columns come first, in their order, so that the list shows the table's order.
    QList<int> order;
    for (const Column column : defaultColumns)
        order << int(column);
    for (int column = 0; column < names.size(); ++column) {
        if (!order.contains(column))
            order << column;
    }
    // The flags leave out ItemIsEditable and ItemIsDropEnabled. Titles cannot be renamed, and a
    // drop lands between items rather than on one.
    for (const int column : order) {
        auto* item = new QListWidgetItem(names[column], columns_);
        item->setData(Qt::UserRole, column);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(defaultColumns.contains(Column(column)) ? Qt::Checked : Qt::Unchecked);
    }
    // Fires when a check box is toggled, and also when an item's data changes.
    connect(columns_, &QListWidget::itemChanged, this, &CalendarReportWindow::refresh);
    // A drag removes and inserts rows; the table follows once the drop is done.
    connect(columns_->model(), &QAbstractItemModel::rowsMoved, this, &CalendarReportWindow::refresh,
            Qt::QueuedConnection);
    // Up and Down also insert rows, so they queue a second refresh after their own direct one.
    connect(columns_->model(), &QAbstractItemModel::rowsInserted, this, &CalendarReportWindow::refresh,
            Qt::QueuedConnection);

    auto* up = namedButton(QStringLiteral("&Up"), "btnUp", box);
    auto* down = namedButton(QStringLiteral("Do&wn"), "btnDown", box);
    // -1 moves the current column one place up the list; 1 moves it one place down.
    connect(up, &QPushButton::clicked, this, [this] { moveCurrentColumn(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrentColumn(1); });
    auto* moves = new QHBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Columns:"), box));
    layout->addWidget(columns_, 1);
    layout->addLayout(moves);
    return box;
}

// The items are added in column order, so an item's index equals its column number. That is why
// DateStart can be selected by its enum value.
QWidget* CalendarReportWindow::buildSortChooser()
{
    auto* box = new QWidget(this);
    sortColumn_ = new QComboBox(box);
    sortColumn_->setObjectName(QStringLiteral("cbSortBy"));
    const QStringList& names = calendarReportColumnTitles();
    for (int column = 0; column < names.size(); ++column)
        sortColumn_->addItem(names[column], column);
    sortColumn_->setCurrentIndex(int(Column::DateStart));
    sortOrder_ = new QComboBox(box);
    sortOrder_->setObjectName(QStringLiteral("cbSortOrder"));
    // The order is stored as the int of Qt::SortOrder; refresh compares it with DescendingOrder.
    sortOrder_->addItem(QStringLiteral("Ascending"), int(Qt::AscendingOrder));
    sortOrder_->addItem(QStringLiteral("Descending"), int(Qt::DescendingOrder));
    // Connected only after the defaults are set, so setting them triggers no refresh during
    // construction.
    for (QComboBox* combo : {sortColumn_, sortOrder_})
        connect(combo, &QComboBox::currentIndexChanged, this, &CalendarReportWindow::refresh);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sortColumn_);
    layout->addWidget(sortOrder_);
    layout->addStretch();
    return box;
}

// Does nothing when there is no current row (currentRow is -1) or the move would leave the list,
// for example Up on the first row.
void CalendarReportWindow::moveCurrentColumn(int step)
{
    const int from = columns_->currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= columns_->count())
        return;
    // takeItem and insertItem move the item itself, so its check state and stored column go with
    // it.
    QListWidgetItem* item = columns_->takeItem(from);
    columns_->insertItem(to, item);
    columns_->setCurrentRow(to);
    refresh();
}

// Walks the list from top to bottom. It skips unchecked items and any item whose stored data is
// not a number.
QList<int> CalendarReportWindow::chosenColumns() const
{
    QList<int> chosen;
    for (int row = 0; row < columns_->count(); ++row) {
        const QListWidgetItem* item = columns_->item(row);
        bool known = false;
        const int column = item->data(Qt::UserRole).toInt(&known);
        if (known && item->checkState() == Qt::Checked)
            chosen << column;
    }
    return chosen;
}

QString CalendarReportWindow::title() const
{
    return title_->text();
}

// Rows are rebuilt from entries_ each time, so every sort starts from calendarReportRows' order.
// The sort column need not be one of the shown columns.
void CalendarReportWindow::refresh()
{
    rows_ = calendarReportRows(entries_, first_->date(), last_->date());
    const int column = sortColumn_->currentData().toInt();
    const bool descending = sortOrder_->currentData().toInt() == Qt::DescendingOrder;
    // Stable, so that rows equal in the sort column keep the calendar's order.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const CalendarReportRow& a, const CalendarReportRow& b) {
        const int order = compareCalendarReportValues(a.value(column), b.value(column));
        // For descending, a goes first when it compares greater. Equal values give false in both
        // directions, which lets the stable sort keep their order.
        return descending ? order > 0 : order < 0;
    });
    fillTable();
}

// Formats each value with the dialog's locale.
QStringList CalendarReportWindow::displayRow(const CalendarReportRow& row, const QList<int>& columns) const
{
    QStringList texts;
    for (const int column : columns)
        texts << calendarReportDisplayText(row.value(column), locale());
    return texts;
}

// clear() removes both the headers and the rows. With no columns chosen the table stays empty,
// even though rows_ still holds the rows.
void CalendarReportWindow::fillTable()
{
    const QList<int> columns = chosenColumns();
    model_->clear();
    QStringList headers;
    for (const int column : columns)
        headers << calendarReportColumnTitles()[column];
    model_->setHorizontalHeaderLabels(headers);
    if (columns.isEmpty())
        return;
    for (const CalendarReportRow& row : rows_) {
        QList<QStandardItem*> items;
        const QStringList texts = displayRow(row, columns);
        for (const QString& text : texts) {
            // A description's line breaks would make one row as tall as the description.
            auto* item = new QStandardItem(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            // The tooltip keeps the original text, line breaks included.
            item->setToolTip(text);
            items << item;
        }
        model_->appendRow(items);
    }
    // Run once, after all rows are in, so each column fits its widest text.
    table_->resizeColumnsToContents();
}

// Must run before render, because layOut measures the page with the size and orientation set here.
// For example, seven chosen columns give landscape.
void CalendarReportWindow::setUpPage(QPagedPaintDevice& device) const
{
    device.setPageMargins(QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin), QPageLayout::Millimeter);
    device.setPageOrientation(chosenColumns().size() > portraitColumns ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
}

// Replaces line breaks just as the table does, since each painted row is a single line. Returns
// zero pages when the painter cannot begin on the device.
CalendarReportWindow::Pages CalendarReportWindow::render(QPagedPaintDevice& device) const
{
    const QList<int> columns = chosenColumns();
    QStringList headers;
    for (const int column : columns)
        headers << calendarReportColumnTitles()[column];
    QList<QStringList> cells;
    cells.reserve(qsizetype(rows_.size()));
    for (const CalendarReportRow& row : rows_) {
        QStringList texts = displayRow(row, columns);
        for (QString& text : texts)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        cells << texts;
    }

    QPainter painter;
    if (!painter.begin(&device))
        return {};
    // Measured only after begin succeeds, on the same device the pages are painted on.
    const Layout layout = layOut(device, headers, cells);
    // A pen width of 0 is a cosmetic pen, one device pixel wide, so cell frames stay thin at any
    // resolution.
    painter.setPen(QPen(Qt::black, 0));
    for (int page = 0; page < layout.pageCount; ++page) {
        // The device starts on its first page; every later page needs newPage before it is
        // painted.
        if (page > 0)
            device.newPage();
        paintPage(painter, layout, title(), headers, cells, page);
    }
    painter.end();
    return {layout.pageCount, layout.rowsPerPage};
}

// The preview dialog emits paintRequested each time it needs the pages, and each time the report
// is rendered afresh onto its printer.
void CalendarReportWindow::preview()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(printer);
    printer.setDocName(title());
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("CalendarReportPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) { render(*target); });
    Prompts::instance().execDialog(dialog);
}

// Renders only after the print dialog is accepted. A zero page count means the painter could not
// begin on the chosen printer.
void CalendarReportWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPage(printer);
    printer.setDocName(title());
    QPrintDialog dialog(&printer, this);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return;
    if (render(printer).count == 0)
        Prompts::instance().warning(
            this, messageTitle, QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()));
}

// An empty path means the save dialog was cancelled, so nothing is written.
void CalendarReportWindow::chooseAndExport(bool pdf)
{
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("csv");
    const QString filter =
        pdf ? QStringLiteral("PDF Files (*.pdf);;All Files (*)") : QStringLiteral("CSV Files (*.csv);;All Files (*)");
    const QString path = ExportPlace::askSavePath(this, QStringLiteral("Export"), title(), filter, suffix);
    if (path.isEmpty())
        return;
    if (pdf)
        exportPdf(path);
    else
        exportCsv(path);
}

// writeExchangeFile returns a message only on failure; an empty optional means the file was
// written.
bool CalendarReportWindow::exportCsv(const QString& path)
{
    if (const std::optional<QString> failed = writeExchangeFile(path, calendarReportCsv(rows_, chosenColumns()))) {
        Prompts::instance().warning(this, messageTitle, *failed);
        return false;
    }
    return true;
}

bool CalendarReportWindow::exportPdf(const QString& path)
{
    // Drawn in memory, then written as any export is: a failed export leaves an older file of
    // that name as it was, and a link planted at the name is not written through.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        // The writer lives in its own block, so it is gone before the buffer's bytes are taken.
        QPdfWriter writer(&bytes);
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Nodewright"));
        setUpPage(writer);
        drawn = render(writer).count != 0;
    }
    std::optional<QString> failed;
    // A failed drawing is reported through writeProblem, in the same form as a write failure,
    // naming the target path.
    if (!drawn)
        failed = writeProblem(path, QStringLiteral("the pages could not be drawn"));
    else
        failed = writeExchangeFile(path, bytes.data());
    if (!failed)
        return true;
    Prompts::instance().warning(this, messageTitle, *failed);
    return false;
}

} // namespace nw::gui
