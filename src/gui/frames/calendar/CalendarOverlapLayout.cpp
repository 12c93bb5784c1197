/*
 * Places overlapping spans side by side. Spans are sorted by start, with the longer span first on
 * a tie, and each one takes the lowest lane that is free at its start. Every member of a run of
 * chained overlaps records that run's lane count. A span that is empty or runs backwards counts as
 * one unit long.
 */
#include "gui/frames/calendar/CalendarOverlapLayout.h"

#include <algorithm>
#include <numeric>

namespace nw::gui {

std::vector<CalendarLane> calendarLanes(const std::vector<CalendarSpan>& spans)
{
    const auto endOf = [&spans](size_t i) { return std::max(spans[i].end, spans[i].begin + 1); };
    std::vector<size_t> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return spans[a].begin != spans[b].begin ? spans[a].begin < spans[b].begin : endOf(a) > endOf(b);
    });

    std::vector<CalendarLane> result(spans.size());
    std::vector<size_t> group;
    std::vector<int> laneEnds;
    int groupEnd = 0;
    const auto closeGroup = [&] {
        for (size_t member : group)
            result[member].lanes = int(laneEnds.size());
        group.clear();
        laneEnds.clear();
    };
    for (size_t i : order) {
        // A span starting at or after the furthest end in the group begins a new group: [0,10) and
        // [5,8) share two lanes, and [10,12) then starts over with one.
        if (!group.empty() && spans[i].begin >= groupEnd)
            closeGroup();
        const auto free =
            std::find_if(laneEnds.begin(), laneEnds.end(), [&](int end) { return end <= spans[i].begin; });
        if (free == laneEnds.end()) {
            result[i].lane = int(laneEnds.size());
            laneEnds.push_back(endOf(i));
        } else {
            result[i].lane = int(free - laneEnds.begin());
            *free = endOf(i);
        }
        groupEnd = group.empty() ? endOf(i) : std::max(groupEnd, endOf(i));
        group.push_back(i);
    }
    closeGroup();
    return result;
}

} // namespace nw::gui
