/*
 * Turns the appointments of the shown days into row-and-column items for the day view.
 * layOutCalendarDays walks each shown day's appointments from the index and skips those the mode
 * hides. It makes one band item for each all-day or multi-day appointment and one timed item for
 * each other appointment listed on each day. It then gives lanes, through calendarLanes, to each
 * band sub-column and to each day's timed sub-column. Band items come first in the result, with
 * bandRows the number of rows their lanes use, followed by the timed items sorted by day and
 * sub-column.
 */
#include "gui/frames/calendar/CalendarDayLayout.h"

#include "gui/frames/calendar/CalendarAppointmentIndex.h"
#include "gui/frames/calendar/CalendarOverlapLayout.h"
#include "gui/frames/calendar/CalendarViewGeometry.h"

#include <algorithm>
#include <set>

namespace nw::gui {

namespace {

// The sub-column of an appointment, or -1 when the mode does not show it.
int subColumnOf(const Appointment& appointment, const CalendarDayLayoutRequest& request)
{
    // In group mode, the sub-column is the category's position in groups. A category not in the
    // list gives -1 from indexOf, which hides the appointment.
    if (request.groupMode)
        return int(request.groups.indexOf(appointment.category));
    return CalendarAppointmentIndex::inCategory(appointment, request.category) ? 0 : -1;
}

// Gives the items of one column (or of one band sub-column) their lanes.
void assignLanes(std::vector<CalendarDayItem>& items, const std::vector<size_t>& members, bool band)
{
    std::vector<CalendarSpan> spans;
    spans.reserve(members.size());
    for (size_t member : members) {
        const CalendarDayItem& item = items[member];
        // Band spans count days with an exclusive end, so an item on days 2 to 3 spans [2, 4).
        // Timed spans are in minutes.
        spans.push_back(band ? CalendarSpan{item.firstDay, item.lastDay + 1}
                             : CalendarSpan{item.startMinutes, item.endMinutes});
    }
    const std::vector<CalendarLane> lanes = calendarLanes(spans);
    for (size_t i = 0; i < members.size(); ++i) {
        // lanes[i] belongs to spans[i], which was built from members[i].
        items[members[i]].lane = lanes[i].lane;
        items[members[i]].lanes = lanes[i].lanes;
    }
}

CalendarDayItem timedItem(int appointment, const Appointment& shown, int day, QDate date, int rowMinutes)
{
    CalendarDayItem item;
    item.appointment = appointment;
    item.firstDay = item.lastDay = day;
    item.startMinutes = CalendarViewGeometry::minutesIn(shown.start, date);
    // The end is kept at least one row after the start and no later than the day's end. The start
    // is then pulled back so that a full row remains. With rowMinutes 30, an appointment starting
    // 10 minutes before the day's end ends at the day's end and starts one row before it.
    item.endMinutes = std::max(CalendarViewGeometry::minutesIn(shown.end, date), item.startMinutes + rowMinutes);
    item.endMinutes = std::min(item.endMinutes, int(CalendarViewGeometry::minutesPerDay));
    item.startMinutes = std::min(item.startMinutes, item.endMinutes - rowMinutes);
    return item;
}

// Band items share lanes across the shown days, separately in each sub-column.
void placeBand(std::vector<CalendarDayItem>& items, int subColumns)
{
    for (int subColumn = 0; subColumn < subColumns; ++subColumn) {
        std::vector<size_t> members;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].subColumn == subColumn)
                members.push_back(i);
        }
        assignLanes(items, members, true);
    }
}

// Timed items share lanes within one day's sub-column.
void placeTimed(std::vector<CalendarDayItem>& items)
{
    // The sort is stable, so items of one day and sub-column keep the start-time order that onDay
    // gave them before their lanes are assigned.
    std::stable_sort(items.begin(), items.end(), [](const CalendarDayItem& a, const CalendarDayItem& b) {
        return a.firstDay != b.firstDay ? a.firstDay < b.firstDay : a.subColumn < b.subColumn;
    });
    size_t begin = 0;
    // Each run of equal day and sub-column is one group that shares lanes.
    while (begin < items.size()) {
        std::vector<size_t> members;
        size_t next = begin;
        for (; next < items.size() && items[next].firstDay == items[begin].firstDay &&
               items[next].subColumn == items[begin].subColumn;
             ++next)
            members.push_back(next);
        assignLanes(items, members, false);
        begin = next;
    }
}

} // namespace

CalendarDayLayout layOutCalendarDays(const CalendarAppointmentIndex& index, const CalendarDayLayoutRequest& request)
{
    CalendarDayLayout layout;
    std::set<int> banded; // a band item is met on each of its days but placed once
    std::vector<CalendarDayItem> timed;
    for (int day = 0; day < request.days; ++day) {
        const QDate date = request.startDate.addDays(day);
        for (int appointment : index.onDay(date)) {
            const Appointment& shown = index.at(appointment);
            const int subColumn = subColumnOf(shown, request);
            if (subColumn < 0)
                continue;
            if (!CalendarAppointmentIndex::inBand(shown)) {
                timed.push_back(timedItem(appointment, shown, day, date, request.rowMinutes));
                timed.back().subColumn = subColumn;
            } else if (banded.insert(appointment).second) {
                CalendarDayItem item;
                item.appointment = appointment;
                item.inBand = true;
                item.firstDay = day;
                // firstDay is the first shown day on which the appointment is met, so one that
                // starts before startDate begins at 0. lastDay is capped at the last shown day.
                item.lastDay = int(std::min<qint64>(request.startDate.daysTo(CalendarAppointmentIndex::lastDay(shown)),
                                                    request.days - 1));
                item.subColumn = subColumn;
                layout.items.push_back(item);
            }
        }
    }
    // There is at least one pass. In single mode every band item is in sub-column 0.
    placeBand(layout.items, request.groupMode ? std::max(1, int(request.groups.size())) : 1);
    for (const CalendarDayItem& item : layout.items)
        layout.bandRows = std::max(layout.bandRows, item.lane + 1);
    placeTimed(timed);
    // Timed items are appended after the band items, which keeps the band-first order.
    layout.items.insert(layout.items.end(), timed.begin(), timed.end());
    return layout;
}

} // namespace nw::gui
