/*
 * Draws the fixed parts of the day view from a CalendarViewGeometry. These are the time grid with
 * its off-time and prime-time backgrounds, the all-day band, the date header with optional
 * sub-column names, the time axis, and a selected range of rows. Each public paint method saves
 * the painter at its start and restores it at its end, and clips to its own area for its drawing.
 * Day and sub-column lines are drawn by paintColumnLines, which the grid, the band and the header
 * all call. Backgrounds in the grid and the band take the weekend colour on Saturdays and Sundays.
 */
#include "gui/frames/calendar/CalendarDayPainter.h"

#include "gui/frames/calendar/CalendarAppointmentPainting.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace nw::gui {

namespace {

// Prime time runs from 8:00 to 17:00, counted in minutes since midnight.
constexpr int primeTimeBegin = 8 * 60;
constexpr int primeTimeEnd = 17 * 60;

bool isWeekend(QDate date)
{
    // Qt numbers the days from Monday as 1 to Sunday as 7, so Saturday and Sunday are the days
    // from Saturday on.
    return date.dayOfWeek() >= Qt::Saturday;
}

} // namespace

CalendarDayPainter::CalendarDayPainter(QPainter& painter, const CalendarViewGeometry& geometry,
                                       const CalendarViewColors& colors, QDate startDate)
    : painter_(painter), geometry_(geometry), colors_(colors), startDate_(startDate)
{
}

QColor CalendarDayPainter::dayBackground(int day, const QColor& base) const
{
    return isWeekend(startDate_.addDays(day)) ? CalendarViewColors::weekend(base) : base;
}

