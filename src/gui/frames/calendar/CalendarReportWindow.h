#pragma once

#include "types/calendar/CalendarEntry.h"
#include "types/calendar/CalendarReportTable.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
class QStandardItemModel;
class QTableView;

namespace nw::gui {

class DateTimeField;

// The report of a calendar item's entries in a date range: the user picks the range, the columns
// and their order, the title and the sort, sees the table, and previews, prints or exports it as
// PDF or CSV. The caller runs it through Prompts::instance().execDialog; it changes no entry.
class CalendarReportWindow : public QDialog
{
    Q_OBJECT

public:
    // `caption` is the calendar item's, for the default title. The entries are copied.
    CalendarReportWindow(std::vector<TCalNodeData> entries, const QString& caption, QWidget* parent = nullptr);

    // Indexes into calendarReportColumns() of the checked columns, in the list's order.
    QList<int> chosenColumns() const;
    // The rows of the range in the chosen sort, as the table shows them.
    const std::vector<CalendarReportRow>& rows() const { return rows_; }
    QString title() const;

    // What render() laid out: the pages painted and the table rows each holds.
    struct Pages
    {
        int count = 0;
        int rowsPerPage = 0;
    };
    // Paints the report onto the device's pages at its current page size and resolution: the
    // title and the header row on every page, "Page n of m" at the foot. A table without rows
    // still gives one page. Cells too wide for their column are cut short with "…". A device
    // that cannot be painted on gives no pages.
    Pages render(QPagedPaintDevice& device) const;

    // Write the report to `path` through a file beside it that replaces it only when complete.
    // On failure the reason, naming the file, is shown in one message; false then.
    bool exportPdf(const QString& path);
    bool exportCsv(const QString& path);

private:
    void buildControls(const QString& caption);
    QWidget* buildColumnChooser();
    QWidget* buildSortChooser();
    void moveCurrentColumn(int step);
    void refresh();
    void fillTable();
    void preview();
    void print();
    void chooseAndExport(bool pdf);
    void setUpPage(QPagedPaintDevice& device) const;
    QStringList displayRow(const CalendarReportRow& row, const QList<int>& columns) const;

    std::vector<TCalNodeData> entries_;
    std::vector<CalendarReportRow> rows_;
    DateTimeField* first_ = nullptr;
    DateTimeField* last_ = nullptr;
    QListWidget* columns_ = nullptr;
    QLineEdit* title_ = nullptr;
    QComboBox* sortColumn_ = nullptr;
    QComboBox* sortOrder_ = nullptr;
    QTableView* table_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

} // namespace nw::gui
