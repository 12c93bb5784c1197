#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSize>

namespace nw::gui {

// The day view's rows and columns in viewport coordinates: column headers, then the all-day
// band, both fixed at the top; under them the time grid, which scrolls. The time axis on the left
// stays put when the columns scroll sideways. A plain value: the view builds one from its state.
struct CalendarViewGeometry
{
    static constexpr int minutesPerDay = 24 * 60;

    int days = 1;
    int subColumns = 1; // the categories of group mode, else 1
    int rowMinutes = 30;
    int rowHeight = 20;
    int axisWidth = 50;
    int headerHeight = 20; // the dates and, in group mode, the categories under them
    int bandHeight = 20;
    int minimumSubColumnWidth = 40;
    QSize viewport;
    int scrollX = 0;
    int scrollY = 0;

    int rowCount() const { return minutesPerDay / rowMinutes; }
    int gridHeight() const { return rowCount() * rowHeight; }
    int top() const { return headerHeight + bandHeight; }
    // The columns share the width, each at least minimumSubColumnWidth wide per category.
    qreal dayWidth() const;
    qreal subColumnWidth() const { return dayWidth() / subColumns; }
    int contentWidth() const;
    int maxScrollX() const;
    int maxScrollY() const;

    qreal dayLeft(int day) const { return axisWidth + day * dayWidth() - scrollX; }
    qreal subColumnLeft(int day, int subColumn) const { return dayLeft(day) + subColumn * subColumnWidth(); }
    // The y of a time of day; 1440 minutes is the bottom of the grid.
    qreal yAt(int minutes) const { return top() + qreal(minutes) * rowHeight / rowMinutes - scrollY; }

    // The day column under x, clamped to the shown days (left of the columns counts as the first).
    int dayAt(qreal x) const;
    int subColumnAt(qreal x) const;
    // The row under y, clamped to the day's rows.
    int rowAt(qreal y) const;

    QRectF headerArea() const;
    QRectF bandArea() const;
    QRectF gridArea() const; // the visible part of the time grid, right of the axis
    QRectF axisArea() const;

    // `minutes` after the start of `date` on the clock, 1440 giving the next day's 00:00; unlike
    // adding seconds, this keeps rows on the clock's times across a daylight saving change.
    static QDateTime at(QDate date, int minutes);
    // The minutes since 00:00 of `date` on the clock: 0 before the day, 1440 after it.
    static int minutesIn(const QDateTime& time, QDate date);
};

} // namespace nw::gui
