#pragma once

#include <QColor>
#include <QPalette>

namespace nw::gui {

// The calendar views' colours, derived from the widget's palette so that a dark desktop theme
// gives a dark calendar. Built once per paint; every colour is valid for any palette.
struct CalendarViewColors
{
    explicit CalendarViewColors(const QPalette& palette);

    QColor text;
    QColor primeTime; // 08:00 to 17:00
    QColor offTime;   // the hours around prime time
    QColor gridLine;
    QColor subRowLine; // the rows inside an hour
    QColor header;
    QColor todayHeader;
    QColor rangeSelection;
    QColor selectionFrame;
    QColor otherMonthCell; // the neighbouring months' days in the month grid
    QColor otherMonthText;

    // The tint that marks Saturday and Sunday on `background`.
    static QColor weekend(const QColor& background);
    // An appointment's fill: its own colour, a neutral one when it has none, faded when closed.
    QColor appointmentFill(const QColor& color, bool closed) const;
    // Black or white, whichever reads better on `fill`.
    static QColor textOn(const QColor& fill);
    // `a` moved towards `b` by `amount` (0 = a, 1 = b), alpha included.
    static QColor mixed(const QColor& a, const QColor& b, qreal amount);

private:
    QColor base_;
    QColor neutralFill_;
};

} // namespace nw::gui