void CalendarDayPainter::paintGrid()
{
    const QRectF area = geometry_.gridArea();
    painter_.save();
    painter_.setClipRect(area);
    // The rows and days at the edges of the grid area bound the loops below.
    const int firstRow = geometry_.rowAt(area.top());
    const int lastRow = geometry_.rowAt(area.bottom());
    const int firstDay = geometry_.dayAt(area.left());
    const int lastDay = geometry_.dayAt(area.right());
    for (int day = firstDay; day <= lastDay; ++day) {
        const qreal left = geometry_.dayLeft(day);
        const qreal width = geometry_.dayWidth();
        // Prime time and the hours around it as three bands rather than a fill per row.
        const qreal primeTop = geometry_.yAt(primeTimeBegin);
        const qreal primeBottom = geometry_.yAt(primeTimeEnd);
        const QColor off = dayBackground(day, colors_.offTime);
        painter_.fillRect(QRectF(left, geometry_.yAt(0), width, primeTop - geometry_.yAt(0)), off);
        painter_.fillRect(QRectF(left, primeTop, width, primeBottom - primeTop), dayBackground(day, colors_.primeTime));
        painter_.fillRect(
            QRectF(left, primeBottom, width, geometry_.yAt(CalendarViewGeometry::minutesPerDay) - primeBottom), off);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        // Each line is drawn at the bottom of its row: in gridLine on the hour and in subRowLine
        // otherwise. With 30-minute rows, row 0 ends at minute 30 and gets a sub-row line, while
        // row 1 ends at 60 and gets an hour line.
        const int minutes = (row + 1) * geometry_.rowMinutes;
        painter_.setPen(minutes % 60 == 0 ? colors_.gridLine : colors_.subRowLine);
        // The -0.5 places a one-unit pen just above the row's bottom edge.
        const qreal y = geometry_.yAt(minutes) - 0.5;
        painter_.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    paintColumnLines(area.top(), area.bottom());
    painter_.restore();
}

void CalendarDayPainter::paintColumnLines(qreal top, qreal bottom)
{
    for (int day = 0; day < geometry_.days; ++day) {
        // The lighter sub-column lines go first, then each day's right edge, drawn at the next
        // day's left.
        for (int sub = 1; sub < geometry_.subColumns; ++sub) {
            painter_.setPen(colors_.subRowLine);
            const qreal x = geometry_.subColumnLeft(day, sub) - 0.5;
            painter_.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
        painter_.setPen(colors_.gridLine);
        const qreal x = geometry_.dayLeft(day + 1) - 0.5;
        painter_.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
}

void CalendarDayPainter::paintBand()
{
    const QRectF area = geometry_.bandArea();
    painter_.save();
    painter_.setClipRect(area);
    for (int day = 0; day < geometry_.days; ++day) {
        const QRectF column(geometry_.dayLeft(day), area.top(), geometry_.dayWidth(), area.height());
        if (column.intersects(area))
            painter_.fillRect(column, dayBackground(day, colors_.primeTime));
    }
    paintColumnLines(area.top(), area.bottom());
    painter_.setPen(colors_.gridLine);
    painter_.drawLine(QPointF(area.left(), area.bottom() - 0.5), QPointF(area.right(), area.bottom() - 0.5));
    painter_.restore();
}

void CalendarDayPainter::paintHeader(const QStringList& subHeaders)
{
    const QRectF area = geometry_.headerArea();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    // With sub-headers, the header is split in half: dates on top, sub-column names below.
    const qreal dateHeight = subHeaders.isEmpty() ? area.height() : area.height() / 2;
    painter_.save();
    // The corner above the axis is filled before the clip is set, so it is drawn even outside the
    // header area.
    painter_.fillRect(QRectF(0, 0, geometry_.axisWidth, geometry_.top()), colors_.header);
    painter_.setClipRect(area);
    for (int day = 0; day < geometry_.days; ++day) {
        const QDate date = startDate_.addDays(day);
        const QRectF cell(geometry_.dayLeft(day), area.top(), geometry_.dayWidth(), dateHeight);
        if (!cell.intersects(area))
            continue;
        // Today's date takes its own header colour.
        painter_.fillRect(cell, date == today ? colors_.todayHeader : colors_.header);
        painter_.setPen(colors_.text);
        painter_.drawText(cell, Qt::AlignCenter, locale.toString(date, QStringLiteral("ddd dd")));
        // Sub-headers beyond the number of sub-columns are not drawn.
        for (int sub = 0; sub < subHeaders.size() && sub < geometry_.subColumns; ++sub) {
            const QRectF subCell(geometry_.subColumnLeft(day, sub), cell.bottom(), geometry_.subColumnWidth(),
                                 area.height() - dateHeight);
            painter_.fillRect(subCell, colors_.header);
            painter_.drawText(subCell, Qt::AlignCenter,
                              painter_.fontMetrics().elidedText(subHeaders[sub], Qt::ElideRight, int(subCell.width())));
        }
    }
    paintColumnLines(area.top(), area.bottom());
    painter_.restore();
}

void CalendarDayPainter::paintAxis()
{
    const QRectF area = geometry_.axisArea();
    const QLocale locale;
    painter_.save();
    painter_.setClipRect(area);
    painter_.fillRect(area, colors_.header);
    painter_.setPen(colors_.text);
    const int lastRow = geometry_.rowAt(area.bottom());
    for (int row = geometry_.rowAt(area.top()); row <= lastRow; ++row) {
        // Each row is labelled with its start time. Row 3 with 30-minute rows is minute 90, shown
        // as 01:30 in the locale's short format.
        const int minutes = row * geometry_.rowMinutes;
        const QRectF label(0, geometry_.yAt(minutes), geometry_.axisWidth - 4, geometry_.rowHeight);
        painter_.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                          calendarTime(QTime(minutes / 60, minutes % 60), locale));
    }
    painter_.setPen(colors_.gridLine);
    // The axis is closed by a grid line along its right edge.
    painter_.drawLine(QPointF(area.right() - 0.5, area.top()), QPointF(area.right() - 0.5, area.bottom()));
    painter_.restore();
}

void CalendarDayPainter::paintRange(int day, int firstRow, int lastRow)
{
    // A day outside the view draws nothing. The rows may be given in either order.
    if (day < 0 || day >= geometry_.days)
        return;
    painter_.save();
    painter_.setClipRect(geometry_.gridArea());
    const qreal top = geometry_.yAt(std::min(firstRow, lastRow) * geometry_.rowMinutes);
    // The range includes both end rows. Rows 4 and 2 with 30-minute rows fill from minute 60 to
    // minute 150.
    const qreal bottom = geometry_.yAt((std::max(firstRow, lastRow) + 1) * geometry_.rowMinutes);
    painter_.fillRect(QRectF(geometry_.dayLeft(day), top, geometry_.dayWidth(), bottom - top), colors_.rangeSelection);
    painter_.restore();
}

} // namespace nw::gui
