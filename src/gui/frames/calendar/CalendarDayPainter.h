#pragma once

#include "gui/frames/calendar/CalendarViewColors.h"
#include "gui/frames/calendar/CalendarViewGeometry.h"

#include <QDate>
#include <QStringList>

class QPainter;

namespace nw::gui {

// Draws the day view's fixed parts (time grid, all-day band, column headers, time axis); the
// appointments on them are the view's. Each function clips itself to its area.
class CalendarDayPainter
{
public:
    CalendarDayPainter(QPainter& painter, const CalendarViewGeometry& geometry, const CalendarViewColors& colors,
                       QDate startDate);

    // Prime time lighter than the hours around it, weekends tinted, a line under every row.
    void paintGrid();
    void paintBand();
    // The dates as "ddd dd" and, when `subHeaders` is not empty, one sub-header per sub-column.
    void paintHeader(const QStringList& subHeaders);
    // Every row's start in the locale's short time format.
    void paintAxis();
    // The band of rows from `first` to `last` of a shown day.
    void paintRange(int day, int firstRow, int lastRow);

private:
    void paintColumnLines(qreal top, qreal bottom);
    QColor dayBackground(int day, const QColor& base) const;

    QPainter& painter_;
    const CalendarViewGeometry& geometry_;
    const CalendarViewColors& colors_;
    QDate startDate_;
};

} // namespace nw::gui
