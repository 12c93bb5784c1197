/*
 * Turns the view's sizes and scroll offsets into pixel positions, and pixels back into days,
 * sub-columns and rows. Every horizontal figure starts from dayWidth, and every vertical one from
 * rowHeight / rowMinutes. Each hit test clamps its result, so callers always get an index inside
 * the view.
 */
#include "gui/frames/calendar/CalendarViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace nw::gui {

qreal CalendarViewGeometry::dayWidth() const
{
    // For example, a 750-wide viewport with a 50-wide axis and 7 days shares out 100 per day. If 3
    // sub-columns of at least 40 are needed, the day becomes 120, the content grows wider than the
    // viewport and it scrolls.
    const qreal shared = qreal(std::max(0, viewport.width() - axisWidth)) / std::max(1, days);
    return std::max(shared, qreal(subColumns * minimumSubColumnWidth));
}

int CalendarViewGeometry::contentWidth() const
{
    // Rounded up, so the last fraction of a pixel of the final day can still be scrolled into
    // view.
    return int(std::ceil(dayWidth() * days));
}

int CalendarViewGeometry::maxScrollX() const
{
    // Compares the content with the width visible to the right of the axis.
    return std::max(0, contentWidth() - (viewport.width() - axisWidth));
}

int CalendarViewGeometry::maxScrollY() const
{
    return std::max(0, gridHeight() - (viewport.height() - top()));
}

int CalendarViewGeometry::dayAt(qreal x) const
{
    const qreal width = dayWidth();
    if (width <= 0)
        return 0;
    // Adding scrollX turns a viewport x into a content x before dividing by the day width.
    const int day = int(std::floor((x - axisWidth + scrollX) / width));
    return std::clamp(day, 0, days - 1);
}

int CalendarViewGeometry::subColumnAt(qreal x) const
{
    const qreal width = subColumnWidth();
    if (width <= 0)
        return 0;
    const int sub = int(std::floor((x - dayLeft(dayAt(x))) / width));
    return std::clamp(sub, 0, subColumns - 1);
}

int CalendarViewGeometry::rowAt(qreal y) const
{
    // Adding scrollY turns a viewport y into a grid position before dividing by the row height.
    const int row = int(std::floor((y - top() + scrollY) / rowHeight));
    return std::clamp(row, 0, rowCount() - 1);
}

QRectF CalendarViewGeometry::headerArea() const
{
    return QRectF(axisWidth, 0, std::max(0, viewport.width() - axisWidth), headerHeight);
}

QRectF CalendarViewGeometry::bandArea() const
{
    return QRectF(axisWidth, headerHeight, std::max(0, viewport.width() - axisWidth), bandHeight);
}

QRectF CalendarViewGeometry::gridArea() const
{
    return QRectF(axisWidth, top(), std::max(0, viewport.width() - axisWidth), std::max(0, viewport.height() - top()));
}

QRectF CalendarViewGeometry::axisArea() const
{
    return QRectF(0, top(), axisWidth, std::max(0, viewport.height() - top()));
}

QDateTime CalendarViewGeometry::at(QDate date, int minutes)
{
    // For example, 90 minutes gives 01:30 on `date`, and 1440 gives 00:00 on the next day.
    const QDate day = date.addDays(minutes / minutesPerDay);
    const int rest = minutes % minutesPerDay;
    return QDateTime(day, QTime(rest / 60, rest % 60));
}

int CalendarViewGeometry::minutesIn(const QDateTime& time, QDate date)
{
    if (time.date() < date)
        return 0;
    if (time.date() > date)
        return minutesPerDay;
    // Integer division drops seconds, so 10:15:59 counts as 615 minutes.
    return time.time().msecsSinceStartOfDay() / 60000;
}

} // namespace nw::gui
