#pragma once

#include <vector>

namespace nw::gui {

// A half-open span [begin, end): minutes of a day, or day numbers of the all-day band.
struct CalendarSpan
{
    int begin = 0;
    int end = 0;
};

// Where one span goes among those it overlaps: lane `lane` of `lanes` side by side.
struct CalendarLane
{
    int lane = 0;
    int lanes = 1;
};

// Places spans so that overlapping ones get different lanes, each in the lowest free lane.
// `lanes` is the number of lanes of the group of spans that overlap one another, directly or
// through others, so that a group shares the width evenly and a lone span keeps all of it.
// Answers one lane per span, in the given order; an empty span counts as one unit long.
std::vector<CalendarLane> calendarLanes(const std::vector<CalendarSpan>& spans);

} // namespace nw::gui
