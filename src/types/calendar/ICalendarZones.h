#pragma once

// Time zones worked out once for all the calendars that define them alike.

#include <libical/ical.h>

namespace nw::icallib::detail {

// A zone defined exactly like `vtimezone`, shared by every calendar that defines it alike, so
// that libical works out its changes once: it expands them over decades on a zone's first
// conversion, and every repeating event carries its zone's definition in its own rule. nullptr
// when the component defines no zone, or when so many different ones were met that no more are
// kept; the caller then uses the calendar's own.
icaltimezone* sharedZone(icalcomponent* vtimezone);

} // namespace nw::icallib::detail
