#pragma once

#include "gui/frames/calendar/CalendarCellView.h"

namespace nw::gui {

// The month of the display date as six weeks of seven days, Monday first, under a row of day
// names: the neighbouring months' days greyed, today marked, each day listing as many titles as
// fit.
class CalendarMonthView : public CalendarCellView
{
    Q_OBJECT

public:
    static constexpr int weeks = 6;

    explicit CalendarMonthView(QWidget* parent = nullptr);

    // The Monday on or before the first of the display date's month.
    QDate firstShownDate() const override;
    // The day in a row (0 to 5) and column (0 = Monday to 6 = Sunday) of the grid.
    QDate dateAt(int row, int column) const { return cellDate(row * 7 + column); }
    using CalendarCellView::dateAt;
    // Whether a day belongs to the display date's month rather than a neighbouring one.
    bool inShownMonth(QDate date) const;

protected:
    int cellCount() const override { return weeks * 7; }
    QRect cellBounds(int cell) const override;
    QRect listArea(int cell) const override;
    void paintCell(QPainter& painter, int cell, const CalendarViewColors& colors) const override;
    void paintFrame(QPainter& painter, const CalendarViewColors& colors) const override;

private:
    int headerHeight() const;
    QColor cellBackground(QDate date, const CalendarViewColors& colors) const;
};

} // namespace nw::gui
