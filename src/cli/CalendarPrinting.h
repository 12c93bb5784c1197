#pragma once

#include "ItemPrinters.h"

namespace nw::cli {

// A calendar: one tab-separated line per stored entry in stored order (kind, start, end, all day,
// name, location, status, repeat "Y,M,W,D"), or with a range the occurrences on its days sorted by
// start. A date or time that does not read is printed as stored, and said on standard error. The
// events of the item's iCalendar sources follow, kind "ical", in local time.
int printCalendar(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io);

} // namespace nw::cli
