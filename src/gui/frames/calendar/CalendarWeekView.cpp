/*
 * Lays the week out as seven rows stacked down the widget, Monday first. Each row has a date label
 * on the left and the list area to its right. cellBounds gives each row its share of the height,
 * listArea the part right of the label, and paintCell draws the background, the label and the
 * dividing line.
 */
#include "gui/frames/calendar/CalendarWeekView.h"

#include "gui/frames/calendar/CalendarViewColors.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace nw::gui {

CalendarWeekView::CalendarWeekView(QWidget* parent) : CalendarCellView(parent)
{
    setObjectName(QStringLiteral("weekView"));
}

QDate CalendarWeekView::firstShownDate() const
{
    // Moves back to Monday. A Thursday (4) gives addDays(-3); a Sunday (7) gives addDays(-6).
    return displayDate().addDays(Qt::Monday - displayDate().dayOfWeek());
}

QString CalendarWeekView::label(QDate date) const
{
    const QLocale locale;
    QString initial = locale.dayName(date.dayOfWeek(), QLocale::NarrowFormat);
    // The C locale's narrow day names are digits.
    if (initial.isEmpty() || initial.front().isDigit())
        initial = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat).left(1);
    // The day's initial, two spaces, then the day and the short month name.
    return initial + QStringLiteral("  ") + locale.toString(date, QStringLiteral("d MMM"));
}

int CalendarWeekView::labelWidth() const
{
    // Wide enough for the longest date of the year, so that the column does not jump.
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, fontMetrics().horizontalAdvance(label(QDate(2000, month, 28))));
    return widest + 16;
}

QRect CalendarWeekView::cellBounds(int cell) const
{
    // Integer division tiles the rows with no gaps, and their heights differ by at most one pixel.
    // At a height of 100, row 0 spans 0 to 14, row 1 spans 14 to 28, and row 6 spans 85 to 100.
    const int top = height() * cell / 7;
    const int bottom = height() * (cell + 1) / 7;
    return QRect(0, top, width(), bottom - top);
}

QRect CalendarWeekView::listArea(int cell) const
{
    return cellBounds(cell).adjusted(labelWidth(), 2, -2, -1);
}

void CalendarWeekView::paintCell(QPainter& painter, int cell, const CalendarViewColors& colors) const
{
    const QDate date = cellDate(cell);
    const QRect bounds = cellBounds(cell);
    // Saturday (6) and Sunday (7) get the weekend tint over the prime-time colour.
    const QColor background =
        date.dayOfWeek() >= Qt::Saturday ? CalendarViewColors::weekend(colors.primeTime) : colors.primeTime;
    painter.fillRect(bounds, background);
    // The label area stops 6 short of labelWidth, leaving a strip of row background between the
    // label and the list area.
    const QRect labelArea(bounds.left(), bounds.top(), labelWidth() - 6, bounds.height());
    painter.fillRect(labelArea, date == QDate::currentDate() ? colors.todayHeader : colors.header);
    if (isSelectedDate(date))
        painter.fillRect(listArea(cell), colors.rangeSelection);
    painter.setPen(colors.text);
    painter.drawText(labelArea.adjusted(6, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, label(date));
    painter.setPen(colors.gridLine);
    painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
}

} // namespace nw::gui
