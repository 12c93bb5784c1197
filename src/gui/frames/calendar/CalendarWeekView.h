#pragma once

#include "gui/frames/calendar/CalendarCellView.h"

namespace nw::gui {

// The week of the display date, Monday first, one row per day: the day's initial and date on the
// left, its appointments' titles to the right.
class CalendarWeekView : public CalendarCellView
{
    Q_OBJECT

public:
    explicit CalendarWeekView(QWidget* parent = nullptr);

    // The Monday of the display date's week.
    QDate firstShownDate() const override;

protected:
    int cellCount() const override { return 7; }
    QRect cellBounds(int cell) const override;
    QRect listArea(int cell) const override;
    void paintCell(QPainter& painter, int cell, const CalendarViewColors& colors) const override;

private:
    int labelWidth() const;
    QString label(QDate date) const;
};

} // namespace nw::gui
