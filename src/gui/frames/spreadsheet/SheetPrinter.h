#pragma once

#include "types/spreadsheet/SheetDisplayText.h"
#include "types/spreadsheet/SheetPagination.h"

#include "types/spreadsheet/SheetCells.h"
#include "types/spreadsheet/SheetLayout.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QWidget;

namespace nw::gui {

// Prints a sheet page by page with its print settings: the cells show what the grid shows, the
// header row in bold; rows that do not fit continue on the next page, columns that do not fit on
// further pages, each with the header row and the number column repeated.
//
// Units of the print settings: margins and the page title margin in millimetres (a margin of 0
// keeps the printer's own), the header and footer sizes as font sizes in points (the page title
// and the footer line), the left cell indent in sheet pixels. Sheet pixels (column widths, row
// heights) print at 96 to the inch. A column too wide for a page alone is cut at the page edge.
class SheetPrinter
{
public:
    // A printed page: the sheet rows and columns on it, the header row 0 and the number column 0
    // first, and the footer's parts as printed.
    struct Page
    {
        std::vector<int> rows;
        std::vector<int> columns;
        QStringList footer;
    };

    // The sheet is read when printing, not copied: it must outlive the printer.
    SheetPrinter(const SheetCells& cells, const SheetLayout& layout, SheetDisplayText displayText);

    // The rows the grid shows (a row filter); rows beyond the list print, the header row always.
    void setVisibleRows(std::vector<bool> visible) { visibleRows_ = std::move(visible); }
    // The moment and the locale the footer shows; now and the system locale unless set.
    void setPrintTime(const QDateTime& when) { printTime_ = when; }
    void setLocale(const QLocale& locale) { locale_ = locale; }

    // Orientation and margins from the print settings; a printer also gets the job name.
    void setUpPage(QPagedPaintDevice& device) const;
    // The pages as they would print on `device` (its current page size, margins and resolution).
    std::vector<Page> pages(const QPaintDevice& device) const;
    // Paints every page onto `device`; gives the number of pages.
    int print(QPagedPaintDevice& device) const;

    // The footer of page `page` (counted from 1) of `pageCount`: the parts of the footer setting
    // ("date|time|page") with "date", "time" and "page" replaced.
    QStringList footer(int page, int pageCount) const;

    // Opens the print preview (modal, through Prompts), from which the user prints. Gives the
    // dialog's result.
    int preview(QWidget* parent) const;

private:
    struct Geometry
    {
        QFont cellFont;
        QFont headerFont;
        QFont titleFont;
        QFont footerFont;
        QRectF title;
        QRectF body;
        QRectF footer;
        double scaleX = 1;
        double scaleY = 1;
        std::vector<double> widths;  // per sheet column
        std::vector<double> heights; // per sheet row
        std::vector<SheetPagination::Page> pages;
    };

    Geometry layOut(const QPaintDevice& device) const;
    QString cellText(int row, int column) const;
    bool headerRowEmpty() const;
    // When the layout aligns numbers, the cells whose text is a number or a formula (numbers read
    // with the system's decimal separator).
    bool isRightAligned(int row, int column) const;
    bool rowVisible(int row) const;
    void paintPage(QPainter& painter, const Geometry& geometry, const SheetPagination::Page& page, int number) const;

    const SheetCells& cells_;
    SheetLayout layout_;
    SheetDisplayText displayText_;
    std::vector<bool> visibleRows_;
    QDateTime printTime_;
    QLocale locale_;
};

} // namespace nw::gui
