#pragma once

#include <QDate>
#include <QStringList>

#include <vector>

namespace nw::gui {

class CalendarAppointmentIndex;

// One appointment as the day view places it, in rows and columns rather than pixels so that a
// resize or a scroll needs no new layout.
struct CalendarDayItem
{
    int appointment = -1; // index into the appointment index
    bool inBand = false;
    int firstDay = 0; // shown-day numbers; a timed appointment has firstDay == lastDay
    int lastDay = 0;
    int subColumn = 0;
    int lane = 0;  // side by side in the column, or the band's row
    int lanes = 1; // of the group it overlaps (timed only)
    int startMinutes = 0;
    int endMinutes = 0; // at least one row after the start, so that short ones stay visible
};

struct CalendarDayLayout
{
    std::vector<CalendarDayItem> items; // band items first, then by day
    int bandRows = 0;
};

// What the day view shows: `days` days from `startDate`, in single mode the appointments of
// `category` (all when empty), in group mode one sub-column per entry of `groups` and only the
// appointments of those categories.
struct CalendarDayLayoutRequest
{
    QDate startDate;
    int days = 1;
    int rowMinutes = 30;
    bool groupMode = false;
    QStringList groups;
    QString category;
};

CalendarDayLayout layOutCalendarDays(const CalendarAppointmentIndex& index, const CalendarDayLayoutRequest& request);

} // namespace nw::gui
