/*
 * Supplies CalendarCellView with a month grid: the first shown date, the bounds and list area of
 * each of the 42 cells, the painting of each cell and the header row of day names. Cell positions
 * come from integer fractions of the widget below that header, so the cells tile it without gaps.
 */
#include "gui/frames/calendar/CalendarMonthView.h"

#include "gui/frames/calendar/CalendarViewColors.h"

#include <QLocale>
#include <QPainter>

namespace nw::gui {

CalendarMonthView::CalendarMonthView(QWidget* parent) : CalendarCellView(parent)
{
    setObjectName(QStringLiteral("monthView"));
}

QDate CalendarMonthView::firstShownDate() const
{
    const QDate first(displayDate().year(), displayDate().month(), 1);
    // Qt::Monday is 1, so a month whose first falls on a Thursday (4) starts 3 days earlier, and
    // one that begins on a Monday starts on its first.
    return first.addDays(Qt::Monday - first.dayOfWeek());
}

bool CalendarMonthView::inShownMonth(QDate date) const
{
    return date.year() == displayDate().year() && date.month() == displayDate().month();
}

int CalendarMonthView::headerHeight() const
{
    return fontMetrics().height() + 6;
}

QRect CalendarMonthView::cellBounds(int cell) const
{
    const int row = cell / 7;
    const int column = cell % 7;
    const int gridHeight = height() - headerHeight();
    // Each edge comes from an integer product, so neighbouring cells share edges and the rounding
    // is spread out: a width of 703 gives columns starting at 0, 100, 200, 301 and so on.
    const int left = width() * column / 7;
    const int right = width() * (column + 1) / 7;
    const int top = headerHeight() + gridHeight * row / weeks;
    const int bottom = headerHeight() + gridHeight * (row + 1) / weeks;
    return QRect(left, top, right - left, bottom - top);
}

QRect CalendarMonthView::listArea(int cell) const
{
    // Under the day's number.
    return cellBounds(cell).adjusted(2, lineHeight() + 2, -2, -1);
}

QColor CalendarMonthView::cellBackground(QDate date, const CalendarViewColors& colors) const
{
    if (!inShownMonth(date))
        return colors.otherMonthCell;
    // Saturday (6) and Sunday (7) take the weekend shade of the prime-time colour.
    return date.dayOfWeek() >= Qt::Saturday ? CalendarViewColors::weekend(colors.primeTime) : colors.primeTime;
}

void CalendarMonthView::paintCell(QPainter& painter, int cell, const CalendarViewColors& colors) const
{
    const QDate date = cellDate(cell);
    const QRect bounds = cellBounds(cell);
    painter.fillRect(bounds, cellBackground(date, colors));
    if (isSelectedDate(date))
        painter.fillRect(bounds, colors.rangeSelection);
    const QRect number(bounds.left() + 2, bounds.top() + 1, bounds.width() - 4, lineHeight());
    // Today's number sits on the today colour in bold; save and restore keep the bold font out of
    // the cells painted after it.
    if (date == QDate::currentDate()) {
        painter.fillRect(number, colors.todayHeader);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.save();
        painter.setFont(bold);
        painter.setPen(colors.text);
        painter.drawText(number.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(date.day()));
        painter.restore();
    } else {
        painter.setPen(inShownMonth(date) ? colors.text : colors.otherMonthText);
        painter.drawText(number.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(date.day()));
    }
    // Each cell draws only its right and bottom lines, so a shared edge is drawn once.
    painter.setPen(colors.gridLine);
    painter.drawLine(bounds.topRight(), bounds.bottomRight());
    painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
}

void CalendarMonthView::paintFrame(QPainter& painter, const CalendarViewColors& colors) const
{
    const QLocale locale;
    painter.fillRect(QRect(0, 0, width(), headerHeight()), colors.header);
    painter.setPen(colors.text);
    for (int column = 0; column < 7; ++column) {
        const QRect name(width() * column / 7, 0, width() * (column + 1) / 7 - width() * column / 7, headerHeight());
        // dayName counts Monday as 1, so column 0 is Monday, in step with firstShownDate.
        painter.drawText(name, Qt::AlignCenter, locale.dayName(column + 1, QLocale::ShortFormat));
    }
}

} // namespace nw::gui
